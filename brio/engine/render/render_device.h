#pragma once
// RenderDevice: the process's one OpenGL 4.5 core context, made through EGL
// without a window (Mesa's software rasteriser serves where there is no
// GPU), and the screen it draws to.
//
// Threading: the device belongs to the thread that opened it, which must be
// the engine's main thread (the frame loop renders there). Every GL object
// of the engine (meshes, textures, render textures, shader programs) is made,
// used and deleted on that thread; opening from a second thread while the
// device is open is refused.
//
// Without an open device the engine runs as before and draws nothing.
// Objects that hold GL names release them while the device that made them
// is open; closing the device frees them all with the context (the EGL
// display itself stays initialised for the process, so that the driver is
// loaded once).
#include <cstdint>
#include <memory>
#include <string>

namespace brio::engine {

class RenderTexture;

struct DeviceCapabilities {
  int32_t maxTextureSize = 0;
  // The largest MSAA sample count of colour and depth targets (1: none).
  int32_t maxSamples = 1;
  bool supportsHdrTargets = false;    // half-float colour targets
  bool supportsDepthTextures = false; // depth targets that shaders sample
  bool supportsTextureCopy = false;   // direct texture-to-texture copies
  std::string renderer;               // GL_RENDERER, for logs
};

class RenderDevice {
 public:
  // Opens the device; false (and the reason in the engine log) when EGL or
  // a 4.5 core context is not available. Opening an open device returns true.
  static bool Open();
  static void Close();
  static bool isOpen();
  static const DeviceCapabilities& capabilities();

  // The screen: cameras without a target texture draw here. sRGB colour with
  // a depth buffer, black when made, of the size the host gives the Screen
  // (engine/screen.h): a size change makes a new screen target at the next
  // read. Null while the device is closed.
  static RenderTexture* screen();

  // Counts opens, so that GL names of an earlier context are never deleted
  // in a later one.
  static uint64_t generation();
  // Turns direct texture copies off (or back on, where the device has
  // them): pipelines then copy by drawing. For drivers whose copies fail,
  // and for tests of the drawing path.
  static void set_textureCopyAllowed(bool allowed);
  // Waits until the device has finished every command sent so far.
  static void Finish();
};

}  // namespace brio::engine
