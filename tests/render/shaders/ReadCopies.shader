// Transparent: shows the camera's copies behind it. The left half of the
// screen shows the opaque copy with inverted colours, the right half the
// depth copy as grey (near dark, far light, linear in distance).
shader "Test/ReadCopies"
queue 3000
pass "Universal" {
  depth_write off
  depth_test always
  cull off
  GLSL
uniform sampler2D _CameraOpaqueTexture;
uniform sampler2D _CameraDepthTexture;
#ifdef BRIO_VERTEX
void main() { gl_Position = brio_MatrixVP * (brio_ObjectToWorld * vec4(brio_Position, 1.0)); }
#endif
#ifdef BRIO_FRAGMENT
layout(location = 0) out vec4 brio_Target;
void main() {
  vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
  if (uv.x < 0.5) {
    brio_Target = vec4(1.0 - texture(_CameraOpaqueTexture, uv).rgb, 1.0);
  } else {
    float depth = texture(_CameraDepthTexture, uv).r * 2.0 - 1.0;
    float n = _ProjectionParams.y;
    float f = _ProjectionParams.z;
    float distance = 2.0 * n * f / (f + n - depth * (f - n));
    brio_Target = vec4(vec3(distance / f), 1.0);
  }
}
#endif
  ENDGLSL
}
