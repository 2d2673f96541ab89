// SQLite connections with cached prepared statements, a pool of them, and scoped transactions.
// Failures throw DatabaseError, which the service turns into an error answer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace backend::db {

class DatabaseError final : public std::runtime_error {
public:
    DatabaseError(int code, const std::string& what)
        : std::runtime_error(what)
        , code_(code)
    {
    }
    int code() const { return code_; }
    // Another writer held the database for longer than the busy timeout.
    bool busy() const;
    // A CHECK or UNIQUE rule refused the change.
    bool constraint() const;

private:
    int code_;
};

class Connection;

// A prepared statement in use; resets itself and its bindings when the scope ends.
class Query {
public:
    Query(Connection& connection, sqlite3_stmt* stmt);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, std::int64_t value);
    Query& Bind(int index, std::string_view text);
    Query& BindBlob(int index, const std::vector<unsigned char>& bytes);
    // True while a row is available; false when done.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    int Changes() const;

private:
    Connection& connection_;
    sqlite3_stmt* stmt_;
};

class Connection {
public:
    Connection(const std::string& path, int busyTimeoutMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The statement for this SQL text, prepared once per connection. SQL texts are constants;
    // every outside value goes in through Bind.
    Query Prepare(const char* sql);
    void Execute(const char* sql);
    [[noreturn]] void Fail(int code, std::string_view during) const;

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

// BEGIN IMMEDIATE (writers) or BEGIN (readers); rolls back unless committed.
class Transaction {
public:
    enum class Kind { Read, Write };
    Transaction(Connection& connection, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Connection& connection_;
    bool open_ = true;
};

// Hands each call a connection of its own; an in-memory database has just one, shared in turn.
class ConnectionPool {
public:
    ConnectionPool(std::string path, int busyTimeoutMs, int maxConnections);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() { return *connection_; }
        Connection* operator->() { return connection_.get(); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
    };

    Lease Acquire();

private:
    void Release(std::unique_ptr<Connection> connection);

    std::string path_;
    int busyTimeoutMs_;
    int maxConnections_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_ = 0;
};

} // namespace backend::db
