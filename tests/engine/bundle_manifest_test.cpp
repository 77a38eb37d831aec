#include "engine/content/bundle_manifest.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "support/media_samples.h"

namespace brio::engine {
namespace {

TEST(BundleManifest, StoredFormReadsBackWithItsQueries) {
  BundleManifest manifest({{"a_ui.ab", {"b.ab", "c.ab"}}, {"b.ab", {"c.ab"}}, {"c.ab", {}}});
  std::string json = manifest.Serialize();
  EXPECT_EQ(json, R"({"bundles":[{"name":"a_ui.ab","dependencies":["b.ab","c.ab"]},)"
                  R"({"name":"b.ab","dependencies":["c.ab"]},{"name":"c.ab","dependencies":[]}]})");
  auto read = BundleManifest::Parse(test::Bytes(json));
  EXPECT_EQ(read->GetAllAssetBundles(), (std::vector<std::string>{"a_ui.ab", "b.ab", "c.ab"}));
  EXPECT_EQ(read->GetAllDependencies("a_ui.ab"), (std::vector<std::string>{"b.ab", "c.ab"}));
  EXPECT_TRUE(read->GetAllDependencies("c.ab").empty());
  EXPECT_TRUE(read->GetAllDependencies("unknown.ab").empty());
  auto copy = std::dynamic_pointer_cast<BundleManifest>(read->Clone());
  EXPECT_EQ(copy->Serialize(), json);
}

TEST(BundleManifest, BadManifestsAreRejected) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {"", "not valid JSON"},
      {"[1]", "no \"bundles\" array"},
      {R"({"bundles":[{"nom":"a"}]})", "without a \"name\""},
      {R"({"bundles":[{"name":"a.ab","dependencies":"b"}]})", "no \"dependencies\" array"},
      {R"({"bundles":[{"name":"a.ab","dependencies":[1]}]})", "no string"},
      {R"({"bundles":[{"name":"a.ab"},{"name":"a.ab"}]})", "a.ab twice"},
      {R"({"bundles":[{"name":""}]})", "without a name"},
      {R"({"bundles":[{"name":"a.ab","dependencies":["a.ab"]}]})", "depends on itself"},
      {R"({"bundles":[{"name":"a.ab","dependencies":["z.ab"]}]})", "unknown bundle z.ab"},
      {R"({"bundles":[{"name":"a.ab","dependencies":["b.ab","b.ab"]},{"name":"b.ab"}]})", "dependency b.ab twice"},
  };
  for (const Case& c : cases) {
    try {
      BundleManifest::Parse(test::Bytes(c.json));
      ADD_FAILURE() << c.json << ": accepted";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.json << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace brio::engine
