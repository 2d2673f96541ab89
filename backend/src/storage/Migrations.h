// The database schema as a list of numbered steps, each in both engines' dialects. A step
// that has landed is never edited: a new table or column is a new step at the end.
#pragma once

#include <span>

#include "Database.h"

namespace backend::db {

struct Migration {
    int version;
    const char* sqlite;
    const char* postgresql;
};

// Every step, in order of version.
std::span<const Migration> Migrations();

// Applies the steps the database has not seen yet, in one transaction, and records each in
// schema_migrations. Safe when several servers start at once. Returns the schema's version.
int ApplyMigrations(Connection& connection, std::span<const Migration> migrations = Migrations());

} // namespace backend::db
