/*
 * Mirrors the launcher's loading window and message box to an output stream by polling them once
 * per frame. Frame handles the loading window first, then the box; whole lines go through Line,
 * which first ends a bar still being redrawn. The members remember what was last written, so an
 * unchanged window doesn't print again.
 */
#include "terminal_screen.h"

#include <unistd.h>

#include <brio/launcher/win_loading.h>
#include <brio/launcher/win_msg_error.h>
#include <brio/ui/sys_window.h>

namespace brio::player {
namespace {

constexpr int kBarWidth = 30;
// How long a box stays up before the player answers it.
constexpr double kAnswerAfter = 0.5;

// Gives the window at `path` if it can be read: nullptr when the window system isn't up, or the
// window is missing, of another type, closed or without bindings. Callers take nullptr as not on
// screen.
template <class W>
W* OpenWindow(const char* path) {
  if (!SysWindow::IsValid()) return nullptr;
  auto* window = dynamic_cast<W*>(SysWindow::Instance()->GetWindow(path));
  return window != nullptr && window->IsOpen() && window->bindings ? window : nullptr;
}

std::string TextOf(const engine::RichText* label) { return label != nullptr ? label->text : ""; }

}  // namespace

TerminalScreen::TerminalScreen(std::FILE* out, std::function<bool()> answerBoxes)
    : out_(out), terminal_(isatty(fileno(out)) != 0), answerBoxes_(std::move(answerBoxes)) {}

void TerminalScreen::Frame(double now) {
  ShowLoading();
  ShowBox(now);
}

void TerminalScreen::ShowLoading() {
  WinLoading* window = OpenWindow<WinLoading>(WinLoading::kPath);
  if (window == nullptr) {
    if (loadingOpen_) Line("loading: the window closed");
    loadingOpen_ = false;
    return;
  }
  loadingOpen_ = true;
  const engine::Slider* slider = window->bindings->sliderProgress();
  const float value = slider != nullptr ? slider->value() : 0.0f;
  const std::string percent = TextOf(window->bindings->textPercent());
  const std::string tip = TextOf(window->bindings->textTip());
  if (terminal_) {
    // The clamp keeps both string lengths from going negative: a value of 1.2 gives 36 and is cut
    // to 30.
    int filled = std::min(kBarWidth, std::max(0, static_cast<int>(value * kBarWidth)));
    std::string line = "loading [" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] " + percent + "  " + tip;
    if (line == shown_) return;
    // Padding to 78 columns wipes what a longer line left behind.
    std::fprintf(out_, "\r%-78s", line.c_str());
    std::fflush(out_);
    shown_ = line;
    barDrawn_ = true;
    return;
  }
  const auto tenth = static_cast<int64_t>(value * 10.0f);
  // Byte counts change every tenth of a second: only a new tenth prints them.
  const bool newTip = tip != lastTip_ && tip.find('/') == std::string::npos;
  if (tenth == lastTenth_ && !newTip) return;
  lastTenth_ = tenth;
  lastTip_ = tip;
  Line("loading: " + percent + " " + tip);
}

void TerminalScreen::ShowBox(double now) {
  WinMsgError* box = OpenWindow<WinMsgError>(WinMsgError::kPath);
  if (box == nullptr || !box->arg) return;
  // The opening number tells a newly opened box from the one already printed, even in the same
  // window; a new opening prints and restarts the wait.
  if (box->GetOpenOrder() != boxOrder_) {
    boxOrder_ = box->GetOpenOrder();
    boxSince_ = now;
    std::string buttons = "[" + box->arg->button1 + "]";
    if (!box->arg->button2.empty()) buttons += " [" + box->arg->button2 + "]";
    Line("box: " + box->arg->title + ": " + box->arg->content + "  " + buttons);
  }
  // The wait counts from the opening, whether or not answerBoxes_ held meanwhile: a box first seen
  // at 2.0 can be pressed from the first frame at 2.5 or later. With an empty answerBoxes_ no box
  // is pressed.
  if (!answerBoxes_ || !answerBoxes_() || now - boxSince_ < kAnswerAfter) return;
  Line("box: pressing [" + box->arg->button1 + "] (headless: no one at the screen)");
  engine::Button* sure = box->bindings->buttonSure();
  box->OnButtonClickSure(sure != nullptr ? &sure->sceneObject() : nullptr);
}

void TerminalScreen::Line(const std::string& text) {
  Finish();
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

void TerminalScreen::Finish() {
  if (barDrawn_) std::fputc('\n', out_);
  barDrawn_ = false;
  // Forgetting the drawn line makes ShowLoading draw the bar again below the printed text, even if
  // nothing in it changed.
  shown_.clear();
  std::fflush(out_);
}

}  // namespace brio::player
