#include <brio/core/better_list.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <brio/engine/time.h>

using brio::BetterList;
using brio::engine::Time;

namespace {

// The pool is per element type and per process, so each test that looks at
// pooling uses an element type of its own and starts from an empty pool.
template <int Tag>
struct Item {
  int value = 0;
  bool operator==(const Item&) const = default;
};

template <class T>
const T* ArrayOf(const BetterList<T>& list) {
  return list.buffer().data();
}

template <class T>
void Fill(BetterList<T>& list, int count) {
  for (int i = 0; i < count; ++i) list.Add(T{i});
}

template <class T>
std::vector<int> Values(const BetterList<T>& list) {
  std::vector<int> values;
  for (const T& item : list) values.push_back(item.value);
  return values;
}

class BetterListTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void TearDown() override { Time::Reset(); }
};

TEST_F(BetterListTest, GrowsTo32ThenDoublesAndReserveRoundsUp) {
  BetterList<Item<1>> list;
  EXPECT_TRUE(list.buffer().empty());
  list.Add({7});
  EXPECT_EQ(list.buffer().size(), 32u);
  Fill(list, 31);
  EXPECT_EQ(list.buffer().size(), 32u);
  list.Add({99});
  EXPECT_EQ(list.buffer().size(), 64u);
  EXPECT_EQ(list.Count(), 33);
  EXPECT_EQ(list[0].value, 7);
  EXPECT_EQ(list[32].value, 99);

  BetterList<Item<2>> reserved;
  reserved.Reserve(100);
  EXPECT_EQ(reserved.buffer().size(), 192u);
  reserved.Reserve(150);  // already long enough
  EXPECT_EQ(reserved.buffer().size(), 192u);
}

TEST_F(BetterListTest, GrowingTakesTheSmallestFreePooledArrayThatFits) {
  using T = Item<3>;
  BetterList<T> first;
  Fill(first, 33);  // 32 filed, holds a 64-element array
  const T* array64 = ArrayOf(first);
  first.Release();
  EXPECT_EQ(first.Count(), 0);
  EXPECT_TRUE(first.buffer().empty());

  BetterList<T> second;
  second.Add({1});  // takes the filed 32-element array
  EXPECT_EQ(second.buffer().size(), 32u);
  Fill(second, 32);  // past 32: takes the very array the first list released
  EXPECT_EQ(ArrayOf(second), array64);
  EXPECT_EQ(Values(second).front(), 1);

  // With a free 48-element array filed as well, growth past 32 prefers it.
  BetterList<T> third;
  Fill(third, 48);
  third.Trim();  // an exact 48-element array; its 64-element one is filed
  ASSERT_EQ(third.buffer().size(), 48u);
  const T* array48 = ArrayOf(third);
  third.Release();
  BetterList<T> fourth;
  Fill(fourth, 33);
  EXPECT_EQ(ArrayOf(fourth), array48);
}

TEST_F(BetterListTest, TrimFitsTheArrayAndToArrayReturnsItself) {
  using T = Item<4>;
  BetterList<T> list;
  Fill(list, 5);
  list.Trim();
  EXPECT_EQ(list.buffer().size(), 5u);
  const std::span<T> array = list.ToArray();
  EXPECT_EQ(array.data(), ArrayOf(list));
  EXPECT_EQ(array.size(), 5u);
  EXPECT_EQ(array[4].value, 4);

  // An emptied list gives its array back to the pool and returns nothing.
  const T* five = ArrayOf(list);
  list.Clear();
  EXPECT_TRUE(list.ToArray().empty());
  EXPECT_TRUE(list.buffer().empty());
  BetterList<T> other;
  Fill(other, 5);
  other.Trim();  // an exact length looks for exactly that pool entry
  EXPECT_EQ(ArrayOf(other), five);
}

TEST_F(BetterListTest, ClearKeepsTheArrayWhileRemovalClearsTheVacatedSlot) {
  BetterList<std::string> list;
  for (const char* text : {"a", "b", "c", "d"}) list.Add(text);
  list.RemoveAt(1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], "a");
  EXPECT_EQ(list[1], "c");
  EXPECT_EQ(list[2], "d");
  EXPECT_EQ(list[3], "");  // cleared, not left behind

  EXPECT_EQ(list.Pop(), "d");
  EXPECT_EQ(list[2], "");
  for (int index : {-1, 2, 40}) list.RemoveAt(index);  // ignored
  EXPECT_EQ(list.Count(), 2);

  const std::string* array = list.buffer().data();
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.buffer().data(), array);
  EXPECT_EQ(list[0], "a");  // Clear keeps the contents
  EXPECT_EQ(list.Pop(), "");

  BetterList<std::string> none;
  EXPECT_EQ(none.Pop(), "");
  EXPECT_FALSE(none.Remove("a"));
  EXPECT_FALSE(none.Contains(""));
}

TEST_F(BetterListTest, IndexerChecksOnlyAgainstTheArray) {
  BetterList<int> list;
  EXPECT_THROW(list[0], brio::Error);
  list.Add(5);
  EXPECT_EQ(list[10], 0);  // beyond Count() but inside the array
  list[10] = 3;
  EXPECT_EQ(list.Count(), 1);
  EXPECT_THROW(list[-1], brio::Error);
  EXPECT_THROW(list[static_cast<int32_t>(list.buffer().size())], brio::Error);
}

TEST_F(BetterListTest, InsertPlacesInsideAndAppendsOutside) {
  using T = Item<5>;
  BetterList<T> list;
  list.Insert(0, {1});   // empty: appends
  list.Insert(1, {2});   // index == Count: appends
  list.Insert(-3, {3});  // negative: appends
  list.Insert(0, {0});
  list.Insert(2, {9});
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 9, 2, 3}));

  BetterList<T> full;
  Fill(full, 32);
  full.Insert(31, {-1});  // shifting across a growth
  EXPECT_EQ(full.Count(), 33);
  EXPECT_EQ(full[31].value, -1);
  EXPECT_EQ(full[32].value, 31);
}

TEST_F(BetterListTest, InsertRangeCopiesTheAvailablePartAndRejectsBadPositions) {
  using T = Item<6>;
  const std::vector<T> source{{10}, {11}, {12}, {13}};
  struct Case {
    int32_t index, start, rangeCount;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0, 0, 2, {10, 11, 1, 2, 3}},         // at the front
      {1, 1, 10, {1, 11, 12, 13, 2, 3}},    // the count is clipped to the collection
      {3, 0, 4, {1, 2, 3, 10, 11, 12, 13}},  // at the end
      {2, 4, 3, {1, 2, 3}},                 // start at the collection's end: nothing
      {2, 0, 0, {1, 2, 3}},                 // count below 1: nothing
  };
  for (const Case& c : cases) {
    BetterList<T> list;
    Fill(list, 4);
    list.RemoveAt(0);
    list.InsertRange(c.index, c.start, source, c.rangeCount);
    EXPECT_EQ(Values(list), c.expected) << "index " << c.index << " start " << c.start;
  }

  BetterList<T> list;
  Fill(list, 2);
  EXPECT_THROW(list.InsertRange(3, source, 1), brio::Error);
  EXPECT_THROW(list.InsertRange(-1, source, 1), brio::Error);
  EXPECT_THROW(list.InsertRange(0, 5, source, 1), brio::Error);
  EXPECT_THROW(list.InsertRange(0, -1, source, 1), brio::Error);
  list.InsertRange(9, std::span<const T>{}, 3);  // no collection: nothing, no error
  EXPECT_EQ(list.Count(), 2);

  std::vector<T> many(40, T{5});
  list.AddRange(many, 40);  // grows to at least Count + 40 in one step
  EXPECT_EQ(list.Count(), 42);
  EXPECT_GE(list.buffer().size(), 42u);
  EXPECT_EQ(list[41].value, 5);
}

TEST_F(BetterListTest, SearchesUseEqualityAndRemoveTheFirstMatch) {
  BetterList<int> list;
  for (int v : {4, 7, 4, 9}) list.Add(v);
  EXPECT_EQ(list.IndexOf(4), 0);
  EXPECT_EQ(list.IndexOf(9), 3);
  EXPECT_EQ(list.IndexOf(5), -1);
  EXPECT_TRUE(list.Contains(7));
  EXPECT_TRUE(list.Remove(4));
  EXPECT_EQ(list.IndexOf(4), 1);
  EXPECT_FALSE(list.Remove(5));
  EXPECT_EQ(list.Count(), 3);
  list.RemoveAt(2);
  EXPECT_FALSE(list.Contains(9));  // beyond Count, though still in the array until overwritten
}

TEST_F(BetterListTest, EnumerationRereadsTheCount) {
  BetterList<int> list;
  int visited = 0;
  for (int value : list) visited += value + 1;
  EXPECT_EQ(visited, 0);

  for (int v : {1, 2, 3}) list.Add(v);
  std::vector<int> seen;
  for (int value : list) {
    seen.push_back(value);
    if (value == 1) list.Add(4);     // appended during the walk: visited
    if (value == 2) list.RemoveAt(2);  // the next element shifts into place
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
}

struct Keyed {
  int key = 0;
  int order = 0;
  bool operator==(const Keyed&) const = default;
};

TEST_F(BetterListTest, SortIsStableAndMatchesAStableSort) {
  const auto ascending = [](const Keyed& left, const Keyed& right) { return left.key - right.key; };
  BetterList<Keyed> small;
  for (int key : {3, 1, 2}) small.Add({key, 0});
  small.Sort(ascending);
  EXPECT_EQ(small[0].key, 1);
  EXPECT_EQ(small[1].key, 2);
  EXPECT_EQ(small[2].key, 3);

  // Random lists with many equal keys exercise the restart position.
  std::mt19937 random(12345);
  for (int round = 0; round < 300; ++round) {
    const int count = static_cast<int>(random() % 40);
    std::vector<Keyed> expected;
    BetterList<Keyed> list;
    for (int i = 0; i < count; ++i) {
      Keyed item{static_cast<int>(random() % 6), i};
      expected.push_back(item);
      list.Add(item);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    BetterList<Keyed>::CompareFunc comparer = ascending;
    list.Sort(comparer);
    ASSERT_EQ(list.Count(), count);
    for (int i = 0; i < count; ++i) ASSERT_EQ(list[i], expected[i]) << "round " << round << " index " << i;
  }
}

TEST_F(BetterListTest, UnusedOddLengthsAreDroppedAfterTheCollectionPeriodPowersOfTwoNever) {
  using T = Item<7>;
  // Pool: a 32 and a 64 (growth), and a 48 (trim), each holding one array.
  // Filed arrays keep their contents, which tells a pooled array from a new one.
  BetterList<T> maker;
  Fill(maker, 48);
  maker.Trim();
  maker.Release();

  // A list that consults the pool every frame, touching only the 32 entry.
  BetterList<T> ticker;
  const auto runFrames = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      Time::BeginFrame(0.016f);
      ticker.Add({i});
      ticker.Release();
    }
  };
  struct Taken {
    size_t length;
    int left;  // what the array held at index 40 before the probe wrote 0..32
    bool operator==(const Taken&) const = default;
  };
  const auto growthTakes = [&] {
    BetterList<T> probe;
    Fill(probe, 33);
    return Taken{probe.buffer().size(), probe.buffer()[40].value};  // filed again afterwards
  };

  runFrames(BetterList<T>::collectCondition - 10);
  EXPECT_EQ(growthTakes(), (Taken{48, 40}));  // not yet old enough; finding it stamps it

  runFrames(BetterList<T>::collectCondition + 3);  // the cursor visits each of 3 entries every 3 frames
  EXPECT_EQ(growthTakes(), (Taken{64, 40}));  // 48 dropped; the untouched 64 kept
}

}  // namespace
