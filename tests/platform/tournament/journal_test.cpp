#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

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

// A file another program made: refused when it is opened, and left as it was.
TEST(MatchJournal, AForeignScoresTableIsRefusedAtOpen) {
  struct Case {
    const char* sql;  // null: not a database at all
    const char* problem;
  } cases[] = {
      {"CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 5)",
       "holds a scores table of another kind (it has no column id)"},
      {"CREATE TABLE scores (id INTEGER PRIMARY KEY, match INTEGER, run_seed INTEGER, seed INTEGER,"
       " level TEXT, score INTEGER); INSERT INTO scores VALUES (1, 1, 1, 1, 'L', 5)",
       "(it has no column recorded_at)"},
      {"CREATE TABLE other (x); CREATE VIEW scores AS SELECT 1 AS x", "(it has no column id)"},
      {nullptr, "cannot be used: file is not a database"},
  };
  for (const Case& c : cases) {
    pdtest::TempDir dir;
    const std::string path = dir / "journal.sqlite";
    if (c.sql) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.sql;
      sqlite3_close(db);
    } else {
      std::ofstream(path) << "these are my notes, not a database; the game must leave them alone\n";
    }
    MatchJournal j;
    const std::string err = j.open(path);
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    EXPECT_FALSE(j.writable());
    EXPECT_NE(j.record({1, 1, 1, "L", 100, "t"}), "");
    j.close();
    if (c.sql) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
      sqlite3_stmt* st = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM scores", -1, &st, nullptr), SQLITE_OK);
      ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
      EXPECT_EQ(sqlite3_column_int(st, 0), 1) << "nothing added to the foreign table";
      sqlite3_finalize(st);
      sqlite3_close(db);
    }
  }
}

}  // namespace
