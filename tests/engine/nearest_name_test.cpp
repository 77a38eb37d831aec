// The nearest known name for a misspelt one, as messages suggest it.
#include <brio/engine/nearest_name.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brio::engine {
namespace {

TEST(NearestName, SuggestsOnlyNamesNearEnoughToBeASlip) {
  const std::vector<std::string> fields = {"expire", "speed", "greeting", "channelCount", "url"};
  struct Case {
    std::string name;
    std::optional<std::string> nearest;
  };
  const std::vector<Case> cases = {
      {"expir", "expire"},               // a letter left out
      {"epxire", "expire"},              // two letters swapped
      {"Expire", "expire"},              // letter case
      {"sped", "speed"},
      {"greting", "greeting"},
      {"channelcnt", "channelCount"},    // two letters left out of a long name
      {"uri", "url"},
      {"volume", std::nullopt},          // nothing near
      {"chCount", std::nullopt},         // too far
      {"expire", std::nullopt},          // known: nothing to suggest
  };
  for (const Case& c : cases) EXPECT_EQ(NearestName(c.name, fields), c.nearest) << c.name;
  EXPECT_EQ(DidYouMean("expir", fields), " (did you mean expire?)");
  EXPECT_EQ(DidYouMean("volume", fields), "");
}

}  // namespace
}  // namespace brio::engine
