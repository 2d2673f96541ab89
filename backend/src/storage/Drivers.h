// The two storage engines behind db::OpenConnection.
#pragma once

#include <memory>
#include <string>

#include "Database.h"

namespace backend::db {

// An SQLite file (or ":memory:"), in WAL mode with foreign keys on.
std::unique_ptr<Connection> OpenSqlite(const std::string& path, int busyTimeoutMs);
// A PostgreSQL server through libpq; the URL may list several hosts for failover. Built in a
// library of its own that only the server's programs link: it installs itself as the driver
// when linked, and without it a PostgreSQL URL fails to open with a clear error.
std::unique_ptr<Connection> OpenPostgresql(const std::string& url, int connectTimeoutMs, int statementTimeoutMs);

using DriverOpener = std::unique_ptr<Connection> (*)(const std::string& location, int connectTimeoutMs,
                                                     int statementTimeoutMs);
// Called once, at static initialisation, by the PostgreSQL library.
bool InstallPostgresqlDriver(DriverOpener open);

} // namespace backend::db
