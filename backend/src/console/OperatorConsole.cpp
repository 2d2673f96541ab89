// The console's operations. Operators sign in with a name and password; the session token lives
// only in the browser's cookie and as a hash here, and its CSRF token is derived from it, so
// nothing secret is stored. Every change is one transaction that writes its audit row.
#include "backend/console/OperatorConsole.h"

#include <array>
#include <limits>
#include <map>
#include <utility>

#include "Crypto.h"
#include "Grants.h"
#include "Ledger.h"
#include "RequestReader.h"
#include "ServiceContext.h"
#include "ServiceInternals.h"
#include "console/ConsoleHttp.h"
#include "Sessions.h"
#include "StorePurchases.h"
#include "console/OperatorPassword.h"

namespace backend::console {
namespace {

// Counted in raw bytes; the token is hex text, so SignedIn expects 64 characters.
constexpr std::size_t kSessionTokenBytes = 32;
// Eight hours is 28,800,000 ms, counted from sign-in. Requests do not extend it.
constexpr std::int64_t kSessionLifetimeMs = 8LL * 60 * 60 * 1000;
constexpr std::size_t kMaxOperatorName = 64;
constexpr std::size_t kMaxSearchText = 256;
constexpr std::size_t kMaxReason = 500;
constexpr std::size_t kMaxFilter = 128;
constexpr std::int64_t kMaxPage = 100;
constexpr std::int64_t kDefaultPage = 20;
// Bounds one request in both directions, from -1000000 to 1000000. The wallet cap is a separate
// check in Grant.
constexpr std::int64_t kMaxGrant = 1'000'000;
constexpr std::int64_t kMaxItemGrant = 10;
constexpr std::size_t kInstanceIdBytes = 8;
// How the catalog marks a product of the phone stores, and the currency its price is in.
constexpr std::string_view kRealMoneyCode = "RM";
constexpr std::string_view kStoreCurrency = "USD";
// Serves RoleName and ParseRole both ways. The names are stored in operators.role, so changing one
// here makes SignedIn turn away operators whose rows hold the old name.
constexpr std::array<std::pair<Role, std::string_view>, 2> kRoles{{{Role::Viewer, "viewer"}, {Role::Support, "support"}}};

// The operator behind the current request, with the role as the database holds it at that moment
// rather than as it was at sign-in.
struct Operator {
    std::string name;
    Role role = Role::Viewer;
};

// The prefix makes this hash differ from the plain SHA-256 of the token that operator_sessions
// keeps, so the stored value is not itself the CSRF token. The same session token gives the same
// result each time, so it can be recomputed on each request.
std::string CsrfFor(std::string_view sessionToken)
{
    return crypto::ToHex(crypto::Sha256(std::string("console-csrf|").append(sessionToken)));
}

// Allows ASCII letters, digits, dot, underscore and dash only. Both AddOperator and SignIn apply
// it, and the name later becomes part of the "operator:" source written with grants and refunds.
bool ValidOperatorName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxOperatorName) return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

// Compares two texts in time that does not depend on where they differ.
bool SameText(std::string_view a, std::string_view b)
{
    // Only unequal lengths end the comparison early. After that every byte pair is visited, and
    // any differing bit stays set in diff.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Splits "players/abc/ledger" into its segments.
std::vector<std::string_view> Segments(std::string_view path)
{
    // Empty segments are dropped, so "/players//abc/" gives "players" and "abc". The views point
    // into path, which must outlive them, and percent escapes are left undecoded.
    std::vector<std::string_view> out;
    while (!path.empty()) {
        const auto slash = path.find('/');
        if (slash != 0) out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return out;
}

// Handle is the way in for requests: it calls Route, which checks sign-in, CSRF token and role
// before picking an operation. Operations that change a player look up the account, make the
// change and write the audit row in one write transaction. A refusal returns before Commit and
// before the audit row, so the log holds completed actions only.
class ConsoleImpl final : public OperatorConsole {
public:
    // Keeps a pointer to the context without owning it, so the context must outlive the console.
    ConsoleImpl(ServiceContext& ctx, MetricsSource metrics)
        : ctx_(&ctx)
        , metrics_(std::move(metrics))
    {
    }

    // Creates an operator, or gives an existing one a new role and password while leaving
    // created_at as first written. error may be null, and is set only when this returns false.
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
        // The hash is made before a connection is taken from the pool, so none is held while
        // hashing runs.
        const auto hash = HashPassword(password);
        if (!hash) return fail("the password could not be hashed");
        try {
            auto conn = ctx_->pool.Acquire();
            db::Transaction tx(*conn, db::Transaction::Kind::Write);
            conn->Prepare("INSERT INTO operators (name, role, password_hash, created_at) VALUES (?, ?, ?, ?) "
                          "ON CONFLICT (name) DO UPDATE SET role = excluded.role, password_hash = excluded.password_hash")
                .Bind(1, name)
                .Bind(2, RoleName(role))
                .Bind(3, *hash)
                .Bind(4, NowMs())
                .Run();
            // A new password ends the operator's open sessions.
            conn->Prepare("DELETE FROM operator_sessions WHERE operator = ?").Bind(1, name).Run();
            // The new password and the end of the old sessions take effect together. Committing
            // them apart could leave a session open under a replaced password.
            tx.Commit();
            return true;
        } catch (const std::exception& e) {
            return fail(std::string("the database refused the operator: ") + e.what());
        }
    }

    // Turns exceptions into answers, so a failed operation still gets a response. An unavailable
    // or retryable database gives 503, which invites another try; other failures give 500 with a
    // general message that leaves out the exception's text.
    ConsoleResponse Handle(const ConsoleRequest& request) override
    {
        try {
            return Route(request);
        } catch (const db::DatabaseError& e) {
            if (e.unavailable() || e.retryable()) return Refusal(503, "The database is unavailable or busy; try again");
            return Refusal(500, "The console could not complete the call");
        } catch (const std::exception&) {
            return Refusal(500, "The console could not complete the call");
        }
    }

private:
    // The order of checks matters. Sign-in is handled first because it has no session yet; then
    // come the session, the CSRF token for changes, and last the support role for changes to
    // players. An unknown operation is told to sign in before it is told that it does not exist.
    ConsoleResponse Route(const ConsoleRequest& request)
    {
        const auto parts = Segments(request.path);
        const auto query = ParseQuery(request.query);
        if (!query) return Refusal(400, "The query string is malformed");
        const std::string_view method = request.method;
        // Every method but GET counts as a change and needs the CSRF token, including signing out.
        const bool change = method != "GET";
        if (parts.size() == 1 && parts[0] == "session") {
            if (method == "POST") return SignIn(request.body);
            if (method != "GET" && method != "DELETE") return Refusal(405, "Use GET, POST or DELETE");
        }
        // Must come before the lines below, which read parts[0] without checking that there is
        // one.
        if (parts.empty()) return Refusal(404, "No such console operation");

        const auto me = SignedIn(request.sessionToken);
        if (!me) return Refusal(401, "Sign in first");
        // The expected value is worked out from the request's own session token, so a CSRF token
        // taken from another session does not match.
        if (change && !SameText(request.csrfToken, CsrfFor(request.sessionToken)))
            return Refusal(403, "The request lacks this session's CSRF token");

        if (parts[0] == "session") return method == "GET" ? Me(*me, request.sessionToken) : SignOut(request.sessionToken);
        if (parts[0] == "players" && parts.size() == 1 && method == "GET") return FindPlayers(*query);
        if (parts[0] == "players" && parts.size() == 2 && method == "GET") return PlayerPage(std::string(parts[1]));
        if (parts[0] == "players" && parts.size() == 3 && parts[2] == "ledger" && method == "GET")
            return LedgerPage(std::string(parts[1]), *query);
        if (parts[0] == "catalog" && parts.size() == 1 && method == "GET") return Catalog();
        if (parts[0] == "metrics" && parts.size() == 1 && method == "GET") return Metrics();
        if (parts[0] == "audit" && parts.size() == 1 && method == "GET") return AuditPage(*query);
        if (parts[0] == "players" && parts.size() == 3 && method == "POST") {
            // The role is checked before the operation's name, so a viewer gets 403 here even for
            // a name that no operation has. A new changing operation belongs below this line.
            if (me->role != Role::Support) return Refusal(403, "Your role can look but not change anything");
            const std::string player(parts[1]);
            if (parts[2] == "grant") return Grant(*me, player, request.body);
            if (parts[2] == "revoke-sessions") return RevokeSessions(*me, player, request.body);
            if (parts[2] == "refund") return RefundPurchase(*me, player, request.body);
        }
        return Refusal(404, "No such console operation");
    }

    // Looks the session up by the hash of the token, as the table holds no token itself. The join
    // takes the role from the operator's current row, and a session whose operator row is gone
    // finds nothing.
    std::optional<Operator> SignedIn(std::string_view token)
    {
        // A token of any length but 64 cannot match, so it is turned away without using a
        // connection.
        if (token.size() != 2 * kSessionTokenBytes) return std::nullopt;
        auto conn = ctx_->pool.Acquire();
        auto q = conn->Prepare("SELECT o.name, o.role FROM operator_sessions s JOIN operators o ON o.name = s.operator "
                               "WHERE s.token_hash = ? AND s.expires_at > ?");
        q.BindBlob(1, crypto::Sha256(token)).Bind(2, NowMs());
        if (!q.Step()) return std::nullopt;
        const auto role = ParseRole(q.Text(1));
        // A role text that kRoles does not know counts as not signed in, rather than being given
        // some default role.
        if (!role) return std::nullopt;
        return Operator{q.Text(0), *role};
    }

    // Answers both a GET of the session and a fresh sign-in, so a reloaded page can get its CSRF
    // token again from the session token alone.
    ConsoleResponse Me(const Operator& me, std::string_view token)
    {
        Json body;
        body["name"] = me.name;
        body["role"] = RoleName(me.role);
        body["csrf"] = CsrfFor(token);
        return Answer(200, Dump(body));
    }

    ConsoleResponse SignIn(std::string_view bodyText)
    {
        RequestReader body(bodyText);
        const std::string name = body.String("name", true);
        const std::string password = body.String("password", true);
        // The length limit keeps oversized passwords away from the hashing below. A name
        // AddOperator would refuse cannot have a row, so it is turned away here as malformed.
        if (!body.ok() || !ValidOperatorName(name) || password.size() > kMaxPasswordLength)
            return Refusal(400, "Give an operator name and a password");
        std::optional<Operator> found;
        std::string hash;
        {
            // This inner block gives the connection back before the password is hashed, so slow
            // sign-ins do not use up the pool.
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
        if (!match) return Refusal(401, "The name or password is wrong");

        // Each sign-in gets its own token and row, and the operator's other sessions stay open.
        const std::string token = RandomHex(kSessionTokenBytes);
        const std::int64_t now = NowMs();
        {
            auto conn = ctx_->pool.Acquire();
            db::Transaction tx(*conn, db::Transaction::Kind::Write);
            // Clears expired sessions of all operators, not just this one. SignedIn checks the
            // expiry itself, so this only keeps the table from growing.
            conn->Prepare("DELETE FROM operator_sessions WHERE expires_at <= ?").Bind(1, now).Run();
            conn->Prepare("INSERT INTO operator_sessions (token_hash, operator, created_at, expires_at) VALUES (?, ?, ?, ?)")
                .BindBlob(1, crypto::Sha256(token))
                .Bind(2, name)
                .Bind(3, now)
                .Bind(4, now + kSessionLifetimeMs)
                .Run();
            tx.Commit();
        }
        ConsoleResponse response = Me(*found, token);
        // The raw token leaves through this field alone; the table got its hash above, so the
        // token cannot be read back later.
        response.newSession = token;
        return response;
    }

    // Ends only the session this token belongs to. endSession is set even when no row was deleted.
    ConsoleResponse SignOut(std::string_view token)
    {
        auto conn = ctx_->pool.Acquire();
        conn->Prepare("DELETE FROM operator_sessions WHERE token_hash = ?").BindBlob(1, crypto::Sha256(token)).Run();
        ConsoleResponse response = Answer(200, "{}");
        response.endSession = true;
        return response;
    }

    ConsoleResponse FindPlayers(const std::map<std::string, std::string, std::less<>>& query);
    ConsoleResponse PlayerPage(const std::string& entityId);
    ConsoleResponse LedgerPage(const std::string& entityId, const std::map<std::string, std::string, std::less<>>& query);
    ConsoleResponse Catalog();
    ConsoleResponse Metrics();
    ConsoleResponse AuditPage(const std::map<std::string, std::string, std::less<>>& query);
    ConsoleResponse Grant(const Operator& me, const std::string& entityId, std::string_view body);
    ConsoleResponse RevokeSessions(const Operator& me, const std::string& entityId, std::string_view body);
    ConsoleResponse RefundPurchase(const Operator& me, const std::string& entityId, std::string_view body);

    static Json Devices(db::Connection& conn, std::int64_t accountRowId);
    static std::optional<std::int64_t> AccountRow(db::Connection& conn, const std::string& entityId);
    // Not static like its neighbours, because it falls back to the catalog in ctx_ for purchases
    // without a stored price.
    Json Purchases(db::Connection& conn, std::int64_t accountRowId);
    Json StoreProducts();
    // Writes the audit row of a support action, inside the action's own transaction.
    static void Audit(db::Connection& conn, const Operator& me, std::string_view action, const std::string& player,
                      const std::string& reason, const Json& detail);
    static std::optional<std::string> Reason(RequestReader& body);

    ServiceContext* ctx_;
    // May be empty; Metrics then answers with an empty text.
    MetricsSource metrics_;
};


using Params = std::map<std::string, std::string, std::less<>>;

// A missing parameter and an empty one look the same to callers: both mean the default page size,
// the newest page or no filter.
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
        // Stopping once value has passed 100 keeps a long digit string from overflowing. "1000"
        // still gets through the loop, as value is exactly 100 before its last digit, and the
        // range check below refuses it.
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
    // The largest id stands for the newest page, so the queries can use the same "id < ?" for
    // every page.
    if (text.empty()) return std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (const char c : text) {
        // The limit keeps the next step inside 64 bits: at most 922337203685477570 * 10 + 9, or
        // 9223372036854775709, which is below the maximum of 9223372036854775807.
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
    // The query must ask for limit + 1 rows, and rowOf must write an integer "id". With a limit of
    // 20, a 21st row proves there is another page; it is not returned, and next becomes the 20th
    // row's id, so "id < next" starts with the 21st. limit must be at least 1, as PageSize
    // ensures, or rows.back() would read an empty array.
    Json rows = Json::array();
    Json next = nullptr;
    while (q.Step()) {
        if (static_cast<std::int64_t>(rows.size()) == limit) {
            // Written as text, the form in which PageBefore reads it back from the query string.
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

// Matches whole values only, with no partial search. One text can match several players and in
// several ways, so results are gathered by account row first and described afterwards.
ConsoleResponse ConsoleImpl::FindPlayers(const Params& query)
{
    const std::string text = Param(query, "q");
    if (text.empty() || !IsPlainText(text, kMaxSearchText))
        return Refusal(400, "Search by an account id, a device id, a transaction id or a purchase token (at most 256 characters)");
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Read);
    // Each way of finding a player, and what the page says it was found by.
    static constexpr std::array<std::pair<const char*, const char*>, 3> kWays{{
        {"account id", "SELECT id FROM accounts WHERE entity_id = ?"},
        {"device id", "SELECT account_id FROM device_logins WHERE device_id = ?"},
        {"store transaction", "SELECT account_id FROM store_purchases WHERE ? IN (transaction_id, purchase_token)"},
    }};
    std::vector<std::pair<std::int64_t, const char*>> found;
    for (const auto& [way, sql] : kWays) {
        auto q = conn->Prepare(sql);
        q.Bind(1, text);
        while (q.Step()) {
            const std::int64_t id = q.Int(0);
            bool seen = false;
            // A player found twice is listed once, under the first way that matched. An account id
            // match therefore wins over a device id match.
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
        players.push_back(std::move(p));
    }
    tx.Commit();
    return Answer(200, Dump(body));
}

Json ConsoleImpl::Devices(db::Connection& conn, std::int64_t accountRowId)
{
    Json devices = Json::array();
    auto q = conn.Prepare("SELECT kind, device_id FROM device_logins WHERE account_id = ? ORDER BY kind, device_id");
    q.Bind(1, accountRowId);
    while (q.Step()) devices.push_back({{"kind", q.Text(0)}, {"deviceId", q.Text(1)}});
    return devices;
}

// Turns the public account id into the row id that the other tables refer to. Nullopt becomes a
// 404 in the callers.
std::optional<std::int64_t> ConsoleImpl::AccountRow(db::Connection& conn, const std::string& entityId)
{
    auto q = conn.Prepare("SELECT id FROM accounts WHERE entity_id = ?");
    q.Bind(1, entityId);
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

// Builds the whole page inside one read transaction. Each reference into body is finished with
// before the next key is added, and that order must stay if Json stores its members in a vector,
// as nlohmann's ordered_json does, since adding a key could then move them.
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
    auto& balances = body["balances"] = Json::object();
    // Each of the title's currencies starts at 0, so one without a balance row still shows. A row
    // in a currency the title no longer lists is added by the loop below.
    for (const auto& currency : ctx_->title.currencies) balances[currency.code] = 0;
    {
        auto q = conn->Prepare("SELECT currency, amount FROM balances WHERE account_id = ? ORDER BY currency");
        q.Bind(1, *row);
        while (q.Step()) balances[q.Text(0)] = q.Int(1);
    }
    auto& inventory = body["inventory"] = Json::array();
    {
        auto q = conn->Prepare("SELECT instance_id, item_id, granted_at FROM item_instances WHERE account_id = ? ORDER BY seq");
        q.Bind(1, *row);
        while (q.Step()) {
            // An item may have left the catalog while a player still holds it; it is then shown by
            // its id with an empty display name.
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
            // created_at is in milliseconds and the setting in seconds. The setting is widened to
            // 64 bits before it is multiplied, as a 32-bit product would overflow beyond about 24
            // days. The expiry follows the present setting, also for sessions begun under another
            // one.
            const std::int64_t expires = q.Int(0) + std::int64_t{ctx_->settings.sessionLifetimeSeconds} * 1000;
            sessions.push_back({{"createdAt", q.Int(0)}, {"expiresAt", expires}, {"active", expires > now}});
        }
    }
    body["devices"] = Devices(*conn, *row);
    body["purchases"] = Purchases(*conn, *row);
    tx.Commit();
    return Answer(200, Dump(body));
}

// Answers from the title in memory without touching the database. Items without prices or bundled
// currencies get empty objects, so those keys are present for each item.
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
        // A bundle may exist without bundled currencies, so both optionals are tested before the
        // inner one is read.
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

ConsoleResponse ConsoleImpl::AuditPage(const Params& query)
{
    const std::string op = Param(query, "operator");
    const std::string player = Param(query, "player");
    const std::string action = Param(query, "action");
    const auto limit = PageSize(query);
    const auto before = PageBefore(query);
    // An empty filter passes IsPlainText, so leaving one out is fine. PageSize and PageBefore give
    // nullopt for malformed numbers, which must be refused before they are dereferenced below.
    if (!IsPlainText(op, kMaxFilter) || !IsPlainText(player, kMaxFilter) || !IsPlainText(action, kMaxFilter) || !limit
        || !before)
        return Refusal(400, "Filter by operator, player and action (at most 128 characters each) and page by number");
    auto conn = ctx_->pool.Acquire();
    // An empty filter matches every row; the filters are bound values, never part of the SQL.
    auto q = conn->Prepare("SELECT id, at, operator, action, player, reason, detail FROM audit_log "
                           "WHERE id < ? AND (? = '' OR operator = ?) AND (? = '' OR player = ?) AND (? = '' OR action = ?) "
                           "ORDER BY id DESC LIMIT ?");
    // Each filter is bound twice, once for the test against '' and once for the comparison, so a
    // new filter needs two positions. The extra row in the limit is what PageOf uses to see
    // whether another page follows.
    q.Bind(1, *before).Bind(2, op).Bind(3, op).Bind(4, player).Bind(5, player).Bind(6, action).Bind(7, action).Bind(8, *limit + 1);
    return Answer(200, Dump(PageOf(q, *limit, [](const db::Query& r) {
                      return Json{{"id", r.Int(0)},       {"at", r.Int(1)},     {"operator", r.Text(2)}, {"action", r.Text(3)},
                                  {"player", r.Text(4)}, {"reason", r.Text(5)}, {"detail", r.Text(6)}};
                  })));
}

// player is the public account id rather than the row id, which is what AuditPage's player filter
// compares with. The detail is kept as JSON text, and AuditPage returns it as a string.
void ConsoleImpl::Audit(db::Connection& conn, const Operator& me, std::string_view action, const std::string& player,
                        const std::string& reason, const Json& detail)
{
    conn.Prepare("INSERT INTO audit_log (at, operator, action, player, reason, detail) VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(1, NowMs())
        .Bind(2, me.name)
        .Bind(3, action)
        .Bind(4, player)
        .Bind(5, reason)
        .Bind(6, Dump(detail))
        .Run();
}

// Call it after the other fields have been read, as the callers do, so that its ok() check comes
// once the reader has seen them all.
std::optional<std::string> ConsoleImpl::Reason(RequestReader& body)
{
    std::string reason = body.String("reason", true);
    if (!body.ok() || !IsPlainText(reason, kMaxReason)) return std::nullopt;
    return reason;
}

ConsoleResponse ConsoleImpl::RevokeSessions(const Operator& me, const std::string& entityId, std::string_view bodyText)
{
    RequestReader body(bodyText);
    const auto reason = Reason(body);
    if (!reason) return Refusal(400, "Give a reason of at most 500 characters");
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    const auto row = AccountRow(*conn, entityId);
    if (!row) return Refusal(404, "No player has that account id");
    // Ending the sessions and writing the audit row share one transaction, so neither is kept
    // without the other. The audit row is written even when the player had no open session.
    sessions::EndAll(*conn, *row);
    Audit(*conn, me, "revoke-sessions", entityId, *reason, Json::object());
    tx.Commit();
    return Answer(200, "{}");
}


// Reads the purchases first, newest first, then all their state changes in a second query, and
// joins the two in memory. That avoids one history query for each purchase.
Json ConsoleImpl::Purchases(db::Connection& conn, std::int64_t accountRowId)
{
    Json out = Json::array();
    // Maps a purchase's row id to its position in out. Positions stay valid while out grows, where
    // pointers to its elements might not.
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
                // Only the amount is filled in from the catalog, using the item's first listed
                // price. No currency is set, and an item that is gone or has no prices leaves the
                // price out too.
                p["price"] = item->prices.front().second;
            }
            if (!q.IsNull(7)) p["purchaseToken"] = q.Text(7);
            p["history"] = Json::array();
            // Must run before the push_back, while the size of out is still the index this
            // purchase will get: 0 for the first, 1 for the second.
            byId[q.Int(0)] = out.size();
            out.push_back(std::move(p));
        }
    }
    // Ordered by the change's own id, so each history runs from oldest to newest although the
    // purchases themselves run the other way.
    auto q = conn.Prepare("SELECT c.purchase_id, c.state, c.at, c.source FROM store_purchase_changes c "
                          "JOIN store_purchases p ON p.id = c.purchase_id WHERE p.account_id = ? ORDER BY c.id");
    q.Bind(1, accountRowId);
    while (q.Step()) {
        const auto it = byId.find(q.Int(0));
        if (it == byId.end()) continue;
        out[it->second]["history"].push_back(Json{{"state", q.Text(1)}, {"at", q.Int(2)}, {"source", q.Text(3)}});
    }
    return out;
}

Json ConsoleImpl::StoreProducts()
{
    Json out = Json::array();
    for (const auto& item : ctx_->title.items) {
        // Only the first listed price decides. An item whose first price is in a game currency is
        // left out here, even if a real-money price follows.
        if (item.prices.empty() || item.prices.front().first != kRealMoneyCode) continue;
        out.push_back({{"productId", item.itemId},
                       {"type", item.tags.empty() ? std::string() : item.tags.front()},
                       {"price", item.prices.front().second},
                       {"currency", kStoreCurrency},
                       {"maxQuantity", item.maxStoreQuantity}});
    }
    return out;
}

ConsoleResponse ConsoleImpl::LedgerPage(const std::string& entityId, const Params& query)
{
    const auto limit = PageSize(query);
    const auto before = PageBefore(query);
    if (!limit || !before) return Refusal(400, "Page by a row number and a size of 1 to 100");
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Read);
    // Looking the account up first lets an unknown player give 404, while a known player without
    // entries gets an empty page.
    const auto row = AccountRow(*conn, entityId);
    if (!row) return Refusal(404, "No player has that account id");
    auto q = conn->Prepare("SELECT id, at, kind, code, amount, balance_after, reason, reference FROM ledger "
                           "WHERE account_id = ? AND id < ? ORDER BY id DESC LIMIT ?");
    q.Bind(1, *row).Bind(2, *before).Bind(3, *limit + 1);
    const Json page = PageOf(q, *limit, [](const db::Query& r) {
        return Json{{"id", r.Int(0)},           {"at", r.Int(1)},     {"kind", r.Text(2)},
                    {"code", r.Text(3)},         {"amount", r.Int(4)}, {"balanceAfter", r.Int(5)},
                    {"reason", r.Text(6)},       {"reference", r.Text(7)}};
    });
    tx.Commit();
    return Answer(200, Dump(page));
}

// Positive amounts grant and negative ones take back, for currencies and items alike. Checks that
// need only the request and the title come before the connection is taken; those on what the
// player holds run inside the write transaction that makes the change.
ConsoleResponse ConsoleImpl::Grant(const Operator& me, const std::string& entityId, std::string_view bodyText)
{
    RequestReader body(bodyText);
    const std::string kind = body.String("kind", true);
    const std::string code = body.String("code", true);
    const auto amount = body.Int("amount", -kMaxGrant, kMaxGrant, true);
    const auto reason = Reason(body);
    if (!reason || !amount || *amount == 0 || (kind != "currency" && kind != "item"))
        return Refusal(400, "Give a kind (currency or item), a code, a whole non-zero amount of at most 1000000 and a reason");
    if (kind == "currency" && !ctx_->title.FindCurrency(code)) return Refusal(400, "That is not a currency of this game");
    const CatalogItem* item = kind == "item" ? ctx_->title.FindItem(code) : nullptr;
    if (kind == "item" && !item) return Refusal(400, "That is not an item of this game's catalog");
    if (kind == "item" && (*amount > kMaxItemGrant || *amount < -kMaxItemGrant))
        return Refusal(400, "Grant or take back at most 10 items at once");

    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    const auto row = AccountRow(*conn, entityId);
    if (!row) return Refusal(404, "No player has that account id");
    const std::int64_t now = ctx_->Now();
    // One entry serves every ledger call of this request, so granting several items records the
    // same reason, operator and time for each.
    const ledger::Entry entry{ledger::reason::kOperator, "operator:" + me.name, {}, now};
    Json detail{{"kind", kind}, {"code", code}, {"amount", *amount}};
    if (kind == "currency") {
        // A player without a row for this currency has 0, so a first grant works and a first
        // take-back is refused.
        std::int64_t balance = 0;
        {
            auto q = conn->Prepare("SELECT amount FROM balances WHERE account_id = ? AND currency = ?");
            q.Bind(1, *row).Bind(2, code);
            if (q.Step()) balance = q.Int(0);
        }
        // Taking back is all or nothing: with a balance of 30 and an amount of -50 the sum is -20,
        // so the request is refused and the 30 stay.
        if (balance + *amount < 0)
            return Refusal(409, "The player has " + std::to_string(balance) + " " + code + "; nothing was taken");
        // Reaching the cap exactly is allowed; only a sum above it is refused.
        if (balance + *amount > kWalletCap)
            return Refusal(409, "A wallet holds at most " + std::to_string(kWalletCap) + " " + code + "; nothing was granted");
        // The resulting balance goes into detail, so both the audit row and the answer show it.
        detail["balanceAfter"] = ledger::ChangeBalance(*conn, *row, code, *amount, entry);
    } else if (*amount > 0) {
        const Account account{*row, entityId};
        // An item owned once can be granted only one at a time and only to a player without it.
        // Asking for two is refused before ownership is looked up.
        if (IsOwnedOnce(*item) && (*amount > 1 || RefuseIfOwned(*ctx_, *conn, account, *item)))
            return Refusal(409, "A character is owned once, and the player has it or would have it twice");
        for (std::int64_t i = 0; i < *amount; ++i)
            ledger::AddItem(*conn, *row, item->itemId, RandomHex(kInstanceIdBytes), ctx_->title.catalogVersion, entry);
    } else {
        std::vector<std::string> newest;
        {
            // Takes the latest instances first. An amount of -3 asks for at most 3 rows, so
            // finding fewer means the player does not hold enough.
            auto q = conn->Prepare("SELECT instance_id FROM item_instances WHERE account_id = ? AND item_id = ? ORDER BY seq DESC LIMIT ?");
            q.Bind(1, *row).Bind(2, item->itemId).Bind(3, -*amount);
            while (q.Step()) newest.push_back(q.Text(0));
        }
        if (static_cast<std::int64_t>(newest.size()) < -*amount)
            return Refusal(409, "The player holds " + std::to_string(newest.size()) + " of that item; nothing was taken");
        // The ids were collected in the block above, so that query is finished before the rows it
        // read from are removed.
        for (const auto& instance : newest) ledger::RemoveItem(*conn, *row, instance, entry);
    }
    // Written only after the change has succeeded, under a name that follows the amount's sign.
    // AuditPage's action filter compares with these exact names.
    Audit(*conn, me, *amount > 0 ? "grant" : "take-back", entityId, *reason, detail);
    tx.Commit();
    return Answer(200, Dump(detail));
}

// A support operator's refund of a store purchase: the same take-back a store's refund makes,
// recorded as the operator's in the purchase's history and in the audit log.
ConsoleResponse ConsoleImpl::RefundPurchase(const Operator& me, const std::string& entityId, std::string_view bodyText)
{
    RequestReader body(bodyText);
    const auto purchaseId = body.Int("purchaseId", 1, std::numeric_limits<std::int64_t>::max(), true);
    const auto reason = Reason(body);
    if (!purchaseId || !reason) return Refusal(400, "Give the purchase's id and a reason of at most 500 characters");
    auto conn = ctx_->pool.Acquire();
    db::Transaction tx(*conn, db::Transaction::Kind::Write);
    const auto row = AccountRow(*conn, entityId);
    if (!row) return Refusal(404, "No player has that account id");
    // The lookup is tied to this account, so the id of another player's purchase gives the same
    // 404 as one that does not exist.
    const auto purchase = FindAccountsStorePurchase(*conn, *row, *purchaseId);
    if (!purchase) return Refusal(404, "The player has no store purchase with that id");
    if (purchase->state == purchase_state::kPending) return Refusal(409, "That purchase is not paid yet; there is nothing to refund");
    // TakeBackStorePurchase leaves a closed purchase as it is. Without this check a second refund
    // would answer 200 and add an audit row for a refund that changed nothing.
    if (IsClosedPurchaseState(purchase->state)) return Refusal(409, "That purchase was " + purchase->state + " already");
    // What was taken back comes out as detail, which goes unchanged into the audit row and the
    // answer.
    const Json detail = TakeBackStorePurchase(*conn, *purchase, purchase_state::kRefunded, ctx_->Now(), "operator:" + me.name);
    Audit(*conn, me, "refund", entityId, *reason, detail);
    tx.Commit();
    return Answer(200, Dump(detail));
}

} // namespace

// The console holds on to the service's context rather than a copy, so the service must outlive
// the returned object.
std::unique_ptr<OperatorConsole> OperatorConsole::Create(Service& service, MetricsSource metrics)
{
    return std::make_unique<ConsoleImpl>(ContextOf(service), std::move(metrics));
}

// A role that is missing from kRoles is named "viewer", the one that can change nothing. The view
// points at a string literal, so it never expires.
std::string_view RoleName(Role role)
{
    for (const auto& [r, name] : kRoles)
        if (r == role) return name;
    return "viewer";
}

// Matches the exact lower-case names, so "Support" gives nullopt. What that means is up to the
// caller.
std::optional<Role> ParseRole(std::string_view name)
{
    for (const auto& [r, n] : kRoles)
        if (n == name) return r;
    return std::nullopt;
}

} // namespace backend::console
