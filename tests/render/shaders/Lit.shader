// Opaque: the base colour, shaded by a fixed light so that faces differ.
shader "Test/Lit"
queue 2000
keywords _TINT
pass "UniversalForward" {
  GLSL
uniform vec4 _BaseColor = vec4(1.0);
#ifdef BRIO_VERTEX
out vec3 normal;
void main() {
  normal = mat3(brio_ObjectToWorld) * brio_Normal;
  gl_Position = brio_MatrixVP * (brio_ObjectToWorld * vec4(brio_Position, 1.0));
}
#endif
#ifdef BRIO_FRAGMENT
in vec3 normal;
layout(location = 0) out vec4 brio_Target;
void main() {
  float light = 0.35 + 0.65 * max(dot(normalize(normal), normalize(vec3(0.4, 0.8, -0.5))), 0.0);
  vec4 color = _BaseColor;
#ifdef _TINT
  color.rgb = vec3(1.0, 1.0, 0.0);
#endif
  brio_Target = vec4(color.rgb * light, 1.0);
}
#endif
  ENDGLSL
}
