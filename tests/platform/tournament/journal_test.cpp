#include <gtest/gtest.h>

#include "common/temp_dir.h"
#include "platform/tournament/journal.h"

using namespace pd;

namespace {

TEST(MatchJournal, KeepsEveryScoreAcrossAReopen) {
  pdtest::TempDir dir;
  const std::string path = dir / "new/folder/journal.sqlite";
  {
    MatchJournal j;
    ASSERT_EQ(j.open(path), "");
    for (int i = 1; i <= 3; ++i) ASSERT_EQ(j.record({i, 11, uint64_t(100 + i), "L", i * 100, "t"}), "");
  }
  MatchJournal j;
  ASSERT_EQ(j.open(path), "");
  auto recent = j.recent(10);
  ASSERT_EQ(recent.size(), 3u);
  EXPECT_EQ(recent[0].score, 300) << "newest first";
  EXPECT_EQ(recent[2].seed, 101u);
  EXPECT_EQ(recent[2].runSeed, 11u);
  EXPECT_EQ(j.best(), 300);
  EXPECT_EQ(j.standing(200).rank, 2);
  EXPECT_EQ(j.standing(200).of, 3) << "a recorded score counts once";
  EXPECT_EQ(j.standing(250).of, 4);
}

}  // namespace
