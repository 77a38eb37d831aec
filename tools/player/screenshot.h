#pragma once
// The player's --screenshot FILE option: the player opens the render
// device headless, draws every frame through the render pipeline and, when
// the loop ends, writes the screen as a PNG file.
//
// Cameras draw through the pipeline asset the game sets; until one is set,
// the player uses a BrioRenderPipelineAsset whose copy shader is the demo
// content's "Assets/Content/Render/BrioCopy.shader" (loaded through the
// asset system when the first frame draws).
#include <optional>
#include <string>
#include <vector>

namespace brio::player {

// Takes "--screenshot FILE" out of the arguments; brio::Error when FILE is
// missing.
std::optional<std::string> TakeScreenshotOption(std::vector<std::string>& arguments);
// The line Usage() shows for it.
std::string ScreenshotUsage();

class Screenshot {
 public:
  static constexpr const char* kCopyShaderPath = "Assets/Content/Render/BrioCopy.shader";

  // Without a file nothing happens, here or in Finish.
  explicit Screenshot(std::optional<std::string> file);
  // Writes the file and prints where it went; returns the loop's exit code,
  // or 1 when there was no device or the file could not be written (after
  // saying why on stderr).
  int Finish(int exitCode);

 private:
  std::optional<std::string> file_;
  bool deviceOpen_ = false;
};

}  // namespace brio::player
