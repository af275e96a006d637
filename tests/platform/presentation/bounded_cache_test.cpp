#include "platform/presentation/bounded_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Items are ints holding their own size; freeing one records it.
std::vector<int>& freed() {
  static std::vector<int> f;
  return f;
}
void freeItem(int* i) {
  freed().push_back(*i);
  delete i;
}
using Cache = pd::BoundedCache<int, freeItem>;

struct BoundedCacheTest : ::testing::Test {
  void SetUp() override { freed().clear(); }
  static int* item(int bytes) { return new int(bytes); }
  static void put(Cache& c, const std::string& key, int bytes) { c.put(key, item(bytes), size_t(bytes)); }
};

TEST_F(BoundedCacheTest, ForgetsTheLeastRecentlyUsedOncePastItsBudget) {
  Cache c(100);
  put(c, "a", 40);
  put(c, "b", 41);
  ASSERT_NE(c.find("a"), nullptr);  // a is now the more recent
  put(c, "c", 42);
  EXPECT_EQ(c.find("b"), nullptr);
  EXPECT_NE(c.find("a"), nullptr);
  EXPECT_NE(c.find("c"), nullptr);
  EXPECT_EQ(c.bytes(), 82u);
  EXPECT_EQ(freed(), std::vector<int>{41});
}

TEST_F(BoundedCacheTest, KeepsTheTwoNewestEvenWhenTheyAloneExceedTheBudget) {
  Cache c(100);
  put(c, "small", 10);
  put(c, "big", 80);
  int* held = c.find("big");
  put(c, "bigger", 90);
  // The caller may still draw with the entry it found just before.
  EXPECT_EQ(c.find("big"), held);
  EXPECT_EQ(c.find("small"), nullptr);
  EXPECT_EQ(c.size(), 2u);
  EXPECT_EQ(c.bytes(), 170u);
  put(c, "tiny", 1);  // the next put brings it back within the budget
  EXPECT_LE(c.bytes(), 100u);
}

TEST_F(BoundedCacheTest, FreesWhatItReplacesAndAllItHoldsOnClear) {
  {
    Cache c(1000);
    put(c, "a", 5);
    put(c, "a", 6);
    EXPECT_EQ(c.bytes(), 6u);
    EXPECT_EQ(freed(), std::vector<int>{5});
    EXPECT_EQ(c.put("none", nullptr, 50), nullptr);
    EXPECT_EQ(c.bytes(), 6u);
    put(c, "b", 7);
    c.clear();
    EXPECT_EQ(c.bytes(), 0u);
    EXPECT_EQ(c.find("b"), nullptr);
    put(c, "c", 8);
  }
  std::sort(freed().begin(), freed().end());
  EXPECT_EQ(freed(), (std::vector<int>{5, 6, 7, 8}));
}

}  // namespace
