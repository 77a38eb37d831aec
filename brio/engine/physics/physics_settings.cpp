// Physics settings: the step values and the package's settings file.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <brio/engine/document.h>
#include <brio/engine/error.h>
#include <brio/engine/physics/detail/physics_world.h>
#include <brio/engine/physics/layer_matrix.h>
#include <brio/engine/physics/physics.h>
#include <brio/engine/resources.h>

namespace brio::engine {
namespace {

constexpr std::string_view kSettingsPath = "Settings/Physics";

struct StepSettings {
  float fixedTimeStep = Physics::kDefaultFixedTimeStep;
  int32_t maxStepsPerFrame = Physics::kDefaultMaxStepsPerFrame;
};

StepSettings& Settings() {
  static StepSettings settings;
  return settings;
}

void CheckStep(float seconds) {
  // NaN fails the first test because every comparison with it is false; infinity passes it and is
  // caught by isfinite.
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    throw Error("the fixed time step must be a positive number of seconds, not " + std::to_string(seconds));
  }
}

// Takes 64 bits so that the message can show the value as given. The accepted range is 1 to
// 1000000, both included.
void CheckMaxSteps(int64_t steps) {
  if (steps < 1 || steps > 1000000) throw Error("the steps per frame must be at least 1, not " + std::to_string(steps));
}

[[noreturn]] void Fail(const std::string& source, const DataNode& node, const std::string& what) {
  throw Error(AtPlace(source, node.place, what));
}

// Whole numbers count too, so a step written as 1 reads the same as 1.0. `key` only serves the
// message.
double Number(const std::string& source, const DataNode& node, std::string_view key) {
  if (node.kind() != DataNode::Kind::Integer && node.kind() != DataNode::Kind::Float) {
    Fail(source, node, std::string(key) + ": expected a number, found " + std::string(DataNode::Describe(node.kind())));
  }
  return node.AsNumber();
}

int32_t Layer(const std::string& source, const DataNode& node) {
  // The kind is tested first, so AsInteger is called only on an integer node, and the range is
  // tested before the cast below narrows the value.
  if (node.kind() != DataNode::Kind::Integer || node.AsInteger() < 0 || node.AsInteger() >= LayerCollisionMatrix::kLayers) {
    Fail(source, node, "ignore: expected a layer from 0 to 31");
  }
  return static_cast<int32_t>(node.AsInteger());
}

}  // namespace

float Physics::fixedTimeStep() { return Settings().fixedTimeStep; }

void Physics::set_fixedTimeStep(float seconds) {
  CheckStep(seconds);
  Settings().fixedTimeStep = seconds;
}

int32_t Physics::maxStepsPerFrame() { return Settings().maxStepsPerFrame; }

void Physics::set_maxStepsPerFrame(int32_t steps) {
  CheckMaxSteps(steps);
  Settings().maxStepsPerFrame = steps;
}

// Returns false, leaving the current settings alone, when either lookup comes back empty. The path
// from Find is used only to name the source in error messages.
bool Physics::LoadSettings() {
  auto file = Resources::Find(kSettingsPath);
  if (!file) return false;
  auto bytes = Resources::LoadBytes(kSettingsPath);
  if (!bytes) return false;
  // The view borrows the loaded bytes, so `bytes` has to stay alive until ApplySettings returns.
  ApplySettings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), file->string());
  return true;
}

void Physics::ApplySettings(std::string_view text, const std::string& source) {
  Document document = ParseDocument(text, source);
  if (document.blocks.size() != 1 || document.blocks[0].kind != "physics" || !document.blocks[0].children.empty()) {
    throw Error(source + ": expected one block \"physics { ... }\" without child blocks");
  }
  // Everything is checked before anything changes.
  StepSettings next = Settings();
  std::vector<std::pair<int32_t, int32_t>> ignored;
  // Kept apart from the list itself: `ignore: []` names no pair but still makes every pair
  // collide, while a text without the key leaves the matrix as it is.
  bool replaceMatrix = false;
  for (const auto& [key, value] : document.blocks[0].settings.AsRecord()) {
    if (key == "fixedTimeStep") {
      // Checked as the float it is kept in: 1e-50 would be 0, 1e300 infinite.
      const auto seconds = static_cast<float>(Number(source, value, key));
      if (!(seconds > 0.0f) || !std::isfinite(seconds)) Fail(source, value, "fixedTimeStep: expected a positive number of seconds");
      next.fixedTimeStep = seconds;
    } else if (key == "maxStepsPerFrame") {
      if (value.kind() != DataNode::Kind::Integer || value.AsInteger() < 1 || value.AsInteger() > 1000000) {
        Fail(source, value, "maxStepsPerFrame: expected a whole number of at least 1");
      }
      next.maxStepsPerFrame = static_cast<int32_t>(value.AsInteger());
    } else if (key == "ignore") {
      if (value.kind() != DataNode::Kind::List) Fail(source, value, "ignore: expected a list of layer pairs");
      for (const DataNode& pair : value.AsList()) {
        if (pair.kind() != DataNode::Kind::List || pair.AsList().size() != 2) {
          Fail(source, pair, "ignore: expected a pair of layers [a, b]");
        }
        // Layer throws on a bad entry here, so the IgnoreCollision calls at the end receive only
        // layers that pass their range check.
        ignored.emplace_back(Layer(source, pair.AsList()[0]), Layer(source, pair.AsList()[1]));
      }
      replaceMatrix = true;
    } else {
      Fail(source, value, "unknown physics setting \"" + key + "\"");
    }
  }
  // `next` began as a copy of the current values, so a key absent from the text keeps its present
  // value rather than going back to the default.
  Settings() = next;
  if (replaceMatrix) {
    // This must come before the loop, or it would wipe out the pairs just set. With [[0, 9], [9,
    // 9]], row 0 loses bit 9, row 9 loses bits 0 and 9, and the version rises by 3: once here and
    // once per pair.
    LayerCollisionMatrix::CollideAll();
    for (auto [a, b] : ignored) LayerCollisionMatrix::IgnoreCollision(a, b);
  }
}

// Touches only the settings; the step count belongs to PhysicsWorld and is cleared by its Reset.
void Physics::ResetSettings() {
  Settings() = StepSettings{};
  LayerCollisionMatrix::CollideAll();
}

int64_t Physics::stepCount() { return detail::PhysicsWorld::stepCount(); }

}  // namespace brio::engine
