// The service's storage: connections with cached prepared statements, a pool of them, and
// scoped transactions, over either engine (SQLite embedded, PostgreSQL for servers). SQL is
// written once with `?` placeholders; each driver adapts it. Failures throw DatabaseError,
// which the service turns into an error answer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace backend::db {

enum class Engine { Sqlite, Postgresql };

// Where the data lives: an SQLite file (or ":memory:") or a PostgreSQL connection URL.
struct DatabaseTarget {
    Engine engine = Engine::Sqlite;
    std::string location;
};

// "postgresql://..." (or "postgres://...") selects PostgreSQL and is handed to libpq as it is;
// "sqlite:PATH" or a plain path selects SQLite. Nullopt with a message for an empty URL or an
// unknown scheme.
std::optional<DatabaseTarget> ParseDatabaseUrl(std::string_view url, std::string* error);

class DatabaseError final : public std::runtime_error {
public:
    enum class Cause {
        Other,
        // Another transaction won a race (SQLite busy, serialization failure, deadlock): running
        // the whole operation again may succeed.
        Retryable,
        // The database cannot be reached (refused, lost, shutting down, no free connection).
        Unavailable,
        // A CHECK, UNIQUE or foreign key rule refused the change.
        Constraint,
    };
    DatabaseError(Cause cause, const std::string& what)
        : std::runtime_error(what)
        , cause_(cause)
    {
    }
    Cause cause() const { return cause_; }
    // The database server itself refused the statement (it named its reason), as against a
    // failure on the way to it or back.
    bool refusedByServer() const { return refusedByServer_; }
    void MarkRefusedByServer() { refusedByServer_ = true; }
    bool retryable() const { return cause_ == Cause::Retryable; }
    bool unavailable() const { return cause_ == Cause::Unavailable; }
    bool constraint() const { return cause_ == Cause::Constraint; }

private:
    Cause cause_;
    bool refusedByServer_ = false;
};

// A driver's prepared statement; Query is how the service uses it. Columns and parameters
// count from 1 for binding (as in SQL) and from 0 for reading.
class Statement {
public:
    virtual ~Statement() = default;
    virtual void Bind(int index, std::int64_t value) = 0;
    virtual void Bind(int index, std::string_view text) = 0;
    virtual void BindBlob(int index, const unsigned char* bytes, std::size_t size) = 0;
    virtual void BindNull(int index) = 0;
    // A floating-point number (a rating); named apart so that whole numbers never bind as one.
    virtual void BindReal(int index, double value) = 0;
    virtual bool Step() = 0;
    // Runs a statement whose rows nobody reads. Inside a transaction a driver may send it without
    // waiting for its answer; a failure then surfaces at the next Step, Changes or Commit.
    virtual void Run()
    {
        while (Step()) {
        }
    }
    virtual bool IsNull(int column) const = 0;
    virtual std::int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual double Real(int column) const = 0;
    virtual std::vector<unsigned char> Blob(int column) const = 0;
    // The columns of the rows, by the names the SELECT gives them (a column's own name, or its
    // alias), while a row is available.
    virtual int ColumnCount() const = 0;
    virtual std::string_view ColumnName(int column) const = 0;
    virtual int Changes() const = 0;
    // Forgets the bindings and any result, ready for the next use.
    virtual void Reset() = 0;
};

// A prepared statement in use; resets itself and its bindings when the scope ends.
class Query {
public:
    explicit Query(Statement& statement)
        : statement_(statement)
    {
    }
    ~Query() { statement_.Reset(); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(int index, std::int64_t value)
    {
        statement_.Bind(index, value);
        return *this;
    }
    Query& Bind(int index, std::string_view text)
    {
        statement_.Bind(index, text);
        return *this;
    }
    Query& BindBlob(int index, const std::vector<unsigned char>& bytes)
    {
        statement_.BindBlob(index, bytes.data(), bytes.size());
        return *this;
    }
    Query& BindNull(int index)
    {
        statement_.BindNull(index);
        return *this;
    }
    Query& BindReal(int index, double value)
    {
        statement_.BindReal(index, value);
        return *this;
    }
    // True while a row is available; false when done.
    bool Step() { return statement_.Step(); }
    // Runs a statement that returns no rows (see Statement::Run for when its failure shows).
    void Run() { statement_.Run(); }
    bool IsNull(int column) const { return statement_.IsNull(column); }
    std::int64_t Int(int column) const { return statement_.Int(column); }
    std::string Text(int column) const { return statement_.Text(column); }
    double Real(int column) const { return statement_.Real(column); }
    std::vector<unsigned char> Blob(int column) const { return statement_.Blob(column); }
    // The same by the column's name in the SELECT, which reads as what it is and stays right when
    // the list of columns changes. A name the row does not have is a fault of the statement: it
    // throws std::logic_error naming it.
    bool IsNull(std::string_view column) const { return statement_.IsNull(Column(column)); }
    std::int64_t Int(std::string_view column) const { return statement_.Int(Column(column)); }
    std::string Text(std::string_view column) const { return statement_.Text(Column(column)); }
    std::vector<unsigned char> Blob(std::string_view column) const { return statement_.Blob(Column(column)); }
    // Rows changed by the statement once it has run.
    int Changes() const { return statement_.Changes(); }

private:
    int Column(std::string_view name) const;

    Statement& statement_;
};

class Connection;

// A write transaction serialises against every other writer (SQLite: BEGIN IMMEDIATE;
// PostgreSQL: SERIALIZABLE, which may fail with a retryable error instead of waiting).
// A read transaction sees one consistent snapshot. Rolls back unless committed. Statements run
// inside may answer late (Statement::Run): Commit throws the first failure of any of them.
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

class Connection {
public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The statement for this SQL text, prepared once per connection. SQL texts are constants;
    // every outside value goes in through Bind.
    Query Prepare(const char* sql) { return Query(Cached(sql)); }
    // Runs SQL text without parameters (one or several statements).
    virtual void Execute(const char* sql) = 0;
    virtual Engine engine() const = 0;
    // True once the link to the server is lost; the pool then drops the connection.
    virtual bool broken() const { return false; }
    // Whether a connection that sat idle can still be used: false when the server ended the link
    // meanwhile (a restart says so on the socket). Looks without asking the server, so it never
    // waits; a link that died in silence is found by its first statement instead.
    virtual bool StillOpen() { return !broken(); }
    // Waits up to timeoutMs for notifications on the channels this session listens to (LISTEN)
    // and answers their payloads, none when the time passed quietly. Throws DatabaseError when
    // the link is lost or the engine has no notifications (SQLite).
    virtual std::vector<std::string> AwaitNotifications(int timeoutMs);

protected:
    Connection() = default;
    virtual Statement& Cached(const char* sql) = 0;
    virtual void Begin(Transaction::Kind kind) = 0;

    friend class Transaction;
};

// Opens a connection to the target; throws DatabaseError when it cannot. busyTimeoutMs bounds
// how long SQLite waits for another writer and how long PostgreSQL waits to connect;
// statementTimeoutMs, when above 0, how long a PostgreSQL statement may run and (a second more)
// how long the connection waits for any answer before it counts the server as lost.
std::unique_ptr<Connection> OpenConnection(const DatabaseTarget& target, int busyTimeoutMs, int statementTimeoutMs = 0);

// Hands each call a connection of its own; an in-memory database has just one, shared in turn.
// A caller waits at most the busy timeout for a free connection, then gets an Unavailable error.
class ConnectionPool {
public:
    ConnectionPool(DatabaseTarget target, int busyTimeoutMs, int maxConnections, int statementTimeoutMs = 0);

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
    // A connection of its own, outside the pool, for a probe that must not trust a pooled one;
    // the shared connection of an in-memory database when there is no other.
    std::unique_ptr<Connection> OpenUnpooled(int connectTimeoutMs, int statementTimeoutMs) const;
    bool sharesOneConnection() const { return target_.engine == Engine::Sqlite && target_.location == ":memory:"; }

    struct Usage {
        int open = 0;   // connections made and not dropped
        int inUse = 0;  // of them, leased right now
        int max = 0;
    };
    Usage usage() const;
    Engine engine() const { return target_.engine; }

private:
    void Release(std::unique_ptr<Connection> connection);

    const DatabaseTarget target_;
    const int busyTimeoutMs_;
    const int statementTimeoutMs_;
    const int maxConnections_;
    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    int open_ = 0;
};

} // namespace backend::db
