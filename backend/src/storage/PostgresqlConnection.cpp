// The server engine: PostgreSQL through libpq. Statements are prepared once per connection
// with `?` renumbered to `$n`; values travel as text except byte strings, which go as binary.
// Errors are sorted by SQLSTATE so the service knows a lost race from a lost server.
//
// Inside a transaction the connection is in libpq's pipeline mode: BEGIN and every statement run
// for its effect alone go out without waiting, and the server answers them all at the next
// statement whose rows are read, or at COMMIT. An operation then costs a round trip per read
// rather than one per statement. The first failure among them is thrown there; since they all
// belong to one transaction, which that failure ends, nothing of it is kept either way.
#include <cerrno>
#include <charconv>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <unordered_map>

#include <libpq-fe.h>
#include <poll.h>

#include "storage/Drivers.h"
#include "storage/PostgresqlSql.h"

namespace backend::db {
namespace {

using Cause = DatabaseError::Cause;

// Settings of every session the service opens (see PostgresqlConnection).
constexpr const char* kSessionOptions = "-c enable_seqscan=off";
// How much longer than a statement may run the connection waits for the server's answer, so a
// server that is alive reports its own timeout first.
constexpr int kAnswerMarginMs = 1000;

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
    void BindReal(int index, double value) override
    {
        // The shortest text that reads back as the same double.
        char text[32];
        auto [end, ec] = std::to_chars(text, text + sizeof text, value);
        if (ec != std::errc()) throw DatabaseError(Cause::Other, "a number could not be written as text");
        Set(index, std::string(text, end), 0);
    }

    bool Step() override;
    void Run() override;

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
    double Real(int column) const override
    {
        const PGresult* result = Row(column);
        if (PQgetisnull(result, row_, column)) return 0;
        const char* text = PQgetvalue(result, row_, column);
        const int length = PQgetlength(result, row_, column);
        double value = 0;
        auto [end, ec] = std::from_chars(text, text + length, value);
        if (ec != std::errc() || end != text + length)
            throw DatabaseError(Cause::Other, "column " + std::to_string(column) + " is not a number");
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
    int ColumnCount() const override { return result_ ? PQnfields(result_.get()) : 0; }
    std::string_view ColumnName(int column) const override
    {
        const char* name = result_ ? PQfname(result_.get(), column) : nullptr;
        return name ? std::string_view(name) : std::string_view();
    }
    int Changes() const override
    {
        Settle();
        if (!result_) return 0;
        int changes = 0;
        const char* text = PQcmdTuples(result_.get());
        std::from_chars(text, text + std::char_traits<char>::length(text), changes);
        return changes;
    }
    void Reset() override;
    // The answer to this statement's last run, when it arrives.
    void Answer(Result result)
    {
        result_ = std::move(result);
        row_ = -1; // before the first row: Step moves onto it
    }

private:
    friend class PostgresqlConnection;
    void Send();
    void Settle() const;
    void ClearValues()
    {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            values_[i].clear();
            isNull_[i] = true;
            formats_[i] = 0;
        }
    }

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
    // Sent in a pipeline, its answer not read yet.
    bool awaited_ = false;
};

class PostgresqlConnection final : public Connection {
public:
    PostgresqlConnection(const std::string& url, int connectTimeoutMs, int statementTimeoutMs)
        : answerTimeoutMs_(statementTimeoutMs > 0 ? statementTimeoutMs + kAnswerMarginMs : 0)
    {
        // Our defaults come first; whatever the URL says overrides them. A serializable
        // transaction that scans a whole table holds a lock on all of it, so every writer of that
        // table conflicts with it and one of them must run again: the service's statements all
        // have an index to go by, and a plan made while a table was nearly empty must still use it.
        const std::string timeout = std::to_string(std::max(2, (connectTimeoutMs + 999) / 1000));
        const std::string options = std::string(kSessionOptions)
            + (statementTimeoutMs > 0 ? " -c statement_timeout=" + std::to_string(statementTimeoutMs) : std::string());
        const char* keys[] = {"connect_timeout", "client_encoding", "application_name", "keepalives_idle",
                              "keepalives_interval", "keepalives_count", "options", "dbname", nullptr};
        const char* values[] = {timeout.c_str(), "UTF8", "zephon-backend", "10", "5", "3", options.c_str(), url.c_str(),
                                nullptr};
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

    void Execute(const char* sql) override
    {
        if (pipelined_) {
            const std::string_view text(sql);
            if (text == "COMMIT") return Commit();
            // Anything else (a rollback, a schema step of several statements) runs the plain way,
            // once the statements before it have answered; a rollback does not care how.
            auto failure = LeavePipeline();
            if (failure && text != "ROLLBACK") throw *failure;
        }
        if (std::string_view(sql) == "COMMIT") {
            try {
                Check(Exec(sql), "commit");
            } catch (const DatabaseError& failure) {
                throw OutcomeUnknownUnlessRefused(failure);
            }
            return;
        }
        Check(Exec(sql), "execute");
    }
    Engine engine() const override { return Engine::Postgresql; }
    bool broken() const override { return broken_ || PQstatus(conn_) != CONNECTION_OK; }
    bool StillOpen() override
    {
        if (broken()) return false;
        // Nothing is due from an idle session; anything waiting on its socket is the server
        // ending it (a restart's farewell and close), which libpq then reads as a lost link.
        // One read takes the farewell, the next finds the close; a few reads are enough.
        for (int read = 0; read < 4 && !broken(); ++read) {
            pollfd socket{PQsocket(conn_), POLLIN, 0};
            if (socket.fd < 0 || ::poll(&socket, 1, 0) <= 0) break;
            if (PQconsumeInput(conn_) != 1) broken_ = true;
        }
        return !broken();
    }

    std::vector<std::string> AwaitNotifications(int timeoutMs) override
    {
        std::vector<std::string> payloads;
        auto take = [&] {
            while (PGnotify* note = PQnotifies(conn_)) {
                payloads.emplace_back(note->extra ? note->extra : "");
                PQfreemem(note);
            }
        };
        take();
        if (!payloads.empty()) return payloads;
        if (broken()) throw DatabaseError(Cause::Unavailable, "database notifications failed: the link is lost");
        pollfd socket{PQsocket(conn_), POLLIN, 0};
        const int ready = socket.fd < 0 ? -1 : ::poll(&socket, 1, timeoutMs);
        if (ready < 0 && errno != EINTR) broken_ = true;
        if (ready > 0 && PQconsumeInput(conn_) != 1) broken_ = true;
        if (broken()) throw DatabaseError(Cause::Unavailable, "database notifications failed: the link is lost");
        take();
        return payloads;
    }

    // Throws unless the result is a success; marks the connection broken when the link is gone.
    Result Check(Result result, std::string_view during)
    {
        if (Succeeded(result)) return result;
        throw Failure(result, during);
    }

    PGconn* handle() { return conn_; }

    // The next result of what was sent, waiting for it at most the answer deadline. A server
    // silent for that long (frozen, or cut off without a word) counts as lost: the connection is
    // marked broken and null comes back, as at the end of the results.
    Result NextResult()
    {
        if (answerTimeoutMs_ > 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerTimeoutMs_);
            while (PQisBusy(conn_)) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    broken_ = true;
                    silent_ = true;
                    return nullptr;
                }
                pollfd socket{PQsocket(conn_), POLLIN, 0};
                const int ready = ::poll(&socket, 1, static_cast<int>(left.count()));
                if (ready < 0 && errno == EINTR) continue;
                // A failed read leaves libpq's own account of it for PQgetResult to give.
                if (ready < 0 || (ready > 0 && PQconsumeInput(conn_) != 1)) break;
            }
        }
        return Result(PQgetResult(conn_));
    }
    // The answer to the one query just sent, as PQexec would give it: its first failure, else its
    // last result; null when the server went silent.
    Result AnswerToSent()
    {
        Result last;
        Result failed;
        while (Result result = NextResult()) {
            if (!Succeeded(result)) {
                if (!failed) failed = std::move(result);
            } else {
                last = std::move(result);
            }
        }
        if (silent_) return nullptr;
        return failed ? std::move(failed) : std::move(last);
    }
    Result Exec(const char* sql) { return PQsendQuery(conn_, sql) == 1 ? AnswerToSent() : nullptr; }
    bool pipelined() const { return pipelined_; }

    // Queues the answer of a statement just sent in the pipeline; null owner for one nobody reads.
    void Expect(PostgresqlStatement* owner, std::string_view during)
    {
        pending_.push_back(Pending{owner, during});
        if (owner) owner->awaited_ = true;
    }
    // Its owner no longer wants the answer (the statement is being reused or reset).
    void Forget(PostgresqlStatement* owner)
    {
        for (auto& p : pending_)
            if (p.owner == owner) p.owner = nullptr;
        owner->awaited_ = false;
    }

    // Asks for every answer sent for and reads them; throws the first failure among them.
    void Settle()
    {
        if (auto failure = Collect()) throw *failure;
    }

protected:
    Statement& Cached(const char* sql) override
    {
        // The address is a shortcut, and the text confirms it: a buffer may hold another text later.
        if (auto known = byAddress_.find(sql); known != byAddress_.end() && *known->second.text == sql)
            return *known->second.statement;
        auto it = statements_.find(std::string_view(sql));
        if (it == statements_.end()) {
            const NumberedSql numbered = NumberPlaceholders(sql);
            std::string name = "z";
            name += std::to_string(statements_.size() + 1);
            if (pipelined_) {
                // Waited for, so that a statement the server refused is never kept as prepared.
                if (PQsendPrepare(conn_, name.c_str(), numbered.text.c_str(), 0, nullptr) != 1) throw Failure(nullptr, "prepare");
                Expect(nullptr, "prepare");
                Settle();
            } else {
                Check(PQsendPrepare(conn_, name.c_str(), numbered.text.c_str(), 0, nullptr) == 1 ? AnswerToSent() : nullptr,
                      "prepare");
            }
            it = statements_.emplace(sql, std::make_unique<PostgresqlStatement>(*this, std::move(name), numbered.parameters)).first;
        }
        // Texts put together at run time come at ever new addresses; the shortcut stays small.
        if (byAddress_.size() >= kMostAddresses) byAddress_.clear();
        byAddress_.insert_or_assign(sql, Known{&it->first, it->second.get()});
        return *it->second;
    }
    void Begin(Transaction::Kind kind) override
    {
        const char* begin = kind == Transaction::Kind::Write ? "BEGIN ISOLATION LEVEL SERIALIZABLE"
                                                             : "BEGIN ISOLATION LEVEL REPEATABLE READ";
        if (PQenterPipelineMode(conn_) != 1) return Execute(begin);
        pipelined_ = true;
        if (PQsendQueryParams(conn_, begin, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1) {
            auto failure = LeavePipeline();
            throw failure ? *failure : Failure(nullptr, "begin");
        }
        Expect(nullptr, "begin");
    }

private:
    struct Pending {
        PostgresqlStatement* owner;
        std::string_view during;
    };

    static bool Succeeded(const Result& result)
    {
        const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }

    // The error a failed call stands for; marks the connection broken when the link is gone.
    DatabaseError Failure(const Result& result, std::string_view during)
    {
        const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
        std::string message = result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn_);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        const bool lost = silent_ || PQstatus(conn_) != CONNECTION_OK;
        if (silent_) message = "no answer within " + std::to_string(answerTimeoutMs_) + " ms";
        const Cause cause = CauseOf(state ? state : "", lost);
        // After a failover this server may have become a standby, or be going away: start over
        // on a fresh connection rather than keep talking to it.
        if (cause == Cause::Unavailable) broken_ = true;
        DatabaseError error(cause, "database " + std::string(during) + " failed: " + message);
        if (state && *state) error.MarkRefusedByServer();
        return error;
    }

    // Sends a sync and reads the answers to everything sent since, handing each to its owner.
    // The first failure is returned (the server skips what follows it, up to the sync).
    std::optional<DatabaseError> Collect()
    {
        if (pending_.empty()) return std::nullopt;
        std::optional<DatabaseError> failure;
        if (PQpipelineSync(conn_) != 1) failure = Failure(nullptr, "sync");
        for (Pending& p : pending_) {
            if (broken()) break;
            while (Result result = NextResult()) {
                if (PQresultStatus(result.get()) == PGRES_PIPELINE_ABORTED) continue;
                if (!Succeeded(result)) {
                    if (!failure) failure = Failure(result, p.during);
                } else if (p.owner) {
                    p.owner->Answer(std::move(result));
                }
            }
            if (broken() && !failure) failure = Failure(nullptr, p.during);
        }
        for (auto& p : pending_)
            if (p.owner) p.owner->awaited_ = false;
        pending_.clear();
        if (broken()) {
            broken_ = true;
            return failure;
        }
        // Whatever is left up to and with the sync's own answer. A failure here (the server going
        // away after it answered every statement) is kept too: it may be all there is to say.
        bool synced = false;
        while (Result result = NextResult()) {
            if (PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC) {
                synced = true;
                break;
            }
            if (!Succeeded(result) && !failure) failure = Failure(result, "sync");
        }
        if (!synced) {
            broken_ = true;
            if (!failure) failure = Failure(nullptr, "sync");
        }
        return failure;
    }

    // Reads what is outstanding and returns to sending one statement at a time.
    std::optional<DatabaseError> LeavePipeline()
    {
        auto failure = Collect();
        pipelined_ = false;
        if (!broken() && PQexitPipelineMode(conn_) != 1) {
            broken_ = true;
            if (!failure) failure = Failure(nullptr, "leaving the pipeline");
        }
        return failure;
    }

    // Once COMMIT is on its way, only the server's own refusal (a lost race, a broken rule, a
    // statement it rejected, each with its SQLSTATE) says the transaction did not happen. Any
    // other failure leaves it unknown whether it did: that is Unavailable, so the caller repeats
    // the call (an idempotency key or a store transaction makes the repeat safe) rather than
    // tell the player that a purchase which went through failed.
    void Commit()
    {
        if (PQsendQueryParams(conn_, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1) Expect(nullptr, "commit");
        else broken_ = true;
        auto failure = LeavePipeline();
        if (failure) throw OutcomeUnknownUnlessRefused(*failure);
        if (broken_) throw DatabaseError(Cause::Unavailable, "database commit failed: the connection broke");
    }
    static DatabaseError OutcomeUnknownUnlessRefused(const DatabaseError& failure)
    {
        if (failure.cause() != Cause::Other || failure.refusedByServer()) return failure;
        return DatabaseError(Cause::Unavailable, failure.what());
    }

    PGconn* conn_ = nullptr;
    // 0: wait for answers as long as they take.
    const int answerTimeoutMs_;
    bool broken_ = false;
    // The server stopped answering within the deadline.
    bool silent_ = false;
    bool pipelined_ = false;
    std::deque<Pending> pending_;
    // By the SQL text's address first (most texts are constants), then by the text itself.
    struct Known {
        const std::string* text;
        PostgresqlStatement* statement;
    };
    static constexpr std::size_t kMostAddresses = 4096;
    std::unordered_map<const char*, Known> byAddress_;
    std::map<std::string, std::unique_ptr<PostgresqlStatement>, std::less<>> statements_;

    friend class PostgresqlStatement;
};

void PostgresqlStatement::Send()
{
    std::vector<const char*> values(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) values[i] = isNull_[i] ? nullptr : values_[i].c_str();
    if (!connection_.pipelined()) {
        const bool sent = PQsendQueryPrepared(connection_.handle(), name_.c_str(), static_cast<int>(values.size()),
                                              values.data(), lengths_.data(), formats_.data(), 0)
            == 1;
        Answer(connection_.Check(sent ? connection_.AnswerToSent() : nullptr, "step"));
        return;
    }
    if (awaited_) connection_.Forget(this);
    result_.reset();
    if (PQsendQueryPrepared(connection_.handle(), name_.c_str(), static_cast<int>(values.size()), values.data(),
                            lengths_.data(), formats_.data(), 0)
        != 1) {
        connection_.Settle();
        throw DatabaseError(Cause::Unavailable, std::string("database step failed: ") + PQerrorMessage(connection_.handle()));
    }
    connection_.Expect(this, "step");
}

void PostgresqlStatement::Settle() const
{
    if (awaited_) connection_.Settle();
}

bool PostgresqlStatement::Step()
{
    if (!result_ && !awaited_) Send();
    Settle();
    if (!result_) throw DatabaseError(Cause::Other, "the database sent no answer to a statement");
    ++row_;
    return row_ < PQntuples(result_.get());
}

void PostgresqlStatement::Run()
{
    if (connection_.pipelined()) return Send();
    while (Step()) {
    }
}

void PostgresqlStatement::Reset()
{
    if (awaited_) connection_.Forget(this);
    result_.reset();
    row_ = -1;
    ClearValues();
}

} // namespace

std::unique_ptr<Connection> OpenPostgresql(const std::string& url, int connectTimeoutMs, int statementTimeoutMs)
{
    return std::make_unique<PostgresqlConnection>(url, connectTimeoutMs, statementTimeoutMs);
}

namespace {
// Linked whole into the programs that reach PostgreSQL, so this runs in every one of them.
[[maybe_unused]] const bool g_installed = InstallPostgresqlDriver(&OpenPostgresql);
} // namespace

} // namespace backend::db
