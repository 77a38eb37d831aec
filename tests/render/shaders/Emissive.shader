// Opaque and unlit: the base colour times an intensity, which may exceed 1.
shader "Test/Emissive"
pass "SRPDefaultUnlit" {
  GLSL
uniform vec4 _BaseColor = vec4(1.0);
uniform float _Intensity = 1.0;
#ifdef BRIO_VERTEX
void main() { gl_Position = brio_MatrixVP * (brio_ObjectToWorld * vec4(brio_Position, 1.0)); }
#endif
#ifdef BRIO_FRAGMENT
layout(location = 0) out vec4 brio_Target;
void main() { brio_Target = vec4(_BaseColor.rgb * _Intensity, 1.0); }
#endif
  ENDGLSL
}
