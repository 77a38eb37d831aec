// Unlit: _MainTex across the mesh's UVs.
shader "Test/Textured"
pass "UniversalForward" {
  cull off
  GLSL
uniform sampler2D _MainTex;
#ifdef BRIO_VERTEX
out vec2 uv;
void main() {
  uv = brio_UV;
  gl_Position = brio_MatrixVP * (brio_ObjectToWorld * vec4(brio_Position, 1.0));
}
#endif
#ifdef BRIO_FRAGMENT
in vec2 uv;
layout(location = 0) out vec4 brio_Target;
void main() { brio_Target = texture(_MainTex, uv); }
#endif
  ENDGLSL
}
