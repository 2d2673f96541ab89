// SQLite behind the service: WAL, a busy timeout and foreign keys on every connection.
#include "Database.h"

#include <sqlite3.h>

namespace backend::db {

bool DatabaseError::busy() const { return (code_ & 0xFF) == SQLITE_BUSY || (code_ & 0xFF) == SQLITE_LOCKED; }
bool DatabaseError::constraint() const { return (code_ & 0xFF) == SQLITE_CONSTRAINT; }

Query::Query(Connection& connection, sqlite3_stmt* stmt)
    : connection_(connection)
    , stmt_(stmt)
{
}

Query::~Query()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Query& Query::Bind(int index, std::int64_t value)
{
    if (int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) connection_.Fail(rc, "bind");
    return *this;
}

Query& Query::Bind(int index, std::string_view text)
{
    if (int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK)
        connection_.Fail(rc, "bind");
    return *this;
}

Query& Query::BindBlob(int index, const std::vector<unsigned char>& bytes)
{
    if (int rc = sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT); rc != SQLITE_OK)
        connection_.Fail(rc, "bind");
    return *this;
}

bool Query::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    connection_.Fail(rc, "step");
}

void Query::Run()
{
    while (Step()) {
    }
}

std::int64_t Query::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Query::Text(int column) const
{
    const auto* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

int Query::Changes() const { return sqlite3_changes(sqlite3_db_handle(stmt_)); }

Connection::Connection(const std::string& path, int busyTimeoutMs)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string what = "cannot open the database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError(rc, what);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    try {
        if (path != ":memory:") Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA foreign_keys=ON");
    } catch (...) {
        sqlite3_close(db_);
        throw;
    }
}

Connection::~Connection()
{
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close(db_);
}

Query Connection::Prepare(const char* sql)
{
    auto it = statements_.find(std::string_view(sql));
    if (it == statements_.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr); rc != SQLITE_OK)
            Fail(rc, "prepare");
        it = statements_.emplace(sql, stmt).first;
    }
    return Query(*this, it->second);
}

void Connection::Execute(const char* sql)
{
    if (int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) Fail(rc, "execute");
}

void Connection::Fail(int code, std::string_view during) const
{
    throw DatabaseError(code, std::string("database ") + std::string(during) + " failed: " + sqlite3_errmsg(db_));
}

Transaction::Transaction(Connection& connection, Kind kind)
    : connection_(connection)
{
    connection_.Execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction()
{
    if (!open_) return;
    try {
        connection_.Execute("ROLLBACK");
    } catch (const DatabaseError&) {
        // A failed statement may already have ended the transaction.
    }
}

void Transaction::Commit()
{
    connection_.Execute("COMMIT");
    open_ = false;
}

ConnectionPool::ConnectionPool(std::string path, int busyTimeoutMs, int maxConnections)
    : path_(std::move(path))
    , busyTimeoutMs_(busyTimeoutMs)
    , maxConnections_(path_ == ":memory:" ? 1 : std::max(1, maxConnections))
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
    available_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<Connection>(path_, busyTimeoutMs_));
    } catch (...) {
        lock.lock();
        --open_;
        available_.notify_one();
        throw;
    }
}

void ConnectionPool::Release(std::unique_ptr<Connection> connection)
{
    {
        std::lock_guard lock(mutex_);
        if (connection) idle_.push_back(std::move(connection));
        else --open_;
    }
    available_.notify_one();
}

} // namespace backend::db
