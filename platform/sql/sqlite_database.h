#pragma once
#include <memory>
#include <string>

#include "platform/sql/database.h"

namespace pd {

/// An SQLite file, created with its folder when missing. Throws SqlError.
std::unique_ptr<Database> openSqlite(const std::string& path);

}  // namespace pd
