#pragma once
// The player's screen when it runs headless: what the launcher's windows
// show, written to the terminal. The loading window's bar, percent and tip
// are redrawn in place on a terminal (one line per tenth, or per new tip,
// when the output is a file or a pipe); message boxes are printed, and
// while `answerBoxes` holds (no one is there to press them: the boot, not
// yet the game code, owns the screen) the player presses their first
// button after half a second and says so.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace brio::player {

class TerminalScreen {
 public:
  TerminalScreen(std::FILE* out, std::function<bool()> answerBoxes);
  // Once per frame, after the frame's work.
  void Frame(double now);
  // Ends a bar that is being redrawn.
  void Finish();

 private:
  void ShowLoading();
  void ShowBox(double now);
  void Line(const std::string& text);

  std::FILE* out_;
  bool terminal_;
  std::function<bool()> answerBoxes_;
  bool loadingOpen_ = false;
  std::string shown_;      // the loading line last drawn
  std::string lastTip_;    // for plain output
  int64_t lastTenth_ = -1;
  int64_t boxOrder_ = -1;  // the opening number of the box last printed
  double boxSince_ = 0.0;
  bool barDrawn_ = false;
};

}  // namespace brio::player
