// The two storage engines behind db::OpenConnection.
#pragma once

#include <memory>
#include <string>

#include "Database.h"

namespace backend::db {

// An SQLite file (or ":memory:"), in WAL mode with foreign keys on.
std::unique_ptr<Connection> OpenSqlite(const std::string& path, int busyTimeoutMs);
// A PostgreSQL server through libpq; the URL may list several hosts for failover.
std::unique_ptr<Connection> OpenPostgresql(const std::string& url, int connectTimeoutMs);

} // namespace backend::db
