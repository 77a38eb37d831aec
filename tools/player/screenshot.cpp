/*
 * Takes the screenshot option out of the command line, opens the render device before the run and
 * saves the screen as a PNG afterwards. The constructor has to run before the first frame and
 * Finish after the last one; file_ and deviceOpen_ carry the request and the outcome of opening
 * from one to the other.
 */
#include "screenshot.h"

#include <cstdio>

#include <brio/engine/error.h>
#include <brio/engine/render/frame_capture.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/render_pipeline.h>
#include <brio/engine/render/render_texture.h>
#include <brio/render/pipeline/brio_render_pipeline_asset.h>

namespace brio::player {

std::optional<std::string> TakeScreenshotOption(std::vector<std::string>& arguments) {
  std::optional<std::string> file;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != "--screenshot") continue;
    if (i + 1 >= arguments.size()) throw Error("--screenshot needs a value");
    file = arguments[i + 1];
    arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    // The pair is gone, so the next argument now sits at i. At i = 0 the unsigned index wraps, and
    // the loop's ++i brings it back to 0. If the option is repeated, the last file wins.
    --i;
  }
  return file;
}

std::string ScreenshotUsage() {
  return "  --screenshot FILE draw headless and write the last frame to FILE (PNG)\n";
}

Screenshot::Screenshot(std::optional<std::string> file) : file_(std::move(file)) {
  if (!file_) return;
  deviceOpen_ = engine::RenderDevice::Open();
  // The run goes on without a device; Finish reports the failure and turns it into exit code 1.
  if (!deviceOpen_) return;
  if (!engine::GraphicsSettings::renderPipelineAsset()) {
    auto settings = std::make_shared<rendering::rp::BrioRenderPipelineAsset>();
    settings->copyShader.path = kCopyShaderPath;
    engine::GraphicsSettings::set_renderPipelineAsset(std::move(settings));
  }
}

int Screenshot::Finish(int exitCode) {
  if (!file_) return exitCode;
  if (!deviceOpen_) {
    std::fprintf(stderr, "brio-player: no screenshot: the render device could not be opened (see the log)\n");
    return 1;
  }
  engine::RenderTexture& screen = *engine::RenderDevice::screen();
  std::optional<engine::PixelImage> image = engine::FrameCapture::Read(screen);
  if (!image || !engine::FrameCapture::WritePng(*image, *file_)) {
    std::fprintf(stderr, "brio-player: cannot write the screenshot %s\n", file_->c_str());
    return 1;
  }
  std::printf("screenshot: %s (%d x %d)\n", file_->c_str(), image->width, image->height);
  engine::RenderDevice::Close();
  return exitCode;
}

}  // namespace brio::player
