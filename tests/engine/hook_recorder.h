/*
 * Turns the engine's hook calls into a list of strings that a test can compare as a whole.
 * Recorders given the same journal write into one sequence, which shows the order between
 * components as well as within one. A hook writes its entry first and then runs its callback, so
 * whatever the callback sets off appears after the entry that caused it.
 */
#pragma once
// A behaviour that writes each hook call as "tag:Hook" into a shared journal.
#include <functional>
#include <string>
#include <vector>

#include <brio/engine/component.h>

namespace brio::test {

using Journal = std::vector<std::string>;

class HookRecorder : public engine::Behaviour {
 public:
  // Keeps only the address of the journal, which must therefore outlive the recorder, including
  // its OnDisabled and OnDestroying calls.
  HookRecorder(Journal& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}

  // Optional extra work per hook, to provoke re-entrancy.
  std::function<void()> onUpdate;
  std::function<void()> onDestroying;
  std::function<void()> onDisabled;
  std::function<void()> onCreate;
  std::function<void()> onStart;
  std::function<void()> onEnabled;

 protected:
  void OnCreate() override {
    Note("OnCreate");
    // Calling an empty std::function throws, so an unset callback has to be skipped.
    if (onCreate) onCreate();
  }
  void OnEnabled() override {
    Note("OnEnabled");
    if (onEnabled) onEnabled();
  }
  void OnDisabled() override {
    Note("OnDisabled");
    if (onDisabled) onDisabled();
  }
  void OnStart() override {
    Note("OnStart");
    if (onStart) onStart();
  }
  void OnUpdate() override {
    Note("OnUpdate");
    if (onUpdate) onUpdate();
  }
  void OnLateUpdate() override { Note("OnLateUpdate"); }
  void OnDestroying() override {
    Note("OnDestroying");
    if (onDestroying) onDestroying();
  }
  void OnQuit() override { Note("OnQuit"); }

 private:
  void Note(const char* hook) { journal_->push_back(tag_ + ":" + hook); }
  Journal* journal_;
  std::string tag_;
};

}  // namespace brio::test
