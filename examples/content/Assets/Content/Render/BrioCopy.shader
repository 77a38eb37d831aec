// The render pipeline's copy shader. Every pass draws one full-screen
// triangle made from the vertex index alone (no mesh) and reads
// _SourceTexture; the blend factors come from the globals _CameraSrcBlend
// and _CameraDstBlend (One and Zero unless the pipeline sets them).
shader "Brio/Copy"

GLSL
#ifdef BRIO_VERTEX
out vec2 uv;
void main() {
  // Vertices 0, 1, 2 -> uv (0, 0), (2, 0), (0, 2): a triangle that covers
  // the whole viewport, with uv 0..1 across it.
  uv = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef BRIO_FRAGMENT
in vec2 uv;
uniform sampler2D _SourceTexture;
#endif
ENDGLSL

// 0: colour copy.
pass "Copy" {
  blend [_CameraSrcBlend] [_CameraDstBlend]
  depth_test always
  depth_write off
  cull off
  GLSL
#ifdef BRIO_FRAGMENT
layout(location = 0) out vec4 brio_Target;
void main() { brio_Target = texture(_SourceTexture, uv); }
#endif
  ENDGLSL
}

// 1: depth copy: the source's depth becomes the destination's.
pass "CopyDepth" {
  depth_test always
  depth_write on
  cull off
  GLSL
#ifdef BRIO_FRAGMENT
void main() { gl_FragDepth = texture(_SourceTexture, uv).r; }
#endif
  ENDGLSL
}

// 2: the final blit of an HDR image into an LDR target: values above one
// are clipped, as the target would store them.
pass "CopyHDR" {
  blend [_CameraSrcBlend] [_CameraDstBlend]
  depth_test always
  depth_write off
  cull off
  GLSL
#ifdef BRIO_FRAGMENT
layout(location = 0) out vec4 brio_Target;
void main() { brio_Target = clamp(texture(_SourceTexture, uv), 0.0, 1.0); }
#endif
  ENDGLSL
}
