/*
 * Implements Database over one SQLite connection, which the constructor opens and configures.
 * run() takes a compiled statement from the cache, binds the parameters and steps it until no row
 * is left; script() executes text directly and also carries the transaction commands. Cached
 * statements are shared by all calls with the same SQL text, so each run starts by clearing what
 * the last one left. Failures are thrown as SqlError with SQLite's own message.
 */
#include "platform/sql/sqlite_database.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <unordered_map>

namespace pd {

namespace {

// "$1" is PostgreSQL's way; SQLite reads the same numbered parameter as "?1".
std::string numberedParameters(const std::string& sql) {
  // Only the marker changes, so the digits and the length stay: "$12" becomes "?12".
  std::string out = sql;
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
  return out;
}

class SqliteDatabase : public Database {
 public:
  explicit SqliteDatabase(const std::string& path) : path_(path) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // With ec a failure here does not throw; the open below then fails and reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // NOMUTEX leaves out the connection's own locking, so two threads must not use it at the same
    // time.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      // SQLite usually hands back a handle even when the open fails, and it must still be closed,
      // after its message was read.
      sqlite3_close(db_);
      db_ = nullptr;
      throw SqlError(fmt::format("{}: cannot open the database: {}", path, why));
    }
    // A statement that meets another connection's lock retries for up to 10 seconds before it
    // fails as busy.
    sqlite3_busy_timeout(db_, 10000);
    script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  }
  ~SqliteDatabase() override {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [sql, st] : cache_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }

  std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& params) override {
    sqlite3_stmt* st = prepared(sql);
    // Binding fails on a statement that is still mid-run, and a reset alone would keep the old
    // parameter values.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    for (size_t i = 0; i < params.size(); ++i) {
      // SQLite counts parameters from 1, so params[0] is bound to $1.
      const int n = int(i) + 1;
      if (auto* v = std::get_if<int64_t>(&params[i]))
        sqlite3_bind_int64(st, n, *v);
      else if (auto* s = std::get_if<std::string>(&params[i]))
        sqlite3_bind_text(st, n, s->data(), int(s->size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(st, n);
    }
    std::vector<SqlRow> rows;
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(st);
        throw SqlError(fmt::format("{}: {}", path_, why));
      }
      SqlRow row;
      const int cols = sqlite3_column_count(st);
      for (int c = 0; c < cols; ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_NULL: row.values.emplace_back(nullptr); break;
          case SQLITE_INTEGER: row.values.emplace_back(int64_t(sqlite3_column_int64(st, c))); break;
          default: {
            // The text is fetched before its byte count, because fetching may convert the value,
            // such as a float, and change its length.
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            row.values.emplace_back(std::string(p ? p : "", size_t(sqlite3_column_bytes(st, c))));
          }
        }
      }
      rows.push_back(std::move(row));
    }
    // Ends the statement's read now; left open, it could hold its lock until the next run of the
    // same SQL.
    sqlite3_reset(st);
    return rows;
  }

  void script(const std::string& sql) override {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string why = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      throw SqlError(fmt::format("{}: {}", path_, why));
    }
  }

  // IMMEDIATE takes the write lock at once, so two claims never both read the same free row.
  void begin() override { script("BEGIN IMMEDIATE"); }
  void commit() override { script("COMMIT"); }
  void rollback() override { script("ROLLBACK"); }
  SqlDialect dialect() const override { return SqlDialect::Sqlite; }
  std::string describe() const override { return path_; }

 private:
  sqlite3_stmt* prepared(const std::string& sql) {
    if (auto it = cache_.find(sql); it != cache_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    const std::string text = numberedParameters(sql);
    if (sqlite3_prepare_v2(db_, text.c_str(), int(text.size()), &st, nullptr) != SQLITE_OK)
      throw SqlError(fmt::format("{}: {} in: {}", path_, sqlite3_errmsg(db_), sql));
    // Keyed by the caller's text, not the rewritten one, so a repeat is found without rewriting
    // it.
    cache_.emplace(sql, st);
    return st;
  }

  sqlite3* db_ = nullptr;
  std::string path_;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path) {
  return std::make_unique<SqliteDatabase>(path);
}

}  // namespace pd
