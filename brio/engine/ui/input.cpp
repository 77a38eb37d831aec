/*
 * Queues injected input and hands it out in batches. The injecting calls only append to one queue
 * shared by all kinds of event; Deliver swaps that queue out and passes each entry to the Handle
 * overload for its type, which updates the key or touch state, calls PointerRouter, or does both.
 * The queries read that state, so an event shows in them only once Deliver has reached it. The
 * state is one static object without locks.
 */
#include <brio/engine/ui/input.h>

#include <algorithm>
#include <array>
#include <variant>

#include <brio/engine/ui/pointer_router.h>

namespace brio::engine {
namespace {

enum class PointerPhase { Down, Move, Up };
struct PointerInput {
  PointerPhase phase;
  int32_t pointerId;
  Vector2 position;
};
struct KeyInput {
  Key key;
  bool down;
};
struct TextInput {
  std::string text;
};
using Queued = std::variant<PointerInput, KeyInput, TextInput, MoveDirection>;

// Must exceed the highest Key value, now 2 for Backspace: Index turns a key into an array position
// with no range check.
constexpr std::size_t kKeys = 3;

struct InputState {
  std::vector<Queued> queue;
  // The batch being handled, kept apart from queue so that events injected by handlers can't
  // invalidate the loop in Deliver.
  std::vector<Queued> delivering;
  std::vector<int32_t> touches;
  std::array<bool, kKeys> held{};
  std::array<bool, kKeys> wentDown{};
  std::array<bool, kKeys> cameUp{};
};

InputState& State() {
  static InputState state;
  return state;
}

std::size_t Index(Key key) { return static_cast<std::size_t>(key); }

void Handle(const PointerInput& input) {
  std::vector<int32_t>& touches = State().touches;
  switch (input.phase) {
    case PointerPhase::Down:
      // Negative ids, such as the mouse's, stay out of the list, and a repeated down doesn't enter
      // a finger twice.
      if (input.pointerId >= 0 && std::find(touches.begin(), touches.end(), input.pointerId) == touches.end()) {
        touches.push_back(input.pointerId);
      }
      PointerRouter::Down(input.pointerId, input.position);
      break;
    case PointerPhase::Move: PointerRouter::MoveTo(input.pointerId, input.position); break;
    case PointerPhase::Up:
      // Routed before the finger is erased, so receivers of the release still find it in
      // touches().
      PointerRouter::Up(input.pointerId, input.position);
      std::erase(touches, input.pointerId);
      break;
  }
}

void Handle(const KeyInput& input) {
  InputState& state = State();
  std::size_t key = Index(input.key);
  if (input.down) {
    // A repeated KeyDown for a held key is no new press, but it mustn't wipe out a press already
    // seen in this batch.
    state.wentDown[key] = !state.held[key] || state.wentDown[key];
    state.held[key] = true;
    // Repeats are passed on too, so a repeated Backspace keeps deleting. Back shows only in the
    // key state.
    if (input.key != Key::Back) PointerRouter::EditKey(input.key);
  } else {
    // A down and an up in one batch leave wentDown and cameUp both true and held false, so a short
    // press isn't missed.
    state.cameUp[key] = state.held[key] || state.cameUp[key];
    state.held[key] = false;
  }
}

void Handle(const TextInput& input) { PointerRouter::Text(input.text); }
void Handle(MoveDirection direction) { PointerRouter::Direction(direction); }

}  // namespace

void Input::PointerDown(int32_t pointerId, Vector2 position) {
  State().queue.emplace_back(PointerInput{PointerPhase::Down, pointerId, position});
}
void Input::PointerMove(int32_t pointerId, Vector2 position) {
  State().queue.emplace_back(PointerInput{PointerPhase::Move, pointerId, position});
}
void Input::PointerUp(int32_t pointerId, Vector2 position) {
  State().queue.emplace_back(PointerInput{PointerPhase::Up, pointerId, position});
}
void Input::Tap(int32_t pointerId, Vector2 position) {
  PointerDown(pointerId, position);
  PointerUp(pointerId, position);
}
void Input::Move(MoveDirection direction) { State().queue.emplace_back(direction); }
void Input::KeyDown(Key key) { State().queue.emplace_back(KeyInput{key, true}); }
void Input::KeyUp(Key key) { State().queue.emplace_back(KeyInput{key, false}); }
void Input::Type(std::string text) { State().queue.emplace_back(TextInput{std::move(text)}); }

const std::vector<int32_t>& Input::touches() { return State().touches; }
bool Input::GetKey(Key key) { return State().held[Index(key)]; }
bool Input::GetKeyDown(Key key) { return State().wentDown[Index(key)]; }
bool Input::GetKeyUp(Key key) { return State().cameUp[Index(key)]; }

void Input::Deliver() {
  InputState& state = State();
  state.wentDown.fill(false);
  state.cameUp.fill(false);
  // Handlers may inject more; that waits for the next frame.
  state.delivering.swap(state.queue);
  // Order matters within a batch: a click that selects a field must be handled before the text
  // typed into it.
  for (const Queued& queued : state.delivering) {
    std::visit([](const auto& input) { Handle(input); }, queued);
  }
  state.delivering.clear();
}

void Input::Reset() {
  InputState& state = State();
  state.queue.clear();
  state.delivering.clear();
  state.touches.clear();
  state.held.fill(false);
  state.wentDown.fill(false);
  state.cameUp.fill(false);
  PointerRouter::Reset();
}

}  // namespace brio::engine
