// Data asset text from a downloaded bundle: reading must give an object (a
// data asset of the named registered type, or text) or a brio::Error, never
// a crash; a data asset that reads must survive a copy.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <brio/assets/data_asset.h>
#include <brio/engine/error.h>
#include <brio/engine/reflect.h>

namespace {

struct Limits {
  int32_t low = 0;
  float high = 1;
};

class FuzzSettings : public brio::DataAsset {
 public:
  int32_t count = 0;
  uint8_t level = 0;
  std::string title;
  std::vector<double> weights;
  Limits limits;
};

const auto reflectLimits = brio::engine::Reflect<Limits>("FuzzLimits").Field("low", &Limits::low).Field("high", &Limits::high);
const auto reflectSettings = brio::engine::Reflect<FuzzSettings>("FuzzSettings")
                                 .Base<brio::DataAsset>()
                                 .Field("count", &FuzzSettings::count)
                                 .Field("level", &FuzzSettings::level)
                                 .Field("title", &FuzzSettings::title)
                                 .Field("weights", &FuzzSettings::weights)
                                 .Field("limits", &FuzzSettings::limits);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto object = brio::DataAsset::Read("fuzz.asset", text);
    if (auto* settings = dynamic_cast<brio::DataAsset*>(object.get())) settings->Clone();
  } catch (const brio::Error&) {
  }
  return 0;
}
