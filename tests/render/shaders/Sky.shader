// A gradient sky from the view direction of each pixel: a full-screen
// triangle on the far plane, behind everything drawn.
shader "Test/Sky"
pass "" {
  depth_write off
  depth_test less_equal
  cull off
  GLSL
#ifdef BRIO_VERTEX
out vec2 ndc;
void main() {
  ndc = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  gl_Position = vec4(ndc, 1.0, 1.0);
}
#endif
#ifdef BRIO_FRAGMENT
in vec2 ndc;
layout(location = 0) out vec4 brio_Target;
void main() {
  vec4 far = brio_MatrixInvVP * vec4(ndc, 1.0, 1.0);
  vec4 near = brio_MatrixInvVP * vec4(ndc, -1.0, 1.0);
  vec3 direction = normalize(far.xyz / far.w - near.xyz / near.w);
  float t = clamp(direction.y * 2.0 + 0.5, 0.0, 1.0);
  brio_Target = vec4(mix(vec3(0.9, 0.6, 0.3), vec3(0.1, 0.3, 0.8), t), 1.0);
}
#endif
  ENDGLSL
}
