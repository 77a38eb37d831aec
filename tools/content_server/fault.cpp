/*
 * Builds faults for a test and picks the one that strikes each request. The static makers fill in
 * the setting their kind uses, and On, Fraction and Times narrow the result in a chain before it
 * is added to a plan. Strike walks the armed faults in order under the mutex, advances their
 * counters and copies the chosen setting into a FaultEffect, which stays valid after the fault is
 * erased.
 */
#include "content_server/fault.h"

#include <algorithm>
#include <cmath>

namespace brio::tools {
namespace {

Fault Make(Fault::Kind kind) {
  Fault fault;
  fault.kind = kind;
  return fault;
}

Fault WithBytes(Fault::Kind kind, size_t bytes) {
  auto fault = Make(kind);
  fault.bytes = bytes;
  return fault;
}

// floor(k * fraction), robust against k * 0.1 landing just below an integer.
int64_t StruckAmong(int64_t k, double fraction) {
  return static_cast<int64_t>(std::floor(static_cast<double>(k) * fraction + 1e-9));
}

void Apply(const Fault& fault, FaultEffect& effect) {
  switch (fault.kind) {
    case Fault::Kind::Status: effect.status = fault.status; break;
    case Fault::Kind::ResetAfter: effect.resetAfter = fault.bytes; break;
    case Fault::Kind::OverstatedLength: effect.overstatedBy = fault.bytes; break;
    case Fault::Kind::ShortBody: effect.shortBody = fault.bytes; break;
    case Fault::Kind::WrongBody: effect.wrongByte = fault.bytes; break;
    case Fault::Kind::Delay: effect.delay = fault.delay; break;
    case Fault::Kind::Throttle: effect.bytesPerSecond = fault.bytesPerSecond; break;
    case Fault::Kind::StallAfter: effect.stallAfter = fault.bytes; break;
  }
}

}  // namespace

Fault Fault::Status(int status) {
  auto fault = Make(Kind::Status);
  fault.status = status;
  return fault;
}

Fault Fault::ResetAfter(size_t bytes) { return WithBytes(Kind::ResetAfter, bytes); }

// At least one extra byte: an excess of 0 would declare the true length and give an ordinary
// answer.
Fault Fault::OverstatedLength(size_t extraBytes) { return WithBytes(Kind::OverstatedLength, std::max<size_t>(extraBytes, 1)); }

Fault Fault::ShortBody(size_t bytes) { return WithBytes(Kind::ShortBody, bytes); }

Fault Fault::WrongBody(size_t offset) { return WithBytes(Kind::WrongBody, offset); }

Fault Fault::Delay(std::chrono::milliseconds delay) {
  auto fault = Make(Kind::Delay);
  fault.delay = delay;
  return fault;
}

Fault Fault::Throttle(size_t bytesPerSecond) {
  auto fault = Make(Kind::Throttle);
  // The content server takes a rate of 0 as unthrottled, so 0 becomes 1.
  fault.bytesPerSecond = std::max<size_t>(bytesPerSecond, 1);
  return fault;
}

Fault Fault::StallAfter(size_t bytes) { return WithBytes(Kind::StallAfter, bytes); }

Fault& Fault::On(std::string pathFragment) {
  path = std::move(pathFragment);
  return *this;
}

Fault& Fault::Fraction(double share) {
  fraction = std::clamp(share, 0.0, 1.0);
  return *this;
}

Fault& Fault::Times(int count) {
  times = count;
  return *this;
}

void FaultPlan::Add(Fault fault) {
  std::lock_guard lock(mutex_);
  armed_.push_back({std::move(fault)});
}

void FaultPlan::Clear() {
  std::lock_guard lock(mutex_);
  armed_.clear();
}

FaultEffect FaultPlan::Strike(const std::string& path) {
  std::lock_guard lock(mutex_);
  FaultEffect effect;
  for (auto& armed : armed_) {
    const auto& fault = armed.fault;
    if (!fault.path.empty() && path.find(fault.path) == std::string::npos) continue;
    if (fault.times >= 0 && armed.struck >= fault.times) continue;
    // A request struck by an earlier fault never gets here and does not count.
    ++armed.matched;
    // With fraction 0.4 the floors for matches 1 to 5 are 0, 0, 1, 1, 2, so matches 3 and 5 are
    // struck.
    if (StruckAmong(armed.matched, fault.fraction) == StruckAmong(armed.matched - 1, fault.fraction)) continue;
    ++armed.struck;
    Apply(fault, effect);
    break;
  }
  // Erasing inside the loop would invalidate its iterators. A fault with times 0 also goes here,
  // without having struck.
  std::erase_if(armed_, [](const Armed& armed) { return armed.fault.times >= 0 && armed.struck >= armed.fault.times; });
  return effect;
}

}  // namespace brio::tools
