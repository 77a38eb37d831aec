/*
 * Creates a windowless OpenGL context through EGL, reads its limits and keeps the render texture
 * that stands for the screen. All state sits in one Device: Open fills it, and Close, Finish and
 * the screen getter test its open flag before they touch GL. Each successful Open raises the
 * generation, which a RenderTexture compares with the value it stored to learn whether its GL
 * names belong to the current context. Close must drop the screen and GpuState while the old
 * context is still current.
 */
#include <brio/engine/render/render_device.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <thread>

#include <brio/engine/log.h>
#include <brio/engine/screen.h>
#include <brio/engine/render/detail/gl.h>
#include <brio/engine/render/detail/gpu_state.h>
#include <brio/engine/render/render_texture.h>

namespace brio::engine {
namespace {

// The display outlives Close, while the context and screen belong to one opening. The owner is
// recorded when Open succeeds and tells a repeated Open whether it comes from the same thread.
struct Device {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  std::thread::id owner;
  DeviceCapabilities capabilities;
  std::unique_ptr<RenderTexture> screen;
  uint64_t generation = 0;
  bool open = false;
};

// Built at the first call, so users do not depend on the order of static initialisation between
// source files.
Device& TheDevice() {
  static Device device;
  return device;
}

// eglGetError reports the latest EGL call of this thread and resets the code, so this must run
// straight after the call that failed, before another EGL call replaces the reason.
std::string EglError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", eglGetError());
  return std::string(what) + " failed (EGL error " + code + ")";
}

EGLDisplay OpenDisplay() {
  // The surfaceless platform needs no display server; the default display
  // is the fallback where that platform is missing.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // A non-null entry point does not prove that the platform is supported, so the display it
  // returns is tested as well.
  if (getPlatformDisplay != nullptr) {
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) return display;
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// Needs the new context to be current, since each query goes to GL.
void ReadCapabilities(DeviceCapabilities& caps) {
  GLint value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  caps.maxTextureSize = value;
  GLint colorSamples = 1;
  GLint depthSamples = 1;
  glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &colorSamples);
  glGetIntegerv(GL_MAX_DEPTH_TEXTURE_SAMPLES, &depthSamples);
  glGetIntegerv(GL_MAX_SAMPLES, &value);
  // Colour and depth attachments of one framebuffer must share a sample count, so the smallest
  // limit decides: limits of 8, 4 and 8 give 4. The floor of 1 keeps the result usable as a count.
  caps.maxSamples = std::max(1, std::min({value, colorSamples, depthSamples}));
  // Half-float colour attachments and depth textures are core in 4.5; what
  // remains to ask is whether the driver renders to them.
  GLint renderable = GL_FALSE;
  glGetInternalformativ(GL_TEXTURE_2D, GL_RGBA16F, GL_FRAMEBUFFER_RENDERABLE, 1, &renderable);
  // Support with caveats counts as none here.
  caps.supportsHdrTargets = renderable == GL_FULL_SUPPORT;
  glGetInternalformativ(GL_TEXTURE_2D, GL_DEPTH_COMPONENT32F, GL_FRAMEBUFFER_RENDERABLE, 1, &renderable);
  caps.supportsDepthTextures = renderable == GL_FULL_SUPPORT;
  caps.supportsTextureCopy = true;  // glCopyImageSubData is core since 4.3
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, from which a std::string must not be built.
  caps.renderer = name != nullptr ? name : "";
}

}  // namespace

// The device is marked open only after the context has become current. A failure before that
// leaves it closed, so a later call can try again, reusing the display if that was already
// initialised.
bool RenderDevice::Open() {
  Device& device = TheDevice();
  if (device.open) {
    if (device.owner != std::this_thread::get_id()) {
      EngineLog::Write(LogType::Error, "RenderDevice: already open on another thread");
      return false;
    }
    return true;
  }
  // The display, once initialised, stays so for the process: terminating
  // it unloads the driver, and reopening is cheaper without that.
  if (device.display == EGL_NO_DISPLAY) {
    EGLDisplay display = OpenDisplay();
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
      EngineLog::Write(LogType::Error, "RenderDevice: " + EglError("eglInitialize"));
      return false;
    }
    device.display = display;
  }
  EGLDisplay display = device.display;
  // The bound API is per-thread state that starts as OpenGL ES and that eglReleaseThread in Close
  // resets, so it is bound at each opening, before the context is created.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    EngineLog::Write(LogType::Error, "RenderDevice: " + EglError("eglBindAPI(OpenGL)"));
    return false;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  // No config: the context draws only into framebuffer objects.
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    EngineLog::Write(LogType::Error, "RenderDevice: " + EglError("creating an OpenGL 4.5 core context"));
    return false;
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    EngineLog::Write(LogType::Error, "RenderDevice: " + EglError("eglMakeCurrent"));
    // The Device does not hold this context yet, so Close would never destroy it.
    eglDestroyContext(display, context);
    return false;
  }
  device.context = context;
  device.owner = std::this_thread::get_id();
  device.open = true;
  // The first opening gets 1. A RenderTexture starts with generation 0, which therefore never
  // matches an open device.
  ++device.generation;
  ReadCapabilities(device.capabilities);
  detail::GpuState::Open();
  EngineLog::Write(LogType::Log, "RenderDevice: " + device.capabilities.renderer);
  return true;
}

void RenderDevice::Close() {
  Device& device = TheDevice();
  if (!device.open) return;
  // Goes first, while the open flag and generation still match, so that the texture's Release
  // deletes its GL names.
  device.screen.reset();
  detail::GpuState::Close();
  // EGL defers the destruction of a context that is still current, so it is detached first.
  eglMakeCurrent(device.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(device.display, device.context);
  eglReleaseThread();
  device.context = EGL_NO_CONTEXT;
  device.open = false;
}

bool RenderDevice::isOpen() { return TheDevice().open; }
const DeviceCapabilities& RenderDevice::capabilities() { return TheDevice().capabilities; }
RenderTexture* RenderDevice::screen() {
  Device& device = TheDevice();
  if (!device.open) return nullptr;
  const int32_t width = Screen::width();
  const int32_t height = Screen::height();
  // A change from 800 x 600 to 1024 x 768 replaces the object, so a pointer from an earlier call
  // must not be kept across a resize.
  if (!device.screen || device.screen->width() != width || device.screen->height() != height) {
    RenderTextureDescriptor descriptor{.width = width, .height = height, .format = RenderTextureFormat::Default,
                                       .depthBits = 24};
    device.screen = std::make_unique<RenderTexture>(descriptor);
    device.screen->set_name("Screen");
    // A new screen shows black until something draws.
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const float far = 1.0f;
    // The screen has one sample, so this clears the sampled texture itself and nothing needs
    // resolving.
    glClearNamedFramebufferfv(device.screen->Framebuffer(), GL_COLOR, 0, black);
    glClearNamedFramebufferfv(device.screen->Framebuffer(), GL_DEPTH, 0, &far);
  }
  return device.screen.get();
}
uint64_t RenderDevice::generation() { return TheDevice().generation; }

void RenderDevice::set_textureCopyAllowed(bool allowed) {
  Device& device = TheDevice();
  // Ignored while closed, and lost at the next opening, when ReadCapabilities sets the flag again.
  if (device.open) device.capabilities.supportsTextureCopy = allowed;
}

void RenderDevice::Finish() {
  if (TheDevice().open) glFinish();
}

}  // namespace brio::engine
