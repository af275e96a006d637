#include "platform/tournament/journal.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace pd {

namespace {

// A lock held by another process is waited for this long, then the write is refused: the
// game thread must not stall.
constexpr int kBusyTimeoutMs = 100;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " match INTEGER NOT NULL,"
    " run_seed INTEGER NOT NULL,"
    " seed INTEGER NOT NULL,"
    " level TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " recorded_at TEXT NOT NULL)";

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
  ~Statement() { sqlite3_finalize(st_); }
  bool ok() const { return rc_ == SQLITE_OK && st_; }
  sqlite3_stmt* get() const { return st_; }

 private:
  sqlite3_stmt* st_ = nullptr;
  int rc_;
};

// A scores table made by another program passes CREATE TABLE IF NOT EXISTS; found here, it is
// refused at open instead of failing at the first score.
std::string missingColumn(sqlite3* db) {
  Statement q(db, "PRAGMA table_info(scores)");
  std::set<std::string> have;
  while (q.ok() && sqlite3_step(q.get()) == SQLITE_ROW)
    if (const unsigned char* name = sqlite3_column_text(q.get(), 1))
      have.insert(reinterpret_cast<const char*>(name));
  for (const char* c : {"id", "match", "run_seed", "seed", "level", "score", "recorded_at"})
    if (!have.count(c)) return c;
  return {};
}

// What the database holds besides a scores table: the first such thing ("table notes"), or empty.
// Also says whether there is a scores table.
std::string otherThanScores(sqlite3* db, bool& hasScores) {
  hasScores = false;
  Statement q(db, "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  std::string other;
  while (q.ok() && sqlite3_step(q.get()) == SQLITE_ROW) {
    auto text = [&](int col) {
      const unsigned char* t = sqlite3_column_text(q.get(), col);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    const std::string type = text(0), name = text(1);
    if (type == "table" && name == "scores")
      hasScores = true;
    else if (other.empty())
      other = type + " " + name;
  }
  return other;
}

int readInt(void* out, int, char** values, char**) {
  *static_cast<int64_t*>(out) = values[0] ? std::atoll(values[0]) : 0;
  return 0;
}

// Moves a file that is not a database out of the way, without overwriting an earlier one.
std::string moveAside(const std::string& path) {
  std::string target = path + ".corrupt";
  std::error_code ec;
  for (int n = 1; fs::exists(fs::symlink_status(target, ec)) && n < 1000; ++n)
    target = fmt::format("{}.corrupt-{}", path, n);
  fs::rename(path, target, ec);
  return ec ? std::string() : target;
}

}  // namespace

MatchJournal::~MatchJournal() {
  close();
}

void MatchJournal::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  writable_ = false;
}

std::string MatchJournal::open(const std::string& path) {
  notice_.clear();
  bool notADatabase = false;
  std::string err = openOnce(path, notADatabase);
  if (!notADatabase) return err;
  // Set aside once, as the settings file is: otherwise every later start refuses every score.
  close();
  const std::string aside = moveAside(path);
  if (aside.empty()) return err;
  notice_ = fmt::format("the match journal {} is not a database; moved it to {} and started a new one", path,
                        aside);
  return openOnce(path, notADatabase);
}

std::string MatchJournal::openOnce(const std::string& path, bool& notADatabase) {
  close();
  path_ = path;
  if (path != kInMemory) {
    fs::path p(path);
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    if (ec) return fmt::format("the match journal {} cannot be created: {}", path, ec.message());
  }
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    std::string err = db_ ? sqlite3_errmsg(db_) : "out of memory";
    close();
    return fmt::format("the match journal {} cannot be opened: {}", path, err);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  std::string err = prepare(notADatabase);
  if (!err.empty() && !writable_) {
    // A read-only journal is still shown in the lobby; anything else is unusable.
    if (notADatabase || sqlite3_db_readonly(db_, "main") != 1) close();
  }
  struct stat st {};
  if (db_ && path != kInMemory && ::stat(path.c_str(), &st) == 0) {
    device_ = uint64_t(st.st_dev);
    inode_ = uint64_t(st.st_ino);
  }
  return err;
}

std::string MatchJournal::prepare(bool& notADatabase) {
  writable_ = false;
  char* msg = nullptr;
  auto failed = [&](int rc) {
    notADatabase = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
    std::string err = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return fmt::format("the match journal {} cannot be used: {}", path_, err);
  };
  // FULL: the commit returns only once the entry is on disk.
  int rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, &msg);
  // Whose file it is, before anything is written into it.
  int64_t id = 0;
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA application_id", readInt, &id, &msg);
  if (rc != SQLITE_OK) return failed(rc);
  bool hasScores = false;
  const std::string other = otherThanScores(db_, hasScores);
  const bool ours = id == kApplicationId;
  if (!ours && id != 0)
    return fmt::format("the match journal {} belongs to another program (its application id is {}); it is "
                       "left alone",
                       path_, id);
  // A database of the game's earlier builds holds its scores table alone.
  if (!ours && !other.empty())
    return fmt::format("the match journal {} belongs to another program (it holds the {}); it is left alone",
                       path_, other);
  if (hasScores)
    if (std::string column = missingColumn(db_); !column.empty())
      return fmt::format("the match journal {} holds a scores table of another kind (it has no column {})",
                         path_, column);
  writable_ = sqlite3_db_readonly(db_, "main") != 1;
  if (!writable_) return fmt::format("the match journal {} cannot be written: it is read-only", path_);
  if (!ours || !hasScores) {
    const std::string make = fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id = {}; COMMIT", kSchema,
                                         kApplicationId);
    rc = sqlite3_exec(db_, make.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      writable_ = false;
      return failed(rc);
    }
  }
  return {};
}

// The journal the game opened is still the file at its path: not deleted, not replaced.
bool MatchJournal::sameFileAsOpened() const {
  if (path_ == kInMemory) return true;
  struct stat st {};
  return ::stat(path_.c_str(), &st) == 0 && uint64_t(st.st_dev) == device_ && uint64_t(st.st_ino) == inode_;
}

std::string MatchJournal::record(const JournalEntry& e) {
  // Deleted or replaced while the game runs: what it writes must reach the file that is there.
  if (db_ && !sameFileAsOpened()) close();
  if (!db_ || !writable_) {
    if (path_.empty()) return "the match journal is not open";
    if (std::string err = open(path_); !err.empty()) return err;
  }
  auto fail = [&](const char* what) {
    std::string err =
        fmt::format("the match journal {} cannot be written ({}): {}", path_, what, sqlite3_errmsg(db_));
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return err;
  };
  // IMMEDIATE takes the write lock up front, so a locked file is refused before anything is written.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
  {
    Statement ins(
        db_,
        "INSERT INTO scores (match, run_seed, seed, level, score, recorded_at) VALUES (?, ?, ?, ?, ?, ?)");
    if (!ins.ok()) return fail("insert");
    sqlite3_bind_int64(ins.get(), 1, e.match);
    sqlite3_bind_int64(ins.get(), 2, int64_t(e.runSeed));
    sqlite3_bind_int64(ins.get(), 3, int64_t(e.seed));
    sqlite3_bind_text(ins.get(), 4, e.level.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(ins.get(), 5, e.score);
    sqlite3_bind_text(ins.get(), 6, e.time.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(ins.get()) != SQLITE_DONE) return fail("insert");
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
  return {};
}

std::vector<JournalEntry> MatchJournal::recent(int n) const {
  std::vector<JournalEntry> out;
  if (!db_ || n <= 0) return out;
  Statement q(db_,
              "SELECT match, run_seed, seed, level, score, recorded_at FROM scores ORDER BY id DESC LIMIT ?");
  if (!q.ok()) return out;
  sqlite3_bind_int(q.get(), 1, n);
  while (sqlite3_step(q.get()) == SQLITE_ROW) {
    JournalEntry e;
    e.match = sqlite3_column_int64(q.get(), 0);
    e.runSeed = uint64_t(sqlite3_column_int64(q.get(), 1));
    e.seed = uint64_t(sqlite3_column_int64(q.get(), 2));
    auto text = [&](int col) {
      const unsigned char* t = sqlite3_column_text(q.get(), col);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    e.level = text(3);
    e.score = sqlite3_column_int(q.get(), 4);
    e.time = text(5);
    out.push_back(std::move(e));
  }
  return out;
}

std::optional<int32_t> MatchJournal::best() const {
  if (!db_) return std::nullopt;
  Statement q(db_, "SELECT MAX(score) FROM scores");
  if (!q.ok() || sqlite3_step(q.get()) != SQLITE_ROW || sqlite3_column_type(q.get(), 0) == SQLITE_NULL)
    return std::nullopt;
  return sqlite3_column_int(q.get(), 0);
}

int64_t MatchJournal::count() const {
  if (!db_) return -1;
  Statement q(db_, "SELECT COUNT(*) FROM scores");
  if (!q.ok() || sqlite3_step(q.get()) != SQLITE_ROW) return -1;
  return sqlite3_column_int64(q.get(), 0);
}

Standing MatchJournal::standing(int32_t score) const {
  Standing s;
  if (!db_) return s;
  Statement q(db_, "SELECT COUNT(*), COALESCE(SUM(score > ?), 0), COALESCE(SUM(score = ?), 0) FROM scores");
  if (!q.ok()) return s;
  sqlite3_bind_int(q.get(), 1, score);
  sqlite3_bind_int(q.get(), 2, score);
  if (sqlite3_step(q.get()) != SQLITE_ROW) return s;
  int total = sqlite3_column_int(q.get(), 0);
  int better = sqlite3_column_int(q.get(), 1);
  bool present = sqlite3_column_int(q.get(), 2) > 0;
  s.rank = better + 1;
  s.of = present ? total : total + 1;
  return s;
}

std::string MatchJournal::utcNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

}  // namespace pd
