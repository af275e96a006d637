#pragma once
// Where a store test keeps its store: an SQLite file in the test's folder, or a schema of its
// own on the PostgreSQL server named by PEGDROP_TEST_POSTGRES (skipped when it is not set), so
// that tests running at once never share tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/temp_dir.h"
#include "platform/sql/database.h"

namespace pdtest {

inline const char* postgresUrl() {
  const char* url = std::getenv("PEGDROP_TEST_POSTGRES");
  return url && *url ? url : nullptr;
}

/// A fresh, empty store location for the current test: "sqlite" or "postgres".
inline std::string freshStore(const std::string& kind, const TempDir& dir) {
  if (kind == "sqlite") return dir / "tournament.sqlite";
  const char* url = postgresUrl();
  if (!url) return {};
  auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string schema = "t_";
  for (char c : std::string(info->test_suite_name()) + "_" + info->name())
    schema += std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : '_';
  schema = schema.substr(0, 60);
  auto db = pd::openDatabase(url);
  db->script("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema);
  std::string u = url;
  return u + (u.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
}

#define PDTEST_STORE_OR_SKIP(var, kind, dir)                                      \
  const std::string var = ::pdtest::freshStore(kind, dir);                        \
  if (var.empty()) GTEST_SKIP() << "PEGDROP_TEST_POSTGRES names no PostgreSQL server"

}  // namespace pdtest
