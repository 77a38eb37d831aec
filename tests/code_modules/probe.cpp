// A small game code module for the code loader's tests: two component
// types and one plain type, listed in that module order, whose hooks say
// in the engine log when they run.
#include <cstdint>
#include <string>

#include <brio/engine/code/module_entry.h>
#include <brio/engine/component.h>
#include <brio/engine/log.h>

namespace {

void Say(const std::string& text) { brio::engine::EngineLog::Write(brio::engine::LogType::Log, text); }

struct ProbeSettings {
  int32_t level = 1;
};

class ProbeEntry : public brio::engine::Behaviour {
 public:
  std::string greeting = "hello";

 protected:
  void OnCreate() override { Say("probe entry created: " + greeting); }
  void OnStart() override { Say("probe entry started by build " BRIO_MODULE_BUILD_ID ": " + greeting); }
};

class ProbeHelper : public brio::engine::Component {
 protected:
  void OnCreate() override { Say("probe helper created"); }
};

}  // namespace

BRIO_CODE_MODULE_ENTRY(types) {
  types.Add<ProbeEntry>("ProbeEntry").Base<brio::engine::Behaviour>().Field("greeting", &ProbeEntry::greeting);
  types.Add<ProbeSettings>("ProbeSettings").Field("level", &ProbeSettings::level);
  types.Add<ProbeHelper>("ProbeHelper").Base<brio::engine::Component>();
}
