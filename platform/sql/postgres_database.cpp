/*
 * Implements Database over one libpq connection, opened in the constructor and closed in the
 * destructor. run() sends its parameters as text to a statement that prepared() creates on the
 * server once per SQL text, while script() sends its text directly and also carries the
 * transaction commands. Columns come back as strings or null, never as integers, so numbers are
 * read through SqlRow::integer. A failed result is cleared and its message thrown as an SqlError.
 */
#include "platform/sql/postgres_database.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <unordered_map>

namespace pd {

namespace {

std::string trimmed(const char* s) {
  std::string t = s ? s : "";
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
  return t;
}

class PostgresDatabase : public Database {
 public:
  explicit PostgresDatabase(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string why = conn_ ? trimmed(PQerrorMessage(conn_)) : "out of memory";
      // The destructor does not run when a constructor throws, so the connection is released here,
      // after its message was copied.
      PQfinish(conn_);
      conn_ = nullptr;
      // The address may hold a password: the message names only what libpq said.
      throw SqlError("cannot connect to the PostgreSQL database: " + why);
    }
    // Built from the connection's parts rather than the address, since this text goes into error
    // messages and describe().
    where_ = fmt::format("PostgreSQL database {} on {}:{}", PQdb(conn_), PQhost(conn_), PQport(conn_));
    script("SET client_min_messages = warning");
  }
  ~PostgresDatabase() override { PQfinish(conn_); }

  std::vector<SqlRow> run(const std::string& sql, const std::vector<SqlValue>& params) override {
    const std::string& name = prepared(sql, int(params.size()));
    // Sized up front and not grown later, so the pointers taken into these strings stay valid
    // until the statement has run.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
      if (auto* n = std::get_if<int64_t>(&params[i]))
        texts[i] = std::to_string(*n);
      else if (auto* s = std::get_if<std::string>(&params[i]))
        texts[i] = *s;
      else
        continue;
      // A null parameter skips this line; its pointer stays null, which libpq sends as SQL NULL.
      values[i] = texts[i].c_str();
    }
    PGresult* r = PQexecPrepared(conn_, name.c_str(), int(params.size()), values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      std::string why = trimmed(PQresultErrorMessage(r));
      PQclear(r);
      throw SqlError(fmt::format("{}: {}", where_, why));
    }
    std::vector<SqlRow> rows(size_t(PQntuples(r)));
    const int cols = PQnfields(r);
    for (size_t i = 0; i < rows.size(); ++i)
      for (int c = 0; c < cols; ++c) {
        // PQgetvalue gives an empty string for a null, so only this test keeps null and empty text
        // apart.
        if (PQgetisnull(r, int(i), c))
          rows[i].values.emplace_back(nullptr);
        else
          rows[i].values.emplace_back(std::string(PQgetvalue(r, int(i), c), size_t(PQgetlength(r, int(i), c))));
      }
    PQclear(r);
    return rows;
  }

  void script(const std::string& sql) override {
    PGresult* r = PQexec(conn_, sql.c_str());
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string why = trimmed(PQresultErrorMessage(r));
      PQclear(r);
      throw SqlError(fmt::format("{}: {}", where_, why));
    }
    PQclear(r);
  }

  void begin() override { script("BEGIN"); }
  void commit() override { script("COMMIT"); }
  void rollback() override { script("ROLLBACK"); }
  SqlDialect dialect() const override { return SqlDialect::Postgres; }
  std::string describe() const override { return where_; }

 private:
  const std::string& prepared(const std::string& sql, int params) {
    if (auto it = names_.find(sql); it != names_.end()) return it->second;
    // Names follow the count of statements kept so far: s0, s1, s2. A failed prepare adds no
    // entry, so its name is used again.
    std::string name = fmt::format("s{}", names_.size());
    PGresult* r = PQprepare(conn_, name.c_str(), sql.c_str(), params, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      std::string why = trimmed(PQresultErrorMessage(r));
      PQclear(r);
      throw SqlError(fmt::format("{}: {} in: {}", where_, why, sql));
    }
    PQclear(r);
    return names_.emplace(sql, std::move(name)).first->second;
  }

  PGconn* conn_ = nullptr;
  std::string where_;
  std::unordered_map<std::string, std::string> names_;
};

}  // namespace

std::unique_ptr<Database> openPostgres(const std::string& url) {
  return std::make_unique<PostgresDatabase>(url);
}

}  // namespace pd
