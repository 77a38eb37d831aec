// Transparent: the base colour blended over what is behind by its alpha.
shader "Test/Transparent"
queue 3000
pass "SRPDefaultUnlit" {
  blend src_alpha one_minus_src_alpha
  depth_write off
  cull off
  GLSL
uniform vec4 _BaseColor = vec4(1.0, 1.0, 1.0, 0.5);
#ifdef BRIO_VERTEX
void main() { gl_Position = brio_MatrixVP * (brio_ObjectToWorld * vec4(brio_Position, 1.0)); }
#endif
#ifdef BRIO_FRAGMENT
layout(location = 0) out vec4 brio_Target;
void main() { brio_Target = _BaseColor; }
#endif
  ENDGLSL
}
