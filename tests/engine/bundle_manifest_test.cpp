/*
 * Checks the list of bundles and their dependencies as JSON: its exact stored text, the queries
 * after parsing it back, and the faults that make parsing fail.
 */
#include <brio/engine/content/bundle_manifest.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/media_samples.h"
#include "support/error_message.h"

namespace brio::engine {
namespace {

TEST(BundleManifest, StoredFormReadsBackWithItsQueries) {
  // The first bundle names dependencies that are listed after it. Such forward references are
  // valid, so whether a dependency is known can only be judged against the whole list.
  BundleManifest manifest({{"a_ui.ab", {"b.ab", "c.ab"}}, {"b.ab", {"c.ab"}}, {"c.ab", {}}});
  std::string json = manifest.Serialize();
  EXPECT_EQ(json, R"({"bundles":[{"name":"a_ui.ab","dependencies":["b.ab","c.ab"]},)"
                  R"({"name":"b.ab","dependencies":["c.ab"]},{"name":"c.ab","dependencies":[]}]})");
  auto read = BundleManifest::Parse(test::Bytes(json));
  EXPECT_EQ(read->bundleNames(), (std::vector<std::string>{"a_ui.ab", "b.ab", "c.ab"}));
  EXPECT_EQ(read->DependenciesOf("a_ui.ab"), (std::vector<std::string>{"b.ab", "c.ab"}));
  EXPECT_TRUE(read->DependenciesOf("c.ab").empty());
  // An unknown bundle gives an empty list, the same answer as a bundle without dependencies, not
  // an error.
  EXPECT_TRUE(read->DependenciesOf("unknown.ab").empty());
  auto copy = std::dynamic_pointer_cast<BundleManifest>(read->Clone());
  EXPECT_EQ(copy->Serialize(), json);
}

TEST(BundleManifest, BadManifestsAreRejected) {
  struct Case {
    const char* json;
    const char* message;
  };
  // A missing "name" key and an empty name have different messages, told apart here by the quotes.
  // The "twice" cases leave out "dependencies" for some bundles and still expect the duplicate to
  // be the fault reported.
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
    EXPECT_THAT(test::ErrorMessage([&] { BundleManifest::Parse(test::Bytes(c.json)); }), testing::HasSubstr(c.message))
        << c.json;
  }
}

}  // namespace
}  // namespace brio::engine
