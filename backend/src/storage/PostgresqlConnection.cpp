// PostgreSQL through libpq (placeholder until the driver lands).
#include "storage/Drivers.h"

namespace backend::db {

std::unique_ptr<Connection> OpenPostgresql(const std::string&, int)
{
    throw DatabaseError(DatabaseError::Cause::Unavailable, "this build has no PostgreSQL driver");
}

} // namespace backend::db
