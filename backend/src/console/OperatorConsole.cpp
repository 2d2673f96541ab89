// The console's operations. Operators sign in with a name and password; the session token lives
// only in the browser's cookie and as a hash here, and its CSRF token is derived from it, so
// nothing secret is stored. Every change is one transaction that writes its audit row.
#include "backend/console/OperatorConsole.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <utility>

#include "Crypto.h"
#include "Grants.h"
#include "Ledger.h"
#include "MatchVoids.h"
#include "RaceRetry.h"
#include "RequestReader.h"
#include "ServiceContext.h"
#include "ServiceInternals.h"
#include "console/ConsoleHttp.h"
#include "console/MatchViews.h"
#include "Sessions.h"
#include "StorePurchases.h"
#include "console/OperatorPassword.h"
#include "console/SignInThrottle.h"

namespace backend::console {
namespace {

// Random bytes in a session token. Its hex form has 64 characters, the length SignedIn asks for
// before it looks anything up.
constexpr std::size_t kSessionTokenBytes = 32;
// Eight hours, or 28,800,000 ms, counted from the sign-in. The end is written once with the
// session, and later requests do not push it back.
constexpr std::int64_t kSessionLifetimeMs = 8LL * 60 * 60 * 1000;
constexpr std::size_t kMaxOperatorName = 64;
constexpr std::size_t kMaxSearchText = 256;
constexpr std::size_t kMaxReason = 500;
constexpr std::size_t kMaxFilter = 128;
constexpr std::int64_t kMaxPage = 100;
constexpr std::int64_t kDefaultPage = 20;
// The limit holds in both directions: Grant reads amounts from -1,000,000 to 1,000,000, where a
// negative one takes back. The refusal text in Grant spells the number out, so the two must change
// together.
constexpr std::int64_t kMaxGrant = 1'000'000;
constexpr std::int64_t kMaxItemGrant = 10;
constexpr std::size_t kInstanceIdBytes = 8;
constexpr std::size_t kMaxIdempotencyKey = 128;
// Repeats the value of kMaxReason in words; change both together.
constexpr std::string_view kReasonWanted = "Give a reason in words, of at most 500 characters";
// Who made or changed an operator from the server's command line, in the audit log.
constexpr std::string_view kCommandLine = "the server's command line";
// How the catalog marks a product of the phone stores, and the currency its price is in.
constexpr std::string_view kRealMoneyCode = "RM";
constexpr std::string_view kStoreCurrency = "USD";
// Read in both directions, by RoleName and ParseRole. The names are also what the operators table
// stores, so after renaming one here, SignedIn would turn away operators whose rows still hold the
// old name.
constexpr std::array<std::pair<Role, std::string_view>, 2> kRoles{{{Role::Viewer, "viewer"}, {Role::Support, "support"}}};

struct Operator {
    std::string name;
    Role role = Role::Viewer;
};

// Derives the CSRF token from the session token, so that it can be worked out again on each
// request without being stored. The prefix keeps it different from the plain SHA-256 of the token,
// which is what operator_sessions holds: knowing the stored hash does not give the CSRF token.
std::string CsrfFor(std::string_view sessionToken)
{
    return crypto::ToHex(crypto::Sha256(std::string("console-csrf|").append(sessionToken)));
}

// 1 to maxChars letters, digits, dots, dashes or underscores: an operator's name, a change's key.
bool IsPlainName(std::string_view name, std::size_t maxChars)
{
    // The size is in bytes, which equals characters here because the loop admits ASCII only. The
    // ranges are spelled out, so the result does not depend on the process's locale.
    if (name.empty() || name.size() > maxChars) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

bool ValidOperatorName(std::string_view name) { return IsPlainName(name, kMaxOperatorName); }
bool ValidIdempotencyKey(std::string_view key) { return IsPlainName(key, kMaxIdempotencyKey); }

// Folds the case of A to Z only; other bytes must match exactly. That is enough for the host names
// and media types compared with it.
bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A call the console's own page made: the browser's Sec-Fetch-Site says "same-origin" and its
// Origin (when sent) names the host the call went to. A page elsewhere cannot forge either;
// a call that carries neither is refused, since every browser sends Origin on a change.
bool FromOwnPage(const ConsoleRequest& request)
{
    // A Sec-Fetch-Site that is present must say same-origin; an absent one passes on to the Origin
    // test below.
    if (!request.fetchSite.empty() && request.fetchSite != "same-origin") return false;
    // Without an Origin the call rests on Sec-Fetch-Site alone. If that header is there, the line
    // above has already found it to be "same-origin"; if neither is there, the call is refused.
    if (request.origin.empty()) return !request.fetchSite.empty();
    std::string_view origin = request.origin;
    if (origin.starts_with("https://")) origin.remove_prefix(8);
    else if (origin.starts_with("http://")) origin.remove_prefix(7);
    else return false;
    // With the scheme cut off, what is left of Origin is the host and, if it is not the default,
    // the port. It must equal the Host header as a whole, so the same host on another port does
    // not pass.
    return !request.host.empty() && SameTextIgnoringCase(origin, request.host);
}

// A JSON body's media type, whatever its parameters (charset).
bool IsJson(std::string_view contentType)
{
    // "Application/JSON; charset=utf-8" is cut at the semicolon and compares equal without regard
    // to case. Without a semicolon, find gives npos and the whole text is taken.
    const std::string_view type = contentType.substr(0, contentType.find(';'));
    return SameTextIgnoringCase(TrimInvisible(type), "application/json");
}

// Compares two texts in time that does not depend on where they differ.
bool SameText(std::string_view a, std::string_view b)
{
    // Only the length can end the comparison early. The CSRF tokens compared here are hex SHA-256
    // texts of a fixed 64 characters, so that tells nothing about their content.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Collects the differing bits of all positions instead of stopping at the first; `diff` stays
    // 0 only when every byte pair is equal.
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Splits "players/abc/ledger" into its segments.
std::vector<std::string_view> Segments(std::string_view path)
{
    std::vector<std::string_view> out;
    while (!path.empty()) {
        const auto slash = path.find('/');
        // A slash at position 0 means an empty segment, which is dropped: "players//abc/" gives
        // "players" and "abc". The segments are views into the path, so they are valid only as
        // long as it is.
        if (slash != 0) out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

// Answers the console's requests on top of the service's context. Handle wraps Route with retries
// and error answers; Route checks session, origin, CSRF token and role in that order and hands
// over to one method per operation. The object holds no session or other request state: that lives
// in the database, so a request can be run again from the start.
class ConsoleImpl final : public OperatorConsole {
public:
    ConsoleImpl(ServiceContext& ctx, MetricsSource metrics)
        : ctx_(&ctx)
        , metrics_(std::move(metrics))
    {
    }

    // Creates an operator or, when the name exists, replaces its role and password. Works without
    // a signed-in operator, so the audit row carries the operator's own name and says in its
    // detail that the command line did it. Returns false with the cause in `error`, which may be
    // null.
    bool AddOperator(std::string_view name, Role role, std::string_view password, std::string* error) override
    {
        auto fail = [&](std::string why) {
            if (error) *error = std::move(why);
            return false;
        };
        if (!ValidOperatorName(name))
            return fail("an operator name is 1 to 64 letters, digits, dots, dashes or underscores");
        if (password.size() < kMinPasswordLength || password.size() > kMaxPasswordLength)
            return fail("a password is 12 to 256 characters");
        // Hashed before a connection is taken, so that the write transaction does not stay open
        // during the hashing.
        const auto hash = HashPassword(password);
        if (!hash) return fail("the password could not be hashed");
        try {
            auto conn = ctx_->pool.Acquire();
            db::Transaction tx(*conn, db::Transaction::Kind::Write);
            // Read inside the write transaction, before the upsert overwrites it. Whether it is
            // set also tells a changed operator from a new one in the audit row.
            std::optional<std::string> previousRole;
            {
                auto q = conn->Prepare("SELECT role FROM operators WHERE name = ?");
                q.Bind(1, name);
                if (q.Step()) previousRole = q.Text(0);
            }
            // `excluded` is the row that would have been inserted. On a conflict only role and
            // hash are replaced, so created_at keeps the time the operator was first added.
            conn->Prepare("INSERT INTO operators (name, role, password_hash, created_at) VALUES (?, ?, ?, ?) "
                          "ON CONFLICT (name) DO UPDATE SET role = excluded.role, password_hash = excluded.password_hash")
                .Bind(1, name)
                .Bind(2, RoleName(role))
                .Bind(3, *hash)
                .Bind(4, NowMs())
                .Run();
            // A new password ends the operator's open sessions.
            conn->Prepare("DELETE FROM operator_sessions WHERE operator = ?").Bind(1, name).Run();
            Json detail{{"role", RoleName(role)}, {"by", kCommandLine}};
            // The detail names the earlier role and the fact of a password change, but neither the
            // password nor its hash.
            if (previousRole) {
                detail["previousRole"] = *previousRole;
                detail["passwordChanged"] = true;
            }
            Audit(*conn, name, previousRole ? "operator-changed" : "operator-created", "", "", detail);
            tx.Commit();
            return true;
        } catch (const std::exception& e) {
            return fail(std::string("the database refused the operator: ") + e.what());
        }
    }

    // Turns every failure that is a std::exception into an answer. Since Route may run more than
    // once for one request, an operation must do its writes in a transaction and must not leave
    // effects outside it that a second run would repeat.
    ConsoleResponse Handle(const ConsoleRequest& request) override
    {
        try {
            // A change that lost a race with another transaction runs again, as the service's do.
            return RetryingRaces([&] {
                try {
                    return Route(request);
                } catch (const db::DatabaseError& e) {
                    // The same change sent twice at once: the other one wrote the key first, and
                    // this one now finds its answer.
                    if (!e.constraint() || request.idempotencyKey.empty()) throw;
                    // On this second run Replay finds the audit row that won and returns its
                    // stored detail, so both senders get the same answer. Without a key there is
                    // nothing to look up, and the error goes on to the 500 below.
                    return Route(request);
                }
            });
        } catch (const db::DatabaseError& e) {
            // Trouble that may pass gives 503 and asks for another try; other database errors give
            // 500. The exception's own text is not sent to the browser in either case.
            if (e.unavailable() || e.retryable()) return Refusal(503, "The database is unavailable or busy; try again");
            return Refusal(500, "The console could not complete the call");
        } catch (const std::exception&) {
            return Refusal(500, "The console could not complete the call");
        }
    }

private:
    // The order of the checks matters: sign-in comes before the session check because it has no
    // session yet, and everything below the session check can rely on `me`. A path or method that
    // matches no line ends in 404.
    ConsoleResponse Route(const ConsoleRequest& request)
    {
        const auto parts = Segments(request.path);
        const auto query = ParseQuery(request.query);
        if (!query) return Refusal(400, "The query string is malformed");
        const std::string_view method = request.method;
        // Everything but GET counts as a change, so an unfamiliar method also has to pass the
        // origin and CSRF checks.
        const bool change = method != "GET";
        if (parts.size() == 1 && parts[0] == "session") {
            // Sign-in leaves here, ahead of the shared checks, and makes its own in SignIn:
            // content type, origin and throttle.
            if (method == "POST") return SignIn(request);
            if (method != "GET" && method != "DELETE") return Refusal(405, "Use GET, POST or DELETE");
        }
        if (parts.empty()) return Refusal(404, "No such console operation");

        // Paths under an unknown name also need a session: without one the answer is 401, not 404.
        const auto me = SignedIn(request.sessionToken);
        if (!me) return Refusal(401, "Sign in first");
        // Two separate proofs are asked of a change: the browser's headers name the console's
        // page, and the request carries a token that only a reader of the session's answers knows.
        if (change && !FromOwnPage(request)) return Refusal(403, "Changes are only taken from the console's own page");
        if (change && !SameText(request.csrfToken, CsrfFor(request.sessionToken)))
            return Refusal(403, "The request lacks this session's CSRF token");
        // An empty key is allowed and means that the change is not protected against being sent
        // twice. Any other key is checked before it reaches the audit log.
        if (change && !request.idempotencyKey.empty() && !ValidIdempotencyKey(request.idempotencyKey))
            return Refusal(400, "An idempotency key is 1 to 128 letters, digits, dots, dashes or underscores");

        if (parts[0] == "session") return method == "GET" ? Me(*me, request.sessionToken) : SignOut(*me, request);
        if (parts[0] == "players" && parts.size() == 1 && method == "GET") return FindPlayers(*query);
        if (parts[0] == "players" && parts.size() == 2 && method == "GET") return PlayerPage(std::string(parts[1]));
        if (parts[0] == "players" && parts.size() == 3 && parts[2] == "ledger" && method == "GET")
            return LedgerPage(std::string(parts[1]), *query);
        if (parts[0] == "catalog" && parts.size() == 1 && method == "GET") return Catalog();
        if (parts[0] == "metrics" && parts.size() == 1 && method == "GET") return Metrics();
        if (parts[0] == "audit" && parts.size() == 1 && method == "GET") return AuditPage(*query);
        if (parts[0] == "audit" && parts.size() == 2 && parts[1] == "actions" && method == "GET") return AuditActions();
        if (parts[0] == "seasons" && parts.size() == 1 && method == "GET") return Seasons();
        // The changes a viewer may try and be refused for. A new change must be added here and get
        // its own line below, since anything that falls past those lines is treated as a refund.
        static constexpr std::array<std::string_view, 4> kChanges{"grant", "revoke-sessions", "refund", "void-match"};
        if (parts[0] == "players" && parts.size() == 3 && method == "POST"
            && std::find(kChanges.begin(), kChanges.end(), parts[2]) != kChanges.end()) {
            const std::string player(parts[1]);
            // The role is checked in this one place, before the body is read; the change methods
            // themselves do not look at it.
            if (me->role != Role::Support) return RefuseViewer(*me, player, parts[2]);
            const std::string_view key = request.idempotencyKey;
            if (parts[2] == "grant") return Grant(*me, player, request.body, key);
            if (parts[2] == "revoke-sessions") return RevokeSessions(*me, player, request.body, key);
            if (parts[2] == "void-match") return VoidMatch(*me, player, request.body, key);
            return RefundPurchase(*me, player, request.body, key);
        }
        return Refusal(404, "No such console operation");
    }

    // Finds the operator behind a session token, or nothing when the token is unknown or expired.
    // The role comes from the operators table on each request, not from the session, so the answer
    // follows the role stored now.
    std::optional<Operator> SignedIn(std::string_view token)
    {
        // The hex form of 32 bytes has 64 characters. A missing or cut cookie ends here without a
        // database connection.
        if (token.size() != 2 * kSessionTokenBytes) return std::nullopt;
        auto conn = ctx_->pool.Acquire();
        auto q = conn->Prepare("SELECT o.name, o.role FROM operator_sessions s JOIN operators o ON o.name = s.operator "
                               "WHERE s.token_hash = ? AND s.expires_at > ?");
        // The table holds the token's SHA-256, so the token is hashed for the lookup. A session
        // whose end equals the current time is over already, since the comparison is strictly
        // greater.
        q.BindBlob(1, crypto::Sha256(token)).Bind(2, NowMs());
        if (!q.Step()) return std::nullopt;
        const auto role = ParseRole(q.Text(1));
        // A stored role that ParseRole does not know counts as not signed in, rather than being
        // mapped to some role.
        if (!role) return std::nullopt;
        return Operator{q.Text(0), *role};
    }

    // Also the answer to a sign-in, so the page learns name, role and CSRF token the same way
    // after signing in and after a reload. The CSRF token comes out the same each time within a
    // session.
    ConsoleResponse Me(const Operator& me, std::string_view token)
    {
        Json body;
        body["name"] = me.name;
        body["role"] = RoleName(me.role);
        body["csrf"] = CsrfFor(token);
        return Answer(200, Dump(body));
    }

    // Runs in stages: form checks, throttle, password check, then the session. Each stage takes
    // its own connection in a block of its own, so none is held while the password is hashed. The
    // token leaves only in `newSession`, and the JSON body carries the CSRF token instead.
    ConsoleResponse SignIn(const ConsoleRequest& request)
    {
        // A form another page posts (text/plain, urlencoded) cannot sign the browser in as
        // someone else: a sign-in is JSON from the console's own page.
        if (!IsJson(request.contentType)) return Refusal(415, "Sign in with a JSON body (Content-Type: application/json)");
        if (!FromOwnPage(request)) return Refusal(403, "Sign-ins are only taken from the console's own page");
        RequestReader body(request.body);
        const std::string name = body.String("name", true);
        const std::string password = body.Document("password", true, kMaxNameCharacters);
        // An operator name with characters that AddOperator would not accept cannot exist, so it
        // is refused before it counts as an attempt or reaches the audit log.
        if (!body.ok() || !ValidOperatorName(name) || password.size() > kMaxPasswordLength)
            return Refusal(400, "Give an operator name and a password");
        // Callers without a known address share the one name "unknown", and so share whatever the
        // throttle counts by address.
        const std::string address = request.clientAddress.empty() ? std::string("unknown") : std::string(request.clientAddress);
        const Json where{{"address", address}};
        ThrottleVerdict verdict;
        {
            auto conn = ctx_->pool.Acquire();
            // Asked before the password is looked at: an attempt beyond the limit is refused and
            // audited without any hashing, so even the right password is not tried.
            verdict = SignInThrottle::Attempt(*conn, name, address, NowMs());
            if (!verdict.allowed) {
                AuditAlone(*conn, name, "sign-in-refused", Json{{"address", address}, {"why", verdict.message}});
                ConsoleResponse refusal = Refusal(429, verdict.message);
                // Rounds up to whole seconds, so that the caller does not come back too early:
                // 1500 ms gives (1500 + 999) / 1000 = 2, and 1 ms gives 1.
                refusal.retryAfterSeconds = static_cast<int>((verdict.retryAfterMs + 999) / 1000);
                return refusal;
            }
        }
        std::optional<Operator> found;
        std::string hash;
        {
            // Copies role and hash out and ends the block, which leaves the slow comparison below
            // without an open query.
            auto conn = ctx_->pool.Acquire();
            auto q = conn->Prepare("SELECT role, password_hash FROM operators WHERE name = ?");
            q.Bind(1, name);
            if (q.Step()) {
                found = Operator{name, ParseRole(q.Text(0)).value_or(Role::Viewer)};
                hash = q.Text(1);
            }
        }
        // An unknown name costs the same hashing as a wrong password, so timing tells nothing.
        const bool match = found ? VerifyPassword(hash, password) : (HashPassword(password), false);
        if (!match) {
            auto conn = ctx_->pool.Acquire();
            AuditAlone(*conn, name, "sign-in-failed", where);
            // The same words for an unknown name and a wrong password, so the answer does not show
            // which names exist.
            return Refusal(401, "The name or password is wrong");
        }

        // Only the SHA-256 of this token is stored below. The token itself cannot be read back
        // later, so it has to go out with this response.
        const std::string token = RandomHex(kSessionTokenBytes);
        const std::int64_t now = NowMs();
        {
            auto conn = ctx_->pool.Acquire();
            SignInThrottle::Succeeded(*conn, name, address);
            db::Transaction tx(*conn, db::Transaction::Kind::Write);
            // Each sign-in clears away the sessions that have run out, whoever they belong to. The
            // test is the exact opposite of the one in SignedIn, so no row that still works is
            // removed.
            conn->Prepare("DELETE FROM operator_sessions WHERE expires_at <= ?").Bind(1, now).Run();
            conn->Prepare("INSERT INTO operator_sessions (token_hash, operator, created_at, expires_at) VALUES (?, ?, ?, ?)")
                .BindBlob(1, crypto::Sha256(token))
                .Bind(2, name)
                .Bind(3, now)
                .Bind(4, now + kSessionLifetimeMs)
                .Run();
            // In the same transaction as the session row: no session is opened without its audit
            // entry, and no entry is left for a session that failed to open.
            Audit(*conn, name, "sign-in", "", "", where);
            tx.Commit();
        }
        ConsoleResponse response = Me(*found, token);
        response.newSession = token;
        return response;
    }

    // Ends this session only; others the same operator has open in other browsers go on. Route has
    // checked origin and CSRF token by now, so another page cannot sign the operator out.
    ConsoleResponse SignOut(const Operator& me, const ConsoleRequest& request)
    {
        auto conn = ctx_->pool.Acquire();
        db::Transaction tx(*conn, db::Transaction::Kind::Write);
        conn->Prepare("DELETE FROM operator_sessions WHERE token_hash = ?").BindBlob(1, crypto::Sha256(request.sessionToken)).Run();
        Audit(*conn, me.name, "sign-out", "", "",
              Json{{"address", request.clientAddress.empty() ? std::string("unknown") : std::string(request.clientAddress)}});
        tx.Commit();
        ConsoleResponse response = Answer(200, "{}");
        // Tells the caller of Handle that the browser's session is over; the deleted row already
        // makes the token useless.
        response.endSession = true;
        return response;
    }

    // A viewer's attempt at a change: refused, and kept in the audit log.
    ConsoleResponse RefuseViewer(const Operator& me, const std::string& player, std::string_view change)
    {
        auto conn = ctx_->pool.Acquire();
        // The action is "refused" for every change, and the detail says which one was tried. The
        // row carries the player, so it also turns up under the audit page's player filter.
        AuditAlone(*conn, me.name, "refused", Json{{"change", std::string(change)}, {"role", RoleName(me.role)}}, player);
        return Refusal(403, "Your role can look but not change anything");
    }

    ConsoleResponse FindPlayers(const std::map<std::string, std::string, std::less<>>& query);
    ConsoleResponse PlayerPage(const std::string& entityId);
    ConsoleResponse LedgerPage(const std::string& entityId, const std::map<std::string, std::string, std::less<>>& query);
    ConsoleResponse Catalog();
    ConsoleResponse Metrics();
    ConsoleResponse AuditPage(const std::map<std::string, std::string, std::less<>>& query);
    ConsoleResponse AuditActions();
    ConsoleResponse Grant(const Operator& me, const std::string& entityId, std::string_view body, std::string_view key);
    ConsoleResponse RevokeSessions(const Operator& me, const std::string& entityId, std::string_view body, std::string_view key);
    ConsoleResponse RefundPurchase(const Operator& me, const std::string& entityId, std::string_view body, std::string_view key);
    ConsoleResponse VoidMatch(const Operator& me, const std::string& entityId, std::string_view body, std::string_view key);
    ConsoleResponse Seasons();

    static Json Devices(db::Connection& conn, std::int64_t accountRowId);
    static std::optional<std::int64_t> AccountRow(db::Connection& conn, const std::string& entityId);
    Json Purchases(db::Connection& conn, std::int64_t accountRowId, const std::string& entityId);
    Json StoreProducts();
    // Writes an audit row, inside the transaction of what it records.
    static void Audit(db::Connection& conn, std::string_view operatorName, std::string_view action, std::string_view player,
                      std::string_view reason, const Json& detail, std::string_view idempotencyKey = {});
    // An audit row of its own, for what changes nothing else (a refused or failed attempt).
    static void AuditAlone(db::Connection& conn, std::string_view operatorName, std::string_view action, const Json& detail,
                           std::string_view player = {});
    // The answer of the change this operator already made with this key, when there is one.
    static std::optional<ConsoleResponse> Replay(db::Connection& conn, const Operator& me, std::string_view key,
                                                 const std::string& player, std::initializer_list<std::string_view> actions);
    static std::optional<std::string> Reason(RequestReader& body);

    // Not owned: the service whose context this is must outlive the console.
    ServiceContext* ctx_;
    // May be empty; Metrics then answers with an empty text.
    MetricsSource metrics_;
};


using Params = std::map<std::string, std::string, std::less<>>;

// A missing parameter and an empty one look the same to the caller, both an empty text.
std::string Param(const Params& params, std::string_view name)
{
    auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

// A page size from the query, or the default; nullopt when it is not a number in range.
std::optional<std::int64_t> PageSize(const Params& params)
{
    const std::string text = Param(params, "limit");
    if (text.empty()) return kDefaultPage;
    std::int64_t value = 0;
    for (const char c : text) {
        // The size is tested before each further digit, so a long run of digits stops early and
        // cannot overflow: the largest value reached is 100 * 10 + 9 = 1009, which the range check
        // below refuses.
        if (c < '0' || c > '9' || value > kMaxPage) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxPage) return std::nullopt;
    return value;
}

// A row id to page before, or "none" (the newest page); nullopt when malformed.
std::optional<std::int64_t> PageBefore(const Params& params)
{
    const std::string text = Param(params, "before");
    // Without a `before`, the largest 64-bit number stands in, so that the same "id < ?" query
    // gives the newest page.
    if (text.empty()) return std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (const char c : text) {
        // Stops well before value * 10 + 9 could pass the 64-bit limit. This also refuses some
        // very large numbers that would still fit, far beyond the row ids that paging hands out.
        if (c < '0' || c > '9' || value > std::numeric_limits<std::int64_t>::max() / 10 - 10) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// One page of a query that selects newest first by id, one row more than the page holds: the
// rows, and where the next page starts (null on the last one).
template <typename RowOf>
Json PageOf(db::Query& q, std::int64_t limit, RowOf rowOf)
{
    Json rows = Json::array();
    Json next = nullptr;
    while (q.Step()) {
        // The extra row only proves that more exist and is not shown. With a limit of 20 and 21
        // rows read, `next` is the id of the 20th row, and the next page asks for ids below it,
        // which starts with the 21st. The rows must carry an integer "id" for this.
        if (static_cast<std::int64_t>(rows.size()) == limit) {
            // Given as text, the form in which it comes back in the `before` parameter. The last
            // row exists here because PageSize admits no limit below 1.
            next = std::to_string(rows.back()["id"].get<std::int64_t>());
            break;
        }
        rows.push_back(rowOf(q));
    }
    Json page;
    page["rows"] = std::move(rows);
    page["next"] = std::move(next);
    return page;
}

// When the account was deleted, if it was.
std::optional<std::int64_t> DeletedAt(db::Connection& conn, std::int64_t accountRowId)
{
    auto q = conn.Prepare("SELECT deleted_at FROM account_deletions WHERE account_id = ?");
    q.Bind(1, accountRowId);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

// Runs the same text through each way of searching and gathers the account rows they hit, then
// describes each account once. No hit gives an empty list with status 200, not a 404.
ConsoleResponse ConsoleImpl::FindPlayers(const Params& query)
{
    // An id pasted with the spaces around it is still that id.
    const std::string text(TrimInvisible(Param(query, "q")));
    if (text.empty() || !IsPlainText(text, kMaxSearchText))
        return Refusal(400, "Search by an account id, a device id, a transaction id or a purchase token (at most 256 characters)");
    auto conn = ctx_->pool.Acquire();
    // One read transaction around all the searches and the lookups that follow from them.
    db::Transaction tx(*conn, db::Transaction::Kind::Read);
    // Each way of finding a player, and what the page says it was found by.
    static constexpr std::array<std::pair<const char*, const char*>, 4> kWays{{
        {"account id", "SELECT id FROM accounts WHERE entity_id = ?"},
        {"device id", "SELECT account_id FROM device_logins WHERE device_id = ?"},
        {"store transaction", "SELECT account_id FROM store_purchases WHERE ? IN (transaction_id, purchase_token)"},
        {"store transaction", "SELECT p.account_id FROM store_purchase_order_ids o JOIN store_purchases p ON p.id = o.purchase_id "
                              "WHERE o.transaction_id = ?"},
    }};
    std::vector<std::pair<std::int64_t, const char*>> found;
    for (const auto& [way, sql] : kWays) {
        auto q = conn->Prepare(sql);
        q.Bind(1, text);
        while (q.Step()) {
            const std::int64_t id = q.Int(0);
            bool seen = false;
            // An account found in more than one way, or through several purchases, is listed once
            // and keeps the first way that found it. The list is short, so a plain scan does.
            for (const auto& f : found) seen = seen || f.first == id;
            if (!seen) found.emplace_back(id, way);
        }
    }
    Json body;
    auto& players = body["players"] = Json::array();
    for (const auto& [id, way] : found) {
        auto account = conn->Prepare("SELECT entity_id, created_at FROM accounts WHERE id = ?");
        account.Bind(1, id);
        if (!account.Step()) continue;
        Json p;
        p["entityId"] = account.Text(0);
        p["createdAt"] = account.Int(1);
        p["matchedBy"] = way;
        p["devices"] = Devices(*conn, id);
        if (const auto deletedAt = DeletedAt(*conn, id)) {
            p["deleted"] = true;
            p["deletedAt"] = *deletedAt;
        }
        players.push_back(std::move(p));
    }
    tx.Commit();
    return Answer(200, Dump(body));
}

// Sorted by kind and then id, so that the list comes out in the same order on each load.
Json ConsoleImpl::Devices(db::Connection& conn, std::int64_t accountRowId)
{
    Json devices = Json::array();
    auto q = conn.Prepare("SELECT kind, device_id FROM device_logins WHERE account_id = ? ORDER BY kind, device_id");
    q.Bind(1, accountRowId);
    while (q.Step()) devices.push_back({{"kind", q.Text(0)}, {"deviceId", q.Text(1)}});
    return devices;
}

std::optional<std::int64_t> ConsoleImpl::AccountRow(db::Connection& conn, const std::string& entityId)
{
    auto q = conn.Prepare("SELECT id FROM accounts WHERE entity_id = ?");
    q.Bind(1, entityId);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

// Gathers all that the console shows of one account, in one read transaction. The account's row
// id, looked up once from the public id, is the key for nearly every section; Purchases also takes
// the public id, since the audit log names players by it.
ConsoleResponse ConsoleImpl::PlayerPage(const std::string& entityId)
{
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Read);
    const auto row = AccountRow(*conn, entityId);
    if (!row) return Refusal(404, "No player has that account id");
    Json body;
    body["entityId"] = entityId;
    {
        auto q = conn->Prepare("SELECT created_at FROM accounts WHERE id = ?");
        q.Bind(1, *row);
        if (q.Step()) body["createdAt"] = q.Int(0);
    }
    const auto deletedAt = DeletedAt(*conn, *row);
    body["deleted"] = deletedAt.has_value();
    if (deletedAt) body["deletedAt"] = *deletedAt;
    auto& balances = body["balances"] = Json::object();
    // Each of the title's currencies starts at 0, so a player without a balance row still shows
    // them all. Stored rows then overwrite these, and a stored currency that the title does not
    // list is added.
    for (const auto& currency : ctx_->title.currencies) balances[currency.code] = 0;
    {
        auto q = conn->Prepare("SELECT currency, amount FROM balances WHERE account_id = ? ORDER BY currency");
        q.Bind(1, *row);
        while (q.Step()) balances[q.Text(0)] = q.Int(1);
    }
    // What refunds could not take back, owed until later grants pay it off.
    auto& debts = body["debts"] = Json::object();
    // The same zero start as for the balances, so both objects name the title's currencies.
    for (const auto& currency : ctx_->title.currencies) debts[currency.code] = 0;
    {
        auto q = conn->Prepare("SELECT currency, amount FROM debts WHERE account_id = ? ORDER BY currency");
        q.Bind(1, *row);
        while (q.Step()) debts[q.Text(0)] = q.Int(1);
    }
    auto& inventory = body["inventory"] = Json::array();
    {
        auto q = conn->Prepare("SELECT instance_id, item_id, granted_at FROM item_instances WHERE account_id = ? ORDER BY seq");
        q.Bind(1, *row);
        while (q.Step()) {
            const CatalogItem* item = ctx_->title.FindItem(q.Text(1));
            inventory.push_back({{"itemInstanceId", q.Text(0)},
                                 {"itemId", q.Text(1)},
                                 {"displayName", item ? item->displayName : std::string()},
                                 {"grantedAt", q.Int(2)}});
        }
    }
    auto& sessions = body["sessions"] = Json::array();
    {
        const std::int64_t now = NowMs();
        auto q = conn->Prepare("SELECT created_at FROM sessions WHERE account_id = ? ORDER BY created_at DESC");
        q.Bind(1, *row);
        while (q.Step()) {
            // The end is worked out from the creation time and the current setting, so a changed
            // setting moves it for sessions already open. The widening comes before the
            // multiplication because a lifetime of more than about 24 days in milliseconds would
            // not fit 32 bits.
            const std::int64_t expires = q.Int(0) + std::int64_t{ctx_->settings.sessionLifetimeSeconds} * 1000;
            // Sessions that have run out but still have a row are listed too, marked as not
            // active.
            sessions.push_back({{"createdAt", q.Int(0)}, {"expiresAt", expires}, {"active", expires > now}});
        }
    }
    body["devices"] = Devices(*conn, *row);
    body["purchases"] = Purchases(*conn, *row, entityId);
    body["matches"] = MatchesOf(*conn, *row);
    body["ratings"] = RatingsOf(*conn, *row, ctx_->title.seasons);
    body["ratingHistory"] = RatingHistoryOf(*conn, *row);
    tx.Commit();
    return Answer(200, Dump(body));
}

// Built from the title data in memory, without a database query. Prices and bundled currencies are
// always objects, empty when the item has none, so the page need not test for them.
ConsoleResponse ConsoleImpl::Catalog()
{
    Json body;
    body["catalogVersion"] = ctx_->title.catalogVersion;
    auto& items = body["items"] = Json::array();
    for (const auto& item : ctx_->title.items) {
        Json j;
        j["itemId"] = item.itemId;
        j["displayName"] = item.displayName;
        j["tags"] = item.tags;
        auto& prices = j["prices"] = Json::object();
        for (const auto& [code, amount] : item.prices) prices[code] = amount;
        auto& bundled = j["bundled"] = Json::object();
        // Both the bundle and its currency list can be absent, and each is tested before it is
        // followed.
        if (item.bundle && item.bundle->bundledCurrencies)
            for (const auto& [code, amount] : *item.bundle->bundledCurrencies) bundled[code] = amount;
        items.push_back(std::move(j));
    }
    body["products"] = StoreProducts();
    return Answer(200, Dump(body));
}

ConsoleResponse ConsoleImpl::Metrics()
{
    Json body;
    body["text"] = metrics_ ? metrics_() : std::string();
    return Answer(200, Dump(body));
}

// A time in milliseconds from the query, or the given default; nullopt when malformed.
std::optional<std::int64_t> TimeParam(const Params& params, std::string_view name, std::int64_t otherwise)
{
    const std::string text = Param(params, name);
    if (text.empty()) return otherwise;
    // Fifteen digits stay below 10^15, far within 64 bits, so the loop needs no overflow test of
    // its own.
    if (text.size() > 15) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A LIKE pattern that finds the text anywhere, its own % and _ taken literally.
std::string ContainsPattern(std::string_view text)
{
    std::string pattern = "%";
    for (const char c : text) {
        // The backslash is escaped as well, since it is the escape character itself. "50%" becomes
        // "%50\%%": any start, the literal text 50%, any end. The query must name the same
        // character in its ESCAPE clause.
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

// Shows one page of the audit log, newest first, and can move both ways: `before` leads to older
// rows and `after` to newer ones. When both are given, `after` decides. The page's `previous` and
// `next` are the values to send back for those two.
ConsoleResponse ConsoleImpl::AuditPage(const Params& query)
{
    // A filter pasted with spaces around it; one that holds nothing visible filters nothing out,
    // so it is refused rather than taken for no filter.
    bool blankFilter = false;
    auto filter = [&](std::string_view name) {
        const std::string raw = Param(query, name);
        std::string trimmed(TrimInvisible(raw));
        // Remembers across all calls whether a filter was given but had nothing visible in it. The
        // flag is complete only once each filter has been read, so it is tested after them.
        blankFilter = blankFilter || (!raw.empty() && trimmed.empty());
        return trimmed;
    };
    const std::string op = filter("operator");
    const std::string player = filter("player");
    // Taken as it is, without trimming, so it has to equal a stored action exactly.
    const std::string action = Param(query, "action");
    const std::string reason = filter("reason");
    const auto limit = PageSize(query);
    const auto before = PageBefore(query);
    const std::string afterText = Param(query, "after");
    const auto from = TimeParam(query, "from", 0);
    const auto to = TimeParam(query, "to", std::numeric_limits<std::int64_t>::max());
    if (!IsPlainText(op, kMaxFilter) || !IsPlainText(player, kMaxFilter) || !IsPlainText(action, kMaxFilter)
        || !IsPlainText(reason, kMaxFilter) || blankFilter || !limit || !before || !from || !to)
        return Refusal(400, "Filter by operator, player, action and reason (at most 128 characters each), by times in "
                            "milliseconds, and page by number");
    // Paging towards newer rows reads them oldest first from the row after, then turns them round.
    std::optional<std::int64_t> after;
    if (!afterText.empty()) {
        // Puts the number under the name that PageBefore reads, so both directions share one
        // parser and its limits.
        Params asBefore{{"before", afterText}};
        after = PageBefore(asBefore);
        if (!after) return Refusal(400, "Page by number");
    }
    // Ten placeholders: each text filter takes two, one that switches it off when empty and one
    // that compares. The time range includes its start and leaves out its end, so ranges that meet
    // do not show a row twice.
    static constexpr const char* kFilters = "(? = '' OR operator = ?) AND (? = '' OR player = ?) AND (? = '' OR action = ?) "
                                            "AND (? = '' OR LOWER(reason) LIKE LOWER(?) ESCAPE '\\') AND at >= ? AND at < ?";
    // Fills ten places from `first` on. The callers bind a row id at 1 and the filters from 2 to
    // 11, which is why the page size goes to 12. A further filter moves that number.
    auto bindFilters = [&](db::Query& q, int first) {
        const std::string pattern = ContainsPattern(reason);
        q.Bind(first, op).Bind(first + 1, op).Bind(first + 2, player).Bind(first + 3, player).Bind(first + 4, action);
        q.Bind(first + 5, action).Bind(first + 6, reason).Bind(first + 7, pattern).Bind(first + 8, *from).Bind(first + 9, *to);
    };
    static const std::string kColumns = "SELECT id, at, operator, action, player, reason, detail FROM audit_log ";
    static const std::string kNewerPage = kColumns + "WHERE id > ? AND " + kFilters + " ORDER BY id ASC LIMIT ?";
    static const std::string kOlderPage = kColumns + "WHERE id < ? AND " + kFilters + " ORDER BY id DESC LIMIT ?";
    static const std::string kAnyNewer = std::string("SELECT id FROM audit_log WHERE id > ? AND ") + kFilters + " LIMIT 1";
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Read);
    auto rowOf = [](const db::Query& r) {
        return Json{{"id", r.Int(0)},       {"at", r.Int(1)},     {"operator", r.Text(2)}, {"action", r.Text(3)},
                    {"player", r.Text(4)}, {"reason", r.Text(5)}, {"detail", r.Text(6)}};
    };
    Json page;
    // An example with ids 1 to 10, a limit of 3 and after=4: the query reads 5, 6, 7 and then 8,
    // which only proves that newer rows exist. Turned round, the page is 7, 6, 5, with previous
    // "7" and next "5".
    if (after) {
        auto q = conn->Prepare(kNewerPage.c_str());
        // Ascending order is needed here: descending would give the newest rows of all instead of
        // those right after the given one.
        q.Bind(1, *after);
        bindFilters(q, 2);
        q.Bind(12, *limit + 1);
        Json rows = Json::array();
        bool newer = false;
        while (q.Step()) {
            if (static_cast<std::int64_t>(rows.size()) == *limit) {
                newer = true;
                break;
            }
            rows.push_back(rowOf(q));
        }
        std::reverse(rows.begin(), rows.end());
        // The ids are read from the rows before these are moved into the page below.
        page["previous"] = newer && !rows.empty() ? Json(std::to_string(rows.front()["id"].get<std::int64_t>())) : Json(nullptr);
        // Offered whenever the page has rows, without a query for older ones: the caller came from
        // the row it named in `after`.
        page["next"] = rows.empty() ? Json(nullptr) : Json(std::to_string(rows.back()["id"].get<std::int64_t>()));
        page["rows"] = std::move(rows);
    } else {
        // An empty filter matches every row; the filters are bound values, never part of the SQL.
        auto q = conn->Prepare(kOlderPage.c_str());
        q.Bind(1, *before);
        bindFilters(q, 2);
        q.Bind(12, *limit + 1);
        page = PageOf(q, *limit, rowOf);
        page["previous"] = nullptr;
        if (!page["rows"].empty()) {
            // Going back, PageOf knows only about older rows, so a second query looks for a single
            // newer one under the same filters. The link to newer rows appears only if it would
            // lead to something.
            auto newer = conn->Prepare(kAnyNewer.c_str());
            newer.Bind(1, page["rows"].front()["id"].get<std::int64_t>());
            bindFilters(newer, 2);
            if (newer.Step()) page["previous"] = std::to_string(page["rows"].front()["id"].get<std::int64_t>());
        }
    }
    tx.Commit();
    return Answer(200, Dump(page));
}

// Every action the log holds, and those the console writes, for the page's list.
ConsoleResponse ConsoleImpl::AuditActions()
{
    static constexpr std::array<std::string_view, 12> kKnown{"grant",   "take-back", "refund",         "revoke-sessions",
                                                             "refused", "sign-in",   "sign-in-failed", "sign-in-refused",
                                                             "sign-out", "operator-created", "operator-changed", "void-match"};
    std::vector<std::string> actions(kKnown.begin(), kKnown.end());
    {
        auto conn = ctx_->pool.Acquire();
        auto q = conn->Prepare("SELECT DISTINCT action FROM audit_log");
        while (q.Step()) actions.push_back(q.Text(0));
    }
    std::sort(actions.begin(), actions.end());
    // unique only drops equal neighbours, so the sort above must come first; it also gives the
    // page its alphabetical order.
    actions.erase(std::unique(actions.begin(), actions.end()), actions.end());
    return Answer(200, Dump(Json{{"actions", actions}}));
}

// Opens no transaction itself: it must run inside the caller's, so that a change and its record
// are kept or lost together.
void ConsoleImpl::Audit(db::Connection& conn, std::string_view operatorName, std::string_view action, std::string_view player,
                        std::string_view reason, const Json& detail, std::string_view idempotencyKey)
{
    auto insert = conn.Prepare("INSERT INTO audit_log (at, operator, action, player, reason, detail, idempotency_key) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Copies: an empty view may point nowhere, which the database would take for NULL.
    const std::string playerText(player);
    const std::string reasonText(reason);
    insert.Bind(1, NowMs()).Bind(2, operatorName).Bind(3, action).Bind(4, playerText).Bind(5, reasonText).Bind(6, Dump(detail));
    // A missing key is stored as NULL, not as an empty text: rows without a key must not count as
    // having the same one.
    if (idempotencyKey.empty()) insert.BindNull(7);
    else insert.Bind(7, idempotencyKey);
    insert.Run();
}

// Opens a write transaction of its own, so it is meant for callers that do not have one open on
// this connection.
void ConsoleImpl::AuditAlone(db::Connection& conn, std::string_view operatorName, std::string_view action, const Json& detail,
                             std::string_view player)
{
    db::Transaction tx(conn, db::Transaction::Kind::Write);
    Audit(conn, operatorName, action, player, "", detail);
    tx.Commit();
}

// Looks up the key among this operator's audit rows, so two operators may use the same key without
// meeting. Must run inside the change's transaction and before anything is changed. An empty key
// never matches.
std::optional<ConsoleResponse> ConsoleImpl::Replay(db::Connection& conn, const Operator& me, std::string_view key,
                                                   const std::string& player, std::initializer_list<std::string_view> actions)
{
    if (key.empty()) return std::nullopt;
    auto q = conn.Prepare("SELECT action, player, detail FROM audit_log WHERE operator = ? AND idempotency_key = ?");
    q.Bind(1, me.name).Bind(2, key);
    if (!q.Step()) return std::nullopt;
    const std::string action = q.Text(0);
    // A key that belongs to another player or another kind of change is refused with 409 instead
    // of being answered with a result that does not fit. Grant names both "grant" and "take-back",
    // since the sign of the amount decides which one is written.
    if (q.Text(1) != player || std::find(actions.begin(), actions.end(), action) == actions.end())
        return Refusal(409, "That idempotency key was sent with another change already; nothing was done");
    // The stored detail is the JSON that the change itself answered with, so a repeat reads like
    // the first answer. A session revocation stores an empty object, which matches its "{}".
    return Answer(200, q.Text(2));
}

std::optional<std::string> ConsoleImpl::Reason(RequestReader& body)
{
    std::string reason = body.String("reason", true);
    // body.ok() covers the fields read so far, so a bad field read before this one also gives no
    // reason here. Callers have to tell the two cases apart for their messages.
    if (!body.ok() || !IsPlainText(reason, kMaxReason) || !HasVisibleText(reason)) return std::nullopt;
    return reason;
}

// The pattern the other changes follow too: check the body, open a write transaction, find the
// account, look for an earlier answer under the same key, change, audit, commit.
ConsoleResponse ConsoleImpl::RevokeSessions(const Operator& me, const std::string& entityId, std::string_view bodyText,
                                            std::string_view key)
{
    RequestReader body(bodyText);
    const auto reason = Reason(body);
    if (!reason) return Refusal(400, kReasonWanted);
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    const auto row = AccountRow(*conn, entityId);
    if (!row) return Refusal(404, "No player has that account id");
    // Must come before EndAll: a repeat of an old request would otherwise also end the sessions
    // the player has opened since.
    if (auto done = Replay(*conn, me, key, entityId, {"revoke-sessions"})) return *done;
    sessions::EndAll(*conn, *row);
    Audit(*conn, me.name, "revoke-sessions", entityId, *reason, Json::object(), key);
    tx.Commit();
    return Answer(200, "{}");
}


// Puts together three sources: the purchases, their state changes, and the reasons that operators
// gave, which only the audit log holds. The reasons are keyed by transaction and the changes by
// purchase id, so `transactionOf` links the two.
Json ConsoleImpl::Purchases(db::Connection& conn, std::int64_t accountRowId, const std::string& entityId)
{
    // The reasons operators gave for their refunds, by the purchase's store transaction.
    std::map<std::string, std::string, std::less<>> refundReasons;
    {
        auto q = conn.Prepare("SELECT reason, detail FROM audit_log WHERE player = ? AND action = 'refund' ORDER BY id");
        q.Bind(1, entityId);
        while (q.Step()) {
            // Parsed without exceptions: a detail that is not valid JSON gives a discarded value,
            // which fails the is_object test, and the row is passed over instead of failing the
            // whole page.
            const Json detail = Json::parse(q.Text(1), nullptr, false);
            if (detail.is_object() && detail.contains("TransactionId") && detail["TransactionId"].is_string())
                refundReasons[detail["TransactionId"].get<std::string>()] = q.Text(0);
        }
    }
    std::map<std::int64_t, std::string> transactionOf;
    Json out = Json::array();
    // The place of each purchase in `out`, for filing the changes below; it stays right while the
    // array grows.
    std::map<std::int64_t, std::size_t> byId;
    {
        auto q = conn.Prepare("SELECT id, store, transaction_id, product_id, state, price, currency, purchase_token "
                              "FROM store_purchases WHERE account_id = ? ORDER BY purchased_at DESC, id DESC");
        q.Bind(1, accountRowId);
        while (q.Step()) {
            Json p;
            p["id"] = q.Int(0);
            p["store"] = q.Text(1);
            p["transactionId"] = q.Text(2);
            p["productId"] = q.Text(3);
            p["state"] = q.Text(4);
            // Receipts granted before purchases kept their price say the catalog's.
            if (!q.IsNull(5)) {
                p["price"] = q.Int(5);
                p["currency"] = q.Text(6);
            } else if (const CatalogItem* item = ctx_->title.FindItem(q.Text(3)); item && !item->prices.empty()) {
                p["price"] = item->prices.front().second;
            }
            if (!q.IsNull(7)) p["purchaseToken"] = q.Text(7);
            p["history"] = Json::array();
            transactionOf[q.Int(0)] = q.Text(2);
            byId[q.Int(0)] = out.size();
            out.push_back(std::move(p));
        }
    }
    auto q = conn.Prepare("SELECT c.purchase_id, c.state, c.at, c.source FROM store_purchase_changes c "
                          "JOIN store_purchases p ON p.id = c.purchase_id WHERE p.account_id = ? ORDER BY c.id");
    q.Bind(1, accountRowId);
    while (q.Step()) {
        const auto it = byId.find(q.Int(0));
        if (it == byId.end()) continue;
        Json change{{"state", q.Text(1)}, {"at", q.Int(2)}, {"source", q.Text(3)}};
        // The reason is added only to a refund made by an operator, recognised by the "operator:"
        // prefix that RefundPurchase puts before the name. A store's own refund has no reason to
        // show.
        if (q.Text(1) == purchase_state::kRefunded && q.Text(3).starts_with("operator:"))
            if (const auto reason = refundReasons.find(transactionOf[q.Int(0)]); reason != refundReasons.end())
                change["reason"] = reason->second;
        out[it->second]["history"].push_back(std::move(change));
    }
    return out;
}

Json ConsoleImpl::StoreProducts()
{
    Json out = Json::array();
    for (const auto& item : ctx_->title.items) {
        // Only items whose first price is in real money are store products, and that first price
        // is the one shown.
        if (item.prices.empty() || item.prices.front().first != kRealMoneyCode) continue;
        out.push_back({{"productId", item.itemId},
                       {"type", item.tags.empty() ? std::string() : item.tags.front()},
                       {"price", item.prices.front().second},
                       {"currency", kStoreCurrency},
                       {"maxQuantity", item.maxStoreQuantity}});
    }
    return out;
}

// Pages through the account's ledger by row id. Paging by id rather than by offset keeps the pages
// from shifting when new rows are added at the top meanwhile.
ConsoleResponse ConsoleImpl::LedgerPage(const std::string& entityId, const Params& query)
{
    const auto limit = PageSize(query);
    const auto before = PageBefore(query);
    if (!limit || !before) return Refusal(400, "Page by a row number and a size of 1 to 100");
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Read);
    const auto row = AccountRow(*conn, entityId);
    if (!row) return Refusal(404, "No player has that account id");
    auto q = conn->Prepare("SELECT id, at, kind, code, amount, balance_after, reason, reference FROM ledger "
                           "WHERE account_id = ? AND id < ? ORDER BY id DESC LIMIT ?");
    // One row more than the page holds, which is how PageOf learns whether there is a next page.
    q.Bind(1, *row).Bind(2, *before).Bind(3, *limit + 1);
    const Json page = PageOf(q, *limit, [](const db::Query& r) {
        return Json{{"id", r.Int(0)},           {"at", r.Int(1)},     {"kind", r.Text(2)},
                    {"code", r.Text(3)},         {"amount", r.Int(4)}, {"balanceAfter", r.Int(5)},
                    {"reason", r.Text(6)},       {"reference", r.Text(7)}};
    });
    tx.Commit();
    return Answer(200, Dump(page));
}

// Gives or takes currency or items, depending on `kind` and the sign of the amount. All refusals
// come before the first change to a balance or an item, so an answer that says nothing was taken
// or granted holds. The ledger rows name the operator through `entry`, and the audit row holds the
// reason.
ConsoleResponse ConsoleImpl::Grant(const Operator& me, const std::string& entityId, std::string_view bodyText, std::string_view key)
{
    RequestReader body(bodyText);
    const std::string kind = body.String("kind", true);
    const std::string code = body.String("code", true);
    const auto amount = body.Int("amount", -kMaxGrant, kMaxGrant, true);
    const auto reason = Reason(body);
    // If the body reads well and only the reason is missing, the answer speaks of the reason
    // alone; the line below covers all other mistakes at once.
    if (body.ok() && !reason) return Refusal(400, kReasonWanted);
    if (!reason || !amount || *amount == 0 || (kind != "currency" && kind != "item"))
        return Refusal(400, "Give a kind (currency or item), a code, a whole non-zero amount of at most 1000000 and a reason");
    if (kind == "currency" && !ctx_->title.FindCurrency(code)) {
        std::string known;
        for (const auto& currency : ctx_->title.currencies) known += (known.empty() ? "" : ", ") + currency.code;
        return Refusal(400, "That is not a currency of this game; its currencies are " + known);
    }
    const CatalogItem* item = kind == "item" ? ctx_->title.FindItem(code) : nullptr;
    if (kind == "item" && !item) {
        // The refusal lists the valid ids, so that the operator can correct a mistyped one without
        // leaving the page.
        std::string known;
        for (const auto& each : ctx_->title.items) known += (known.empty() ? "" : ", ") + each.itemId;
        return Refusal(400, "That is not an item of this game's catalog; its items are " + known);
    }
    // Items have a smaller limit than currency because each one is added or removed by its own
    // ledger call.
    if (kind == "item" && (*amount > kMaxItemGrant || *amount < -kMaxItemGrant))
        return Refusal(400, "Grant or take back at most 10 items at once");

    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    const auto row = AccountRow(*conn, entityId);
    if (!row) return Refusal(404, "No player has that account id");
    // Locks before the earlier answer and the balance are read, so that what is read below still
    // holds when the change is written. Two requests for the same account take turns here.
    ledger::LockAccount(*conn, *row);
    if (auto done = Replay(*conn, me, key, entityId, {"grant", "take-back"})) return *done;
    const std::int64_t now = ctx_->Now();
    const ledger::Entry entry{ledger::reason::kOperator, "operator:" + me.name, {}, now};
    Json detail{{"kind", kind}, {"code", code}, {"amount", *amount}};
    if (kind == "currency") {
        std::int64_t balance = 0;
        {
            auto q = conn->Prepare("SELECT amount FROM balances WHERE account_id = ? AND currency = ?");
            q.Bind(1, *row).Bind(2, code);
            if (q.Step()) balance = q.Int(0);
        }
        // With a balance of 300 and an amount of -500 the sum is -200, so the whole take-back is
        // refused; it is not cut down to the 300 that are there.
        if (balance + *amount < 0)
            return Refusal(409, "The player has " + std::to_string(balance) + " " + code + "; nothing was taken");
        if (balance + *amount > kWalletCap)
            return Refusal(409, "A wallet holds at most " + std::to_string(kWalletCap) + " " + code + "; nothing was granted");
        // The full amount is booked first and the debt is paid from it afterwards. With a balance
        // of 0, a debt of 30 and a grant of 100, the balance goes to 100, `paid` is 30, and
        // balanceAfter is 70.
        std::int64_t after = ledger::ChangeBalance(*conn, *row, code, *amount, entry);
        // An operator's grant pays the player's debt in that currency first, as every grant does.
        if (const std::int64_t paid = ledger::PayDebtFromGrant(*conn, *row, code, *amount, entry); paid > 0) {
            detail["debtPaid"] = paid;
            after -= paid;
        }
        detail["balanceAfter"] = after;
    } else if (*amount > 0) {
        const Account account{*row, entityId};
        // Asking for more than one is refused by the amount alone, before looking at what the
        // player has.
        if (IsOwnedOnce(*item) && (*amount > 1 || RefuseIfOwned(*ctx_, *conn, account, *item)))
            return Refusal(409, "A character is owned once, and the player has it or would have it twice");
        for (std::int64_t i = 0; i < *amount; ++i)
            ledger::AddItem(*conn, *row, item->itemId, RandomHex(kInstanceIdBytes), ctx_->title.catalogVersion, entry);
    } else {
        std::vector<std::string> newest;
        {
            // Picks the most recently added copies by `seq`. The amount is negative in this
            // branch, so -amount is the number of copies to remove: -3 asks for up to 3 rows.
            auto q = conn->Prepare("SELECT instance_id FROM item_instances WHERE account_id = ? AND item_id = ? ORDER BY seq DESC LIMIT ?");
            q.Bind(1, *row).Bind(2, item->itemId).Bind(3, -*amount);
            while (q.Step()) newest.push_back(q.Text(0));
        }
        // Counted before the first removal, so a player who holds 2 copies loses none of them when
        // 3 are asked for.
        if (static_cast<std::int64_t>(newest.size()) < -*amount)
            return Refusal(409, "The player holds " + std::to_string(newest.size()) + " of that item; nothing was taken");
        for (const auto& instance : newest) ledger::RemoveItem(*conn, *row, instance, entry);
    }
    Audit(*conn, me.name, *amount > 0 ? "grant" : "take-back", entityId, *reason, detail, key);
    tx.Commit();
    // Sends back the same detail that was audited, which is also what Replay returns for a repeat.
    return Answer(200, Dump(detail));
}

// A support operator's refund of a store purchase: the same take-back a store's refund makes,
// recorded as the operator's in the purchase's history and in the audit log.
ConsoleResponse ConsoleImpl::RefundPurchase(const Operator& me, const std::string& entityId, std::string_view bodyText,
                                            std::string_view key)
{
    RequestReader body(bodyText);
    const auto purchaseId = body.Int("purchaseId", 1, std::numeric_limits<std::int64_t>::max(), true);
    const auto reason = Reason(body);
    // Tested ahead of the reason: a missing purchase id spoils the body, so Reason fails with it,
    // and the operator would be asked for a reason that was given.
    if (!purchaseId) return Refusal(400, "Give the purchase's id and a reason of at most 500 characters");
    if (!reason) return Refusal(400, kReasonWanted);
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    const auto row = AccountRow(*conn, entityId);
    if (!row) return Refusal(404, "No player has that account id");
    ledger::LockAccount(*conn, *row);
    if (auto done = Replay(*conn, me, key, entityId, {"refund"})) return *done;
    // Looks only among this account's purchases, so an id that belongs to another player gives
    // 404.
    const auto purchase = FindAccountsStorePurchase(*conn, *row, *purchaseId);
    if (!purchase) return Refusal(404, "The player has no store purchase with that id");
    if (purchase->state == purchase_state::kPending) return Refusal(409, "That purchase is not paid yet; there is nothing to refund");
    // A purchase that has been closed once is not taken back again, not even under a new
    // idempotency key. The lock taken above keeps a second request for this account from getting
    // between this check and the take-back.
    if (IsClosedPurchaseState(purchase->state)) return Refusal(409, "That purchase was " + purchase->state + " already");
    // The source text "operator:" plus the name goes into the purchase's history, and Purchases
    // looks for that prefix when it adds the reason.
    const Json detail = TakeBackStorePurchase(*conn, *purchase, purchase_state::kRefunded, ctx_->Now(), "operator:" + me.name);
    Audit(*conn, me.name, "refund", entityId, *reason, detail, key);
    tx.Commit();
    return Answer(200, Dump(detail));
}

// A support operator's void of one of the player's matches: its rewards taken back through the
// ledger and its rating changes taken out, audited with the reason.
ConsoleResponse ConsoleImpl::VoidMatch(const Operator& me, const std::string& entityId, std::string_view bodyText, std::string_view key)
{
    RequestReader body(bodyText);
    const std::string matchId = body.String("matchId", true);
    const auto reason = Reason(body);
    // Tested before the reason for the same cause as in RefundPurchase: a missing match id also
    // makes Reason fail.
    if (matchId.empty() || !IsPlainName(matchId, kMaxFilter)) return Refusal(400, "Give the match's id and a reason of at most 500 characters");
    if (!reason) return Refusal(400, kReasonWanted);
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    const auto row = AccountRow(*conn, entityId);
    if (!row) return Refusal(404, "No player has that account id");
    // The void locks every player of the match itself, in the ledger's order.
    if (auto done = Replay(*conn, me, key, entityId, {"void-match"})) return *done;
    const auto outcome = matches::VoidMatch(*conn, *row, matchId, me.name, *reason, ctx_->Now());
    // A refusal keeps the status and words that the void itself chose, and returns without an
    // audit row or a commit.
    if (outcome.status != 200) return Refusal(outcome.status, outcome.refusal);
    Audit(*conn, me.name, "void-match", entityId, *reason, outcome.detail, key);
    tx.Commit();
    return Answer(200, Dump(outcome.detail));
}

// The production title's seasons: the calendar, and the newest twelve seasons with their best ten.
ConsoleResponse ConsoleImpl::Seasons()
{
    // The title id comes from the settings and the calendar from the title data; the current
    // season is worked out from the service's clock.
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Read);
    const Json body = SeasonsOverview(*conn, ctx_->title.seasons, ctx_->settings.productionTitleId, ctx_->Now(), 12, 10);
    tx.Commit();
    return Answer(200, Dump(body));
}

} // namespace

// The console keeps a pointer to the service's context, so the service has to outlive the object
// returned here.
std::unique_ptr<OperatorConsole> OperatorConsole::Create(Service& service, MetricsSource metrics)
{
    return std::make_unique<ConsoleImpl>(ContextOf(service), std::move(metrics));
}

std::string_view RoleName(Role role)
{
    for (const auto& [r, name] : kRoles)
        if (r == role) return name;
    // A value outside the table is named as the role with the fewest rights.
    return "viewer";
}

// Matches the exact lower-case names. An unknown one gives nullopt, so the caller decides what
// that means.
std::optional<Role> ParseRole(std::string_view name)
{
    for (const auto& [r, n] : kRoles)
        if (n == name) return r;
    return std::nullopt;
}

} // namespace backend::console
