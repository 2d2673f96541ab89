// The embedded engine: SQLite with WAL, a busy timeout and foreign keys on every connection.
#include <map>

#include <sqlite3.h>

#include "storage/Drivers.h"

namespace backend::db {
namespace {

// Runs SQL on a single SQLite handle and turns failed result codes into DatabaseError. The
// connection opens and configures the handle, then compiles each SQL text once and keeps the
// statement for reuse; its statements borrow the handle for error texts and change counts, so they
// must go before it does. Failures pass through Fail to CauseOf, which keeps only the low byte:
// SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY, and so counts as retryable.
DatabaseError::Cause CauseOf(int code)
{
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseError::Cause::Retryable;
    case SQLITE_CONSTRAINT:
        return DatabaseError::Cause::Constraint;
    case SQLITE_CANTOPEN:
        return DatabaseError::Cause::Unavailable;
    default:
        return DatabaseError::Cause::Other;
    }
}

// The message comes from the handle's latest error, so call this before anything else uses the
// handle.
[[noreturn]] void Fail(sqlite3* db, int code, std::string_view during)
{
    throw DatabaseError(CauseOf(code), std::string("database ") + std::string(during) + " failed: " + sqlite3_errmsg(db));
}

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt)
        : db_(db)
        , stmt_(stmt)
    {
    }
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    // Parameter indexes start at 1, while the column indexes of the readers below start at 0.
    void Bind(int index, std::int64_t value) override { Check(sqlite3_bind_int64(stmt_, index, value)); }
    void Bind(int index, std::string_view text) override
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go once this
        // returns.
        Check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    void BindBlob(int index, const unsigned char* bytes, std::size_t size) override
    {
        // A zero-length blob is still a blob, not NULL.
        static const unsigned char kEmpty = 0;
        // SQLite binds NULL for a null pointer whatever the size, hence the address of a real
        // byte.
        Check(sqlite3_bind_blob64(stmt_, index, size ? bytes : &kEmpty, size, SQLITE_TRANSIENT));
    }
    void BindNull(int index) override { Check(sqlite3_bind_null(stmt_, index)); }
    void BindReal(int index, double value) override { Check(sqlite3_bind_double(stmt_, index, value)); }

    bool Step() override
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, rc, "step");
    }

    bool IsNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::int64_t Int(int column) const override { return sqlite3_column_int64(stmt_, column); }
    double Real(int column) const override { return sqlite3_column_double(stmt_, column); }
    std::string Text(int column) const override
    {
        // Fetch the text before its size: the call may convert the value, and the byte count then
        // fits the result. An integer 42 reads as "42", 2 bytes.
        const auto* text = sqlite3_column_text(stmt_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    std::vector<unsigned char> Blob(int column) const override
    {
        // SQLite returns a null pointer for an empty blob as well as for NULL; only IsNull tells
        // them apart.
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
        return bytes ? std::vector<unsigned char>(bytes, bytes + sqlite3_column_bytes(stmt_, column))
                     : std::vector<unsigned char>();
    }
    int ColumnCount() const override { return sqlite3_column_count(stmt_); }
    std::string_view ColumnName(int column) const override
    {
        const char* name = sqlite3_column_name(stmt_, column);
        return name ? std::string_view(name) : std::string_view();
    }
    // Counts for the whole connection, so read it before another statement writes.
    int Changes() const override { return sqlite3_changes(db_); }
    void Reset() override
    {
        sqlite3_reset(stmt_);
        // A reset alone keeps the old bindings, which would leak into the next use.
        sqlite3_clear_bindings(stmt_);
    }

private:
    void Check(int rc) const
    {
        if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class SqliteConnection final : public Connection {
public:
    SqliteConnection(const std::string& path, int busyTimeoutMs)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            std::string what = "cannot open the database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
            // A failed open can still leave a handle that needs closing; its message had to be
            // copied first.
            sqlite3_close(db_);
            throw DatabaseError(CauseOf(rc), what);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        try {
            if (path != ":memory:") Execute("PRAGMA journal_mode=WAL");
            Execute("PRAGMA foreign_keys=ON");
        } catch (...) {
            // The destructor doesn't run when a constructor throws.
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteConnection() override
    {
        // sqlite3_close refuses while statements remain, and members would be destroyed only after
        // this body.
        statements_.clear();
        sqlite3_close(db_);
    }

    void Execute(const char* sql) override
    {
        if (int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) Fail(db_, rc, "execute");
    }
    Engine engine() const override { return Engine::Sqlite; }

protected:
    // The same text yields the same statement, so two uses of it can't overlap.
    Statement& Cached(const char* sql) override
    {
        auto it = statements_.find(std::string_view(sql));
        if (it == statements_.end()) {
            sqlite3_stmt* stmt = nullptr;
            if (int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr); rc != SQLITE_OK)
                Fail(db_, rc, "prepare");
            it = statements_.emplace(sql, std::make_unique<SqliteStatement>(db_, stmt)).first;
        }
        return *it->second;
    }
    // IMMEDIATE takes the write lock up front, rather than failing at a later write after reads.
    void Begin(Transaction::Kind kind) override { Execute(kind == Transaction::Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN"); }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> statements_;
};

} // namespace

std::unique_ptr<Connection> OpenSqlite(const std::string& path, int busyTimeoutMs)
{
    return std::make_unique<SqliteConnection>(path, busyTimeoutMs);
}

} // namespace backend::db
