/*
 * Checks the wrappers that let a dictionary or a list pass through the JSON field serialiser. The
 * dictionary form is written as two parallel arrays, keys and values, which are filled before
 * writing and joined again after reading. The list form is written as a single target array. Both
 * can refer to a container owned by the caller, so several checks compare addresses or look at the
 * caller's container afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <brio/core/serialization.h>
#include <brio/engine/error.h>
#include <brio/engine/json.h>

namespace {

using brio::Serialization;
using brio::engine::Json;

using Table = Serialization<std::string, int32_t>;

TEST(Serialization, MoreKeysThanValuesKeepsTheFirstPairs) {
  // Pairs are made up to the shorter array: three keys and two values give two pairs, and "c" is
  // dropped.
  Table table = Json::FromJson<Table>(R"({"keys":["a","b","c"],"values":[1,2]})");
  EXPECT_EQ(table.ToDictionary(), (std::unordered_map<std::string, int32_t>{{"a", 1}, {"b", 2}}));
  Table fewerKeys = Json::FromJson<Table>(R"({"keys":["a"],"values":[1,2,3]})");
  EXPECT_EQ(fewerKeys.ToDictionary(), (std::unordered_map<std::string, int32_t>{{"a", 1}}));
}

TEST(Serialization, DictionaryRoundTripsThroughTheFieldSerialiser) {
  std::unordered_map<std::string, int32_t> scores{{"ann", 3}, {"bob", -1}, {"cy", 40}, {"", 0}};
  Table wrapper(scores);
  EXPECT_EQ(&wrapper.ToDictionary(), &scores);  // wrapped, not copied
  std::string json = Json::ToJson(wrapper);
  Table back = Json::FromJson<Table>(json);
  EXPECT_EQ(back.ToDictionary(), scores) << json;

  // The keys and values line up pair by pair in the dictionary's order.
  wrapper.OnBeforeSerialize();
  // The hook is called directly here so that the two arrays can be inspected without going through
  // JSON.
  ASSERT_EQ(wrapper.keys.size(), 4u);
  for (size_t i = 0; i < wrapper.keys.size(); ++i) EXPECT_EQ(scores.at(wrapper.keys[i]), wrapper.values[i]);
}

TEST(Serialization, RepeatedKeyFailsAndKeepsTheDictionary) {
  Table table = Json::FromJson<Table>(R"({"keys":["a"],"values":[1]})");
  // "x" comes back at index 2, after two good pairs. The dictionary must still hold only the
  // earlier {"a", 1}, so a failed rebuild may not leave part of the new content behind.
  table.keys = {"x", "y", "x"};
  table.values = {1, 2, 3};
  EXPECT_THROW(table.OnAfterDeserialize(), brio::Error);
  EXPECT_EQ(table.ToDictionary(), (std::unordered_map<std::string, int32_t>{{"a", 1}}));
  EXPECT_THROW(Json::FromJson<Table>(R"({"keys":[1,1],"values":[1,2]})"), brio::Error);  // wrong key type
}

TEST(Serialization, ListWrapperWritesTheCallersListAsTarget) {
  std::vector<int32_t> list{1, 2, 3};
  Serialization<int32_t> wrapper(list);
  EXPECT_EQ(&wrapper.ToList(), &list);
  EXPECT_EQ(Json::ToJson(wrapper), R"({"target":[1,2,3]})");

  // The wrapper still refers to the caller's list, so reading into it replaces 1, 2, 3 with the
  // single 7 there.
  Json::FromJsonOverwrite(R"({"target":[7]})", wrapper);
  EXPECT_EQ(list, std::vector<int32_t>{7});  // filled in place
  Serialization<int32_t> owned = Json::FromJson<Serialization<int32_t>>(R"({"target":[4,5]})");
  Serialization<int32_t> copy = owned;
  copy.ToList().push_back(6);
  EXPECT_EQ(owned.ToList(), (std::vector<int32_t>{4, 5}));  // a copy owns its own list
  EXPECT_THROW(Json::FromJson<Serialization<int32_t>>(R"({"target":[1,"2"]})"), brio::Error);
}

}  // namespace
