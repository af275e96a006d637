#pragma once
#include <memory>
#include <string>

#include "platform/sql/database.h"

namespace pd {

/// A PostgreSQL server at a "postgresql://" address. Throws SqlError.
std::unique_ptr<Database> openPostgres(const std::string& url);

}  // namespace pd
