/*
 * Turns column values into the type the caller asks for and picks the database behind an address.
 * The conversions let callers read a number alike whether it arrives as an integer or as text.
 */
#include "platform/sql/database.h"

#include <charconv>

#include "platform/sql/postgres_database.h"
#include "platform/sql/sqlite_database.h"

namespace pd {

int64_t SqlRow::integer(size_t i) const {
  const SqlValue& v = values.at(i);
  if (auto* n = std::get_if<int64_t>(&v)) return *n;
  if (auto* s = std::get_if<std::string>(&v)) {
    int64_t n = 0;
    // Parsing stops at the first character that is no digit: "12ab" gives 12, and text without a
    // leading number leaves 0.
    std::from_chars(s->data(), s->data() + s->size(), n);
    return n;
  }
  return 0;
}

std::string SqlRow::text(size_t i) const {
  const SqlValue& v = values.at(i);
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
  return {};
}

std::optional<SqlRow> Database::first(const std::string& sql, const std::vector<SqlValue>& params) {
  auto rows = run(sql, params);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

std::unique_ptr<Database> openDatabase(const std::string& where) {
  if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0)
    return openPostgres(where);
  return openSqlite(where);
}

}  // namespace pd
