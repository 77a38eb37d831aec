/*
 * Runs a method found by name and turns whatever it throws into a log entry, so a true result
 * means found, not succeeded.
 */
#include <brio/core/reflection_kit.h>

#include <exception>

#include <brio/engine/log.h>

namespace brio {

namespace {

// A failure that wraps another is reported as the one it wraps.
void LogInnermost(const std::exception& error) {
  // Does nothing when error wraps no other, so control reaches the last line; a wrapped
  // std::exception recurses until the innermost one is logged.
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& inner) {
    LogInnermost(inner);
    return;
  } catch (...) {
    engine::EngineLog::CurrentException();
    return;
  }
  engine::EngineLog::Exception(error);
}

}  // namespace

bool ReflectionKit::InvokeOn(const engine::ClassInfo* info, void* object, std::string_view name,
                             std::vector<std::any>& args, std::any* result) {
  if (info == nullptr) return false;
  auto found = info->FindMethod(object, name);
  if (!found) return false;
  try {
    std::any value = found.member->Invoke(found.object, args);
    // A throwing call skips this, so the caller's result stays as it was: empty for Call.
    if (result != nullptr) *result = std::move(value);
  } catch (const std::exception& error) {
    LogInnermost(error);
  } catch (...) {
    engine::EngineLog::CurrentException();
  }
  return true;
}

}  // namespace brio
