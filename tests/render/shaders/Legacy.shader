// Written for an older pipeline: only a "ForwardBase" pass, which the
// geometry passes do not draw.
shader "Test/Legacy"
pass "ForwardBase" {
  GLSL
#ifdef BRIO_VERTEX
void main() { gl_Position = brio_MatrixVP * (brio_ObjectToWorld * vec4(brio_Position, 1.0)); }
#endif
#ifdef BRIO_FRAGMENT
layout(location = 0) out vec4 brio_Target;
void main() { brio_Target = vec4(0.0, 1.0, 0.0, 1.0); }
#endif
  ENDGLSL
}
