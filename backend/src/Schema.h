// The tables of the service's database.
#pragma once

namespace backend {

// Creates whatever tables and indexes are missing; safe to run on every start.
extern const char* const kSchema;

} // namespace backend
