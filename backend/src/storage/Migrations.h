// The database schema as a list of numbered steps, each in both engines' dialects. A step
// that has landed is never edited: a new table or column is a new step at the end (written once
// where the engines agree but for their column types' names: see Migrations.cpp).
#pragma once

#include <span>
#include <string>

#include "Database.h"

namespace backend::db {

struct Migration {
    int version;
    std::string sqlite;
    std::string postgresql;
};

// Values from the service's settings that a step may need to fill in existing rows. While the
// steps run they are the one row of the temporary table migration_settings, under these names.
struct MigrationSettings {
    // production_title_id: the title that rows made before they had one belong to.
    std::string productionTitleId;
};

// Every step, in order of version.
std::span<const Migration> Migrations();

// Applies the steps the database has not seen yet, in one transaction, and records each in
// schema_migrations. Safe when several servers start at once. Returns the schema's version.
int ApplyMigrations(Connection& connection, std::span<const Migration> migrations = Migrations(),
                    const MigrationSettings& settings = {});

} // namespace backend::db
