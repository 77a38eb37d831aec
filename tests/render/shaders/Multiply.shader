// Transparent: multiplies what is behind by the base colour.
shader "Test/Multiply"
queue 3000
pass "UniversalForward" {
  blend dst_color zero
  depth_write off
  GLSL
uniform vec4 _BaseColor = vec4(0.25, 0.25, 0.25, 1.0);
#ifdef BRIO_VERTEX
void main() { gl_Position = brio_MatrixVP * (brio_ObjectToWorld * vec4(brio_Position, 1.0)); }
#endif
#ifdef BRIO_FRAGMENT
layout(location = 0) out vec4 brio_Target;
void main() { brio_Target = _BaseColor; }
#endif
  ENDGLSL
}
