// The shared server's life: lazily started, registered with the test program, stopped at its end.
#include "SharedPostgres.h"

#include <memory>
#include <mutex>
#include <unistd.h>

namespace testsupport {
namespace {

std::mutex gMutex;
std::unique_ptr<PostgresServer> gServer;
std::string gFailure;
bool gTried = false;
int gDatabases = 0;

// Registered with the test program by merely linking this file.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new SharedPostgres());

} // namespace

PostgresServer* SharedPostgres::Server(std::string* error)
{
    std::lock_guard lock(gMutex);
    if (!gTried) {
        gTried = true;
        gServer = PostgresServer::Start(&gFailure);
    }
    if (!gServer && error) *error = gFailure;
    return gServer.get();
}

std::string SharedPostgres::FreshDatabaseUrl(std::string* error)
{
    PostgresServer* server = Server(error);
    if (!server) return {};
    std::string name;
    {
        std::lock_guard lock(gMutex);
        name = "test_" + std::to_string(::getpid()) + "_" + std::to_string(++gDatabases);
    }
    if (!server->CreateDatabase(name, error)) return {};
    return server->Url(name);
}

void SharedPostgres::TearDown()
{
    std::lock_guard lock(gMutex);
    gServer.reset();
}

} // namespace testsupport
