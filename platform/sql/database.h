#pragma once
// A connection to the tournament's SQL database: SQLite (a file, the default) or PostgreSQL
// (a "postgresql://" address). Every statement is prepared and takes its values as parameters
// $1, $2, ...; nothing from outside is ever written into the text of a statement, so the same
// query text runs on both. A connection is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace pd {

/// A value bound to a parameter or read from a column.
using SqlValue = std::variant<std::nullptr_t, int64_t, std::string>;

/// A failed statement, connection or transaction: what was asked and what the database said.
class SqlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SqlRow {
  std::vector<SqlValue> values;
  bool isNull(size_t i) const { return std::holds_alternative<std::nullptr_t>(values.at(i)); }
  /// The column as an integer (0 for null; a number in text is read as a number).
  int64_t integer(size_t i) const;
  /// The column as text (empty for null).
  std::string text(size_t i) const;
};

enum class SqlDialect { Sqlite, Postgres };

class Database {
 public:
  virtual ~Database() = default;
  /// Runs one statement with its parameters and returns its rows. Throws SqlError.
  virtual std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
  /// Runs statements without parameters and without rows (the schema). Throws SqlError.
  virtual void script(const std::string& sql) = 0;
  /// A transaction that holds the write lock from its start (SQLite) or a plain one (PostgreSQL,
  /// whose claims lock their rows).
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual SqlDialect dialect() const = 0;
  /// Where it is, without any password.
  virtual std::string describe() const = 0;

  /// The first row's first column, if there is a row.
  std::optional<SqlRow> first(const std::string& sql, const std::vector<SqlValue>& params = {});
};

/// Opens "postgresql://..." (or "postgres://...") with libpq, anything else as an SQLite file
/// (created when missing, write-ahead logged, waiting on a busy lock). Throws SqlError.
std::unique_ptr<Database> openDatabase(const std::string& where);

/// Runs fn inside a transaction: commits when it returns, rolls back when it throws.
template <class Fn>
auto inTransaction(Database& db, Fn&& fn) {
  db.begin();
  try {
    if constexpr (std::is_void_v<decltype(fn())>) {
      fn();
      db.commit();
    } else {
      auto r = fn();
      db.commit();
      return r;
    }
  } catch (...) {
    try {
      db.rollback();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace pd
