// One PostgreSQL server for a whole test program, started when a test first asks for it and
// stopped when the program's tests end; each test takes a fresh database in it.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "PostgresServer.h"

namespace testsupport {

class SharedPostgres final : public ::testing::Environment {
public:
    // The program's server, started on first use; null with a message when it cannot start
    // (the message is kept, so every later test reports the same cause at once).
    static PostgresServer* Server(std::string* error);
    // A URL for a new, empty database on the shared server; empty with a message on failure.
    static std::string FreshDatabaseUrl(std::string* error);

    void TearDown() override;
};

} // namespace testsupport
