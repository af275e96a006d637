// A player with no --player keeps one name per data folder, made once; a bad or unwritable file
// never leaves the player nameless.
#include "platform/tournament/player_name.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "common/temp_dir.h"

namespace {

// The whole string has to match, so "player-1a2b3c" passes while a seventh digit or an upper-case
// one fails.
bool madeName(const std::string& name) { return std::regex_match(name, std::regex("player-[0-9a-f]{6}")); }

TEST(PlayerName, IsMadeOnceAndKept) {
  pdtest::TempDir dir;
  // The test does not create this folder, so the first call has to cope with a data folder that is
  // not there yet.
  const std::string data = dir / "data";
  auto first = pd::keptPlayerName(data);
  EXPECT_TRUE(madeName(first.name)) << first.name;
  EXPECT_EQ(first.problem, "");
  EXPECT_EQ(pd::keptPlayerName(data).name, first.name);
  EXPECT_EQ(pd::keptPlayerName("").name, "player");  // no data folder: nothing to keep it in
}

TEST(PlayerName, AnInvalidKeptNameIsReplacedAndSaid) {
  // The last string is given its length of 3, because without it the text would end at the zero
  // byte and only "a" would be written.
  for (const std::string& bad : {std::string(), std::string("   "), std::string(40, 'x'), std::string("a\tb"),
                                std::string("a\0b", 3)}) {
    pdtest::TempDir dir;
    std::ofstream(dir / "player-name", std::ios::binary) << bad;
    auto kept = pd::keptPlayerName(dir.path().string());
    EXPECT_TRUE(madeName(kept.name)) << kept.name;
    EXPECT_EQ(pd::keptPlayerName(dir.path().string()).name, kept.name);
    if (!bad.empty()) EXPECT_NE(kept.problem.find("player-name"), std::string::npos) << kept.problem;
  }
  pdtest::TempDir dir;
  // The line break after the name is dropped on reading, while the space inside it is kept.
  std::ofstream(dir / "player-name") << "Ann Lee\n";
  EXPECT_EQ(pd::keptPlayerName(dir.path().string()).name, "Ann Lee");
}

TEST(PlayerName, AFolderThatCannotBeWrittenStillGivesANameForTheRun) {
  pdtest::TempDir dir;
  // A regular file stands where the folder should be, so nothing can be created below it, whatever
  // rights the test runs with.
  std::ofstream(dir / "file") << "not a folder";
  auto kept = pd::keptPlayerName(dir / "file");
  EXPECT_TRUE(madeName(kept.name)) << kept.name;
  EXPECT_NE(kept.problem.find("cannot be kept"), std::string::npos) << kept.problem;
}

}  // namespace
