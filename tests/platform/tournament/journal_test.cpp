#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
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

// Runs SQL on a database file as another program would.
void exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// The first number a query gives, as another program reads it; -1 when it fails.
int64_t query(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  int64_t v = -1;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return v;
}

constexpr const char* kOurColumns =
    "id INTEGER PRIMARY KEY, match INTEGER, run_seed INTEGER, seed INTEGER, level TEXT, score INTEGER, "
    "recorded_at TEXT";

// A database another program made: refused when it is opened, and left exactly as it was.
TEST(MatchJournal, ADatabaseOfAnotherProgramIsRefusedAndNeverWritten) {
  struct Case {
    std::string sql, problem;
  } cases[] = {
      {"CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 5)",
       "holds a scores table of another kind (it has no column id)"},
      {"CREATE TABLE scores (id INTEGER PRIMARY KEY, match INTEGER, run_seed INTEGER, seed INTEGER,"
       " level TEXT, score INTEGER); INSERT INTO scores VALUES (1, 1, 1, 1, 'L', 5)",
       "(it has no column recorded_at)"},
      {"CREATE TABLE other (x); CREATE VIEW scores AS SELECT 1 AS x", "belongs to another program (it holds the table other)"},
      {"CREATE TABLE notes (x); INSERT INTO notes VALUES (1)", "belongs to another program (it holds the table notes)"},
      {std::string("PRAGMA application_id = 7; CREATE TABLE scores (") + kOurColumns + ")",
       "belongs to another program (its application id is 7)"},
  };
  for (const Case& c : cases) {
    pdtest::TempDir dir;
    const std::string path = dir / "journal.sqlite";
    exec(path, c.sql);
    const int64_t tables = query(path, "SELECT COUNT(*) FROM sqlite_master"), appId = query(path, "PRAGMA application_id");
    MatchJournal j;
    const std::string err = j.open(path);
    EXPECT_NE(err.find(path), std::string::npos) << err;
    EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    EXPECT_FALSE(j.writable());
    EXPECT_NE(j.record({1, 1, 1, "L", 100, "t"}), "");
    j.close();
    EXPECT_EQ(query(path, "SELECT COUNT(*) FROM sqlite_master"), tables) << c.sql;
    EXPECT_EQ(query(path, "PRAGMA application_id"), appId) << c.sql;
  }
}

// A journal of the game's earlier builds, unmarked, is the game's own; a file that is no
// database at all is set aside once, kept whole, and a new journal takes its place.
TEST(MatchJournal, AnUnmarkedJournalIsKeptAndAFileOfNoDatabaseSetAsideOnce) {
  pdtest::TempDir dir;
  const std::string earlier = dir / "earlier.sqlite";
  exec(earlier, std::string("CREATE TABLE scores (") + kOurColumns + "); INSERT INTO scores VALUES (1, 1, 1, 1, 'L', 5, 't')");
  MatchJournal j;
  EXPECT_EQ(j.open(earlier), "");
  EXPECT_EQ(j.record({2, 1, 1, "L", 6, "t"}), "");
  EXPECT_EQ(j.count(), 2);
  EXPECT_EQ(query(earlier, "PRAGMA application_id"), MatchJournal::kApplicationId);

  const std::string garbage = dir / "journal.sqlite";
  const std::string notes = "these are my notes, not a database; they must not be lost\n";
  std::ofstream(garbage) << notes;
  EXPECT_EQ(j.open(garbage), "");
  EXPECT_EQ(j.takeNotice(), "the match journal " + garbage + " is not a database; moved it to " + garbage +
                                ".corrupt and started a new one");
  EXPECT_EQ(j.record({1, 1, 1, "L", 100, "t"}), "");
  std::ifstream in(garbage + ".corrupt");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), notes);
  EXPECT_EQ(j.open(garbage), "");
  EXPECT_EQ(j.takeNotice(), "") << "set aside once";
  EXPECT_EQ(j.count(), 1);
}

// The file is looked at again at every score: deleted, a new one is made; replaced, the one in
// its place is the journal (or refused as any other file is).
TEST(MatchJournal, AJournalDeletedOrReplacedWhileOpenIsOpenedAgain) {
  pdtest::TempDir dir;
  const std::string path = dir / "journal.sqlite";
  MatchJournal j;
  ASSERT_EQ(j.open(path), "");
  ASSERT_EQ(j.record({1, 1, 1, "L", 100, "t"}), "");
  std::filesystem::remove(path);
  ASSERT_EQ(j.record({2, 1, 1, "L", 200, "t"}), "");
  EXPECT_EQ(query(path, "SELECT COUNT(*) FROM scores"), 1) << "the score reached the file that is there";

  const std::string foreign = dir / "foreign.sqlite";
  exec(foreign, "CREATE TABLE notes (x)");
  std::filesystem::rename(foreign, path);
  const std::string err = j.record({3, 1, 1, "L", 300, "t"});
  EXPECT_NE(err.find("belongs to another program"), std::string::npos) << err;
  EXPECT_EQ(query(path, "SELECT COUNT(*) FROM sqlite_master"), 1) << "the file in its place is left alone";
}

}  // namespace
