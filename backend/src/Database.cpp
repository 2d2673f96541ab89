// The engine-neutral half of the storage: URLs, transactions and the connection pool.
#include "Database.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "storage/Drivers.h"

namespace backend::db {

// Turns a database URL into a target, opens a connection for its engine, and lends connections out
// through a pool. OpenConnection calls the SQLite driver directly, but reaches PostgreSQL through
// a function pointer that must be installed first. Acquire hands out an idle connection or opens
// one, and the Lease's destructor gives it back through Release. The mutex guards the idle list
// and open_, which counts idle, leased and still-opening connections together. A Transaction
// begins in its constructor and rolls back in its destructor unless Commit succeeded.
std::optional<DatabaseTarget> ParseDatabaseUrl(std::string_view url, std::string* error)
{
    auto fail = [&](std::string why) -> std::optional<DatabaseTarget> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (url.empty()) return fail("the database URL is empty");
    if (url.starts_with("postgresql://") || url.starts_with("postgres://"))
        return DatabaseTarget{Engine::Postgresql, std::string(url)};
    if (url.starts_with("sqlite:")) {
        std::string_view path = url.substr(7);
        if (path.starts_with("//")) path.remove_prefix(2);
        if (path.empty()) return fail("the database URL " + std::string(url) + " names no file");
        return DatabaseTarget{Engine::Sqlite, std::string(path)};
    }
    // A scheme other than ours ("mysql://...") is a mistake, not a file name.
    if (const auto colon = url.find("://"); colon != std::string_view::npos)
        return fail("the database URL " + std::string(url) + " names an unknown engine; use postgresql:// or a file path");
    return DatabaseTarget{Engine::Sqlite, std::string(url)};
}

std::vector<std::string> Connection::AwaitNotifications(int)
{
    throw DatabaseError(DatabaseError::Cause::Other, "this database engine sends no notifications");
}

namespace {
// Constant-initialised, so the driver's own static initialisation may set it in any order.
constinit DriverOpener g_openPostgresql = nullptr;
} // namespace

bool InstallPostgresqlDriver(DriverOpener open)
{
    g_openPostgresql = open;
    return true;
}

std::unique_ptr<Connection> OpenConnection(const DatabaseTarget& target, int busyTimeoutMs, int statementTimeoutMs)
{
    switch (target.engine) {
    case Engine::Sqlite:
        return OpenSqlite(target.location, busyTimeoutMs);
    case Engine::Postgresql:
        if (!g_openPostgresql)
            throw DatabaseError(DatabaseError::Cause::Other, "this program is built without the PostgreSQL driver");
        return g_openPostgresql(target.location, busyTimeoutMs, statementTimeoutMs);
    }
    throw DatabaseError(DatabaseError::Cause::Other, "unknown database engine");
}

// Compares the names in order, so the first of two equal names wins. The logic_error is not a
// DatabaseError, so handlers for storage failures do not catch it.
int Query::Column(std::string_view name) const
{
    for (int i = 0, n = statement_.ColumnCount(); i < n; ++i)
        if (statement_.ColumnName(i) == name) return i;
    throw std::logic_error("the statement's rows have no column " + std::string(name));
}

Transaction::Transaction(Connection& connection, Kind kind)
    : connection_(connection)
{
    // If Begin throws, the object was never constructed, so its destructor sends no ROLLBACK.
    connection_.Begin(kind);
}

Transaction::~Transaction()
{
    if (!open_ || connection_.broken()) return;
    try {
        connection_.Execute("ROLLBACK");
    } catch (const DatabaseError&) {
        // A failed statement may already have ended the transaction.
    }
}

void Transaction::Commit()
{
    connection_.Execute("COMMIT");
    // Cleared only after COMMIT returns: when it throws, the destructor still tries to roll back.
    open_ = false;
}

// Each plain ":memory:" connection would be a separate SQLite database, hence the limit of one;
// otherwise a limit of 0 or less becomes 1. The limit reads target_, not the parameter, which has
// been moved from by then.
ConnectionPool::ConnectionPool(DatabaseTarget target, int busyTimeoutMs, int maxConnections, int statementTimeoutMs)
    : target_(std::move(target))
    , busyTimeoutMs_(busyTimeoutMs)
    , statementTimeoutMs_(statementTimeoutMs)
    , maxConnections_(target_.engine == Engine::Sqlite && target_.location == ":memory:" ? 1 : std::max(1, maxConnections))
{
}

ConnectionPool::Lease::Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
    : pool_(pool)
    , connection_(std::move(connection))
{
}

ConnectionPool::Lease::~Lease() { pool_.Release(std::move(connection_)); }

ConnectionPool::Lease ConnectionPool::Acquire()
{
    std::unique_lock lock(mutex_);
    const bool free = available_.wait_for(lock, std::chrono::milliseconds(busyTimeoutMs_),
                                          [&] { return !idle_.empty() || open_ < maxConnections_; });
    if (!free)
        throw DatabaseError(DatabaseError::Cause::Unavailable,
                            "no database connection became free within " + std::to_string(busyTimeoutMs_) + " ms");
    // An idle connection whose server ended it meanwhile (a database restart) is dropped here,
    // not handed to a call that would then fail for it.
    while (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        if (connection->StillOpen()) return Lease(*this, std::move(connection));
        --open_;
    }
    // Here idle_ is empty and open_ is below the limit: with a limit of 2, both open and one idle
    // but dead, the loop lowered open_ to 1. Counting the new connection before unlocking keeps
    // other callers within the limit while this one connects without holding the mutex.
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, OpenConnection(target_, busyTimeoutMs_, statementTimeoutMs_));
    } catch (...) {
        lock.lock();
        --open_;
        // The reserved place is free again, so one waiter may try to open a connection.
        available_.notify_one();
        throw;
    }
}

std::unique_ptr<Connection> ConnectionPool::OpenUnpooled(int connectTimeoutMs, int statementTimeoutMs) const
{
    return OpenConnection(target_, connectTimeoutMs, statementTimeoutMs);
}

ConnectionPool::Usage ConnectionPool::usage() const
{
    std::lock_guard lock(mutex_);
    return Usage{open_, open_ - static_cast<int>(idle_.size()), maxConnections_};
}

void ConnectionPool::Release(std::unique_ptr<Connection> connection)
{
    {
        std::lock_guard lock(mutex_);
        // A connection whose server went away is dropped; the next caller opens a fresh one.
        if (connection && !connection->broken()) idle_.push_back(std::move(connection));
        else --open_;
    }
    // Needed after a drop as well as a return, since a waiter can use either an idle connection or
    // a free place.
    available_.notify_one();
}

} // namespace backend::db
