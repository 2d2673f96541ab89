// The server engine: PostgreSQL through libpq. Statements are prepared once per connection
// with `?` renumbered to `$n`; values travel as text except byte strings, which go as binary.
// Errors are sorted by SQLSTATE so the service knows a lost race from a lost server.
#include <charconv>
#include <map>

#include <libpq-fe.h>

#include "storage/Drivers.h"
#include "storage/PostgresqlSql.h"

namespace backend::db {
namespace {

using Cause = DatabaseError::Cause;

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// What a failed call's SQLSTATE (and the connection's state) mean to the service.
Cause CauseOf(std::string_view state, bool connectionLost)
{
    if (connectionLost) return Cause::Unavailable;
    if (state == "40001" || state == "40P01") return Cause::Retryable;
    if (state.starts_with("23")) return Cause::Constraint;
    // Connection failures, a server shutting down or starting up, too many connections, and a
    // server that became a read-only standby after a failover.
    if (state.starts_with("08") || state.starts_with("57P") || state == "53300" || state == "25006")
        return Cause::Unavailable;
    return Cause::Other;
}

class PostgresqlConnection;

class PostgresqlStatement final : public Statement {
public:
    PostgresqlStatement(PostgresqlConnection& connection, std::string name, int parameters)
        : connection_(connection)
        , name_(std::move(name))
        , values_(static_cast<std::size_t>(parameters))
        , lengths_(static_cast<std::size_t>(parameters), 0)
        , formats_(static_cast<std::size_t>(parameters), 0)
        , isNull_(static_cast<std::size_t>(parameters), true)
    {
    }

    void Bind(int index, std::int64_t value) override { Set(index, std::to_string(value), 0); }
    void Bind(int index, std::string_view text) override
    {
        // PostgreSQL text cannot hold a NUL character; storing a cut-off copy would be worse.
        if (text.find('\0') != std::string_view::npos)
            throw DatabaseError(Cause::Constraint, "a text value with a NUL character cannot be stored");
        Set(index, std::string(text), 0);
    }
    void BindBlob(int index, const unsigned char* bytes, std::size_t size) override
    {
        Set(index, std::string(reinterpret_cast<const char*>(bytes), size), 1);
    }
    void BindNull(int index) override
    {
        Slot(index);
        isNull_[static_cast<std::size_t>(index - 1)] = true;
    }

    bool Step() override;

    bool IsNull(int column) const override { return PQgetisnull(Row(column), row_, column) != 0; }
    std::int64_t Int(int column) const override
    {
        const PGresult* result = Row(column);
        const char* text = PQgetvalue(result, row_, column);
        const int length = PQgetlength(result, row_, column);
        std::int64_t value = 0;
        if (PQgetisnull(result, row_, column)) return 0;
        auto [end, ec] = std::from_chars(text, text + length, value);
        if (ec != std::errc() || end != text + length)
            throw DatabaseError(Cause::Other, "column " + std::to_string(column) + " is not a whole number");
        return value;
    }
    std::string Text(int column) const override
    {
        const PGresult* result = Row(column);
        return std::string(PQgetvalue(result, row_, column), static_cast<std::size_t>(PQgetlength(result, row_, column)));
    }
    std::vector<unsigned char> Blob(int column) const override
    {
        const PGresult* result = Row(column);
        if (PQgetisnull(result, row_, column)) return {};
        std::size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result, row_, column)), &size);
        if (!bytes) throw DatabaseError(Cause::Other, "column " + std::to_string(column) + " is not a byte string");
        std::vector<unsigned char> out(bytes, bytes + size);
        PQfreemem(bytes);
        return out;
    }
    int Changes() const override
    {
        if (!result_) return 0;
        int changes = 0;
        const char* text = PQcmdTuples(result_.get());
        std::from_chars(text, text + std::char_traits<char>::length(text), changes);
        return changes;
    }
    void Reset() override
    {
        result_.reset();
        row_ = -1;
        for (std::size_t i = 0; i < values_.size(); ++i) {
            values_[i].clear();
            isNull_[i] = true;
            formats_[i] = 0;
        }
    }

private:
    void Slot(int index) const
    {
        if (index < 1 || index > static_cast<int>(values_.size()))
            throw DatabaseError(Cause::Other, "parameter " + std::to_string(index) + " is out of range");
    }
    void Set(int index, std::string value, int format)
    {
        Slot(index);
        const auto i = static_cast<std::size_t>(index - 1);
        values_[i] = std::move(value);
        lengths_[i] = static_cast<int>(values_[i].size());
        formats_[i] = format;
        isNull_[i] = false;
    }
    const PGresult* Row(int column) const
    {
        if (!result_ || row_ < 0 || row_ >= PQntuples(result_.get()) || column < 0 || column >= PQnfields(result_.get()))
            throw DatabaseError(Cause::Other, "no such row or column " + std::to_string(column));
        return result_.get();
    }

    PostgresqlConnection& connection_;
    const std::string name_;
    std::vector<std::string> values_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    std::vector<bool> isNull_;
    Result result_;
    int row_ = -1;
};

class PostgresqlConnection final : public Connection {
public:
    PostgresqlConnection(const std::string& url, int connectTimeoutMs)
    {
        // Our defaults come first; whatever the URL says overrides them.
        const std::string timeout = std::to_string(std::max(2, (connectTimeoutMs + 999) / 1000));
        const char* keys[] = {"connect_timeout", "client_encoding", "application_name", "keepalives_idle",
                              "keepalives_interval", "keepalives_count", "dbname", nullptr};
        const char* values[] = {timeout.c_str(), "UTF8", "zephon-backend", "10", "5", "3", url.c_str(), nullptr};
        conn_ = PQconnectdbParams(keys, values, 1);
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
            PQfinish(conn_);
            conn_ = nullptr;
            throw DatabaseError(Cause::Unavailable, "cannot connect to the database: " + why);
        }
        // Notices ("relation already exists, skipping") are not the server's log lines to print.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    }
    ~PostgresqlConnection() override
    {
        statements_.clear();
        PQfinish(conn_);
    }

    void Execute(const char* sql) override { Check(Result(PQexec(conn_, sql)), "execute"); }
    Engine engine() const override { return Engine::Postgresql; }
    bool broken() const override { return broken_ || PQstatus(conn_) != CONNECTION_OK; }

    // Throws unless the result is a success; marks the connection broken when the link is gone.
    Result Check(Result result, std::string_view during)
    {
        const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
        const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        std::string message = result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        const bool lost = PQstatus(conn_) != CONNECTION_OK;
        const Cause cause = CauseOf(state ? state : "", lost);
        // After a failover this server may have become a standby, or be going away: start over
        // on a fresh connection rather than keep talking to it.
        if (cause == Cause::Unavailable) broken_ = true;
        throw DatabaseError(cause, "database " + std::string(during) + " failed: " + message);
    }

    PGconn* handle() { return conn_; }

protected:
    Statement& Cached(const char* sql) override
    {
        auto it = statements_.find(std::string_view(sql));
        if (it == statements_.end()) {
            const NumberedSql numbered = NumberPlaceholders(sql);
            std::string name = "z" + std::to_string(statements_.size() + 1);
            Check(Result(PQprepare(conn_, name.c_str(), numbered.text.c_str(), 0, nullptr)), "prepare");
            it = statements_.emplace(sql, std::make_unique<PostgresqlStatement>(*this, std::move(name), numbered.parameters)).first;
        }
        return *it->second;
    }
    void Begin(Transaction::Kind kind) override
    {
        Execute(kind == Transaction::Kind::Write ? "BEGIN ISOLATION LEVEL SERIALIZABLE"
                                                 : "BEGIN ISOLATION LEVEL REPEATABLE READ");
    }

private:
    PGconn* conn_ = nullptr;
    bool broken_ = false;
    std::map<std::string, std::unique_ptr<PostgresqlStatement>, std::less<>> statements_;

    friend class PostgresqlStatement;
};

bool PostgresqlStatement::Step()
{
    if (!result_) {
        std::vector<const char*> values(values_.size());
        for (std::size_t i = 0; i < values_.size(); ++i) values[i] = isNull_[i] ? nullptr : values_[i].c_str();
        result_ = connection_.Check(Result(PQexecPrepared(connection_.handle(), name_.c_str(), static_cast<int>(values.size()),
                                                          values.data(), lengths_.data(), formats_.data(), 0)),
                                    "step");
        row_ = 0;
    } else {
        ++row_;
    }
    return row_ < PQntuples(result_.get());
}

} // namespace

std::unique_ptr<Connection> OpenPostgresql(const std::string& url, int connectTimeoutMs)
{
    return std::make_unique<PostgresqlConnection>(url, connectTimeoutMs);
}

} // namespace backend::db
