// Reading and instantiating templates against their baselines in the same
// run: parsing our text format against nlohmann-json parsing the same data
// as JSON, and instantiating by registered type names (fields set through
// the field serialiser), or cloning a live copy, against building the same
// hierarchy by hand. The ratio lines give each of ours over its baseline.
#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <brio/engine/document.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/spawn.h>
#include <brio/engine/reflect.h>
#include "support/ratio.h"

namespace {

using namespace brio::engine;

// The component each benchmark puts on every item. Its four fields are of different kinds (number,
// string, vector and a link to another object), so setting or copying them covers more than plain
// numbers.
class Gauge : public Behaviour {
 public:
  float value = 0;
  std::string label;
  Vector3 offset;
  Weak<SceneObject> target;
};

// Runs during static initialisation, before any benchmark starts. The strings are what the
// template text refers to: "BenchGauge" must match the component name written there, and each
// field name its key.
const auto reflectGauge = Reflect<Gauge>("BenchGauge")
                              .Base<Behaviour>()
                              .Field("value", &Gauge::value)
                              .Field("label", &Gauge::label)
                              .Field("offset", &Gauge::offset)
                              .Field("target", &Gauge::target);

constexpr int kObjects = 200;

std::string TemplateText() {
  std::string text = "object Root &root {\n";
  for (int i = 0; i < kObjects; ++i) {
    text += fmt::format(
        "  object \"Item {0}\" {{\n    position: [{0}, 1.5, -2]\n    component BenchGauge {{ value: {0}.25, label: "
        "\"gauge {0}\", offset: [1, 2, 3], target: *root }}\n  }}\n",
        i);
  }
  return text + "}\n";
}

std::string JsonText() {
  std::string text = R"({"name":"Root","children":[)";
  for (int i = 0; i < kObjects; ++i) {
    // JSON allows no trailing comma, so the separator goes before every item but the first.
    if (i > 0) text += ',';
    text += fmt::format(
        R"({{"name":"Item {0}","position":[{0},1.5,-2],"components":[{{"type":"BenchGauge","value":{0}.25,)"
        R"("label":"gauge {0}","offset":[1,2,3],"target":"root"}}]}})",
        i);
  }
  return text + "]}";
}

void ParseTemplateText(benchmark::State& state) {
  std::string text = TemplateText();
  for (auto _ : state) benchmark::DoNotOptimize(ParseDocument(text, "bench.tmpl"));
  // Counts the bytes of this format's own text. The JSON text has a different length, so compare
  // the two parsers by time, not by bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void ParseJsonBaseline(benchmark::State& state) {
  std::string text = JsonText();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void InstantiateByTypeName(benchmark::State& state) {
  Engine::Reset();
  Template templ = ParseTemplate(TemplateText(), "bench.tmpl");
  // The template is parsed once before the loop, so only spawning and destroying are timed.
  // Destroying in the same pass keeps hierarchies from piling up; the other two instantiation
  // benchmarks do it too.
  for (auto _ : state) DestroyNow(Spawn(templ));
}

void BuildByHandBaseline(benchmark::State& state) {
  Engine::Reset();
  for (auto _ : state) {
    SceneObject* root = SceneObject::Create("Root");
    // Switched off while the items are attached and filled, and on again once the tree is
    // complete, so it becomes active with its fields already set.
    root->set_ownActive(false);
    for (int i = 0; i < kObjects; ++i) {
      SceneObject* item = SceneObject::Create(fmt::format("Item {}", i), root);
      item->transform().set_localPosition({static_cast<float>(i), 1.5f, -2});
      auto* gauge = item->Attach<Gauge>();
      // The same values as in the template text, such as 3.25 for item 3. Change both together, or
      // the ratio compares different work.
      gauge->value = static_cast<float>(i) + 0.25f;
      gauge->label = fmt::format("gauge {}", i);
      gauge->offset = {1, 2, 3};
      gauge->target = root;
    }
    root->set_ownActive(true);
    DestroyNow(root);
  }
}

void CloneLiveHierarchy(benchmark::State& state) {
  Engine::Reset();
  // Spawned once before timing and kept live as the source of every clone.
  SceneObject* original = Spawn(ParseTemplate(TemplateText(), "bench.tmpl"));
  for (auto _ : state) DestroyNow(Clone(*original));
}

BENCHMARK(ParseTemplateText)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseJsonBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(InstantiateByTypeName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildByHandBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(CloneLiveHierarchy)->Unit(benchmark::kMicrosecond);
BRIO_BENCH_COMPARE("ParseTemplateText", "ParseJsonBaseline");
BRIO_BENCH_COMPARE("InstantiateByTypeName", "BuildByHandBaseline");
BRIO_BENCH_COMPARE("CloneLiveHierarchy", "BuildByHandBaseline");

}  // namespace
