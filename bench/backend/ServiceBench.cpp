// The service's sign-in sequence and a purchase, each beside raw SQLite running the same
// statements on the same schema, measured in turn in one run: on an in-memory database (what the
// service itself adds) and on a database file (commits reach the disk). The ratio is raw time
// over service time, so 0.5 means the service does the work at half the speed of bare SQL. Both
// sides' statements and the values bound to them are recorded once first: when the service's
// have changed and the raw side's no longer match, the program shows where and fails.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "backend/Service.h"
#include "bench/common/Interleave.h"
#include "tests/support/TempDirectory.h"
#include "storage/Migrations.h"

namespace {

// Purchases spread over this many accounts, as a shop's are: no account's rows grow long.
constexpr int kBuyers = 512;
constexpr const char* kDevice = "bench-device";
// The raw side's account ids, as large as the service's own generated ones.
constexpr std::int64_t kAccountBase = 1'000'000'000'000'000;

std::filesystem::path Content(const char* relative) { return std::filesystem::path(ZEPHON_CONTENT_DIR) / relative; }

std::unique_ptr<backend::Service> StartService(const std::string& database, const std::filesystem::path& title)
{
    backend::ServiceSettings s;
    s.databaseUrl = database;
    s.titleFile = title;
    s.googlePlayPublicKeyFile = Content("keys/sandbox-store-public.pem");
    s.appStorePublicKeyFile = Content("keys/sandbox-store-public.pem");
    s.packageName = "com.zephonarena.game";
    std::string error;
    auto service = backend::Service::Create(s, &error);
    if (!service) throw std::runtime_error(error);
    return service;
}

// The session ticket in a sign-in's answer, found as a client would find it cheaply: the timed
// loop then weighs the service, not a JSON parser of the benchmark's own.
std::string TicketIn(const std::string& answer)
{
    constexpr std::string_view key = R"("SessionTicket":")";
    const auto start = answer.find(key);
    if (start == std::string::npos) throw std::runtime_error("a sign-in answered without a ticket: " + answer);
    const auto from = start + key.size();
    return answer.substr(from, answer.find('"', from) - from);
}

std::string SignIn(backend::Service& service, const std::string& device)
{
    auto r = service.Handle("LoginWithAndroidDeviceID", R"({"AndroidDeviceId":")" + device + R"(","CreateAccount":true})", {});
    if (!r.ok()) throw std::runtime_error(r.Body());
    return nlohmann::json::parse(r.resultJson())["SessionTicket"].get<std::string>();
}

// A title whose wallet outlasts any run: one coin per purchase, two billion coins.
std::filesystem::path WriteRichTitle(const std::filesystem::path& folder)
{
    const auto file = folder / "rich-title.json";
    std::ofstream(file) << R"({"catalogVersion":"Items","currencies":[{"code":"CN","initialBalance":2000000000}],)"
                           R"("items":[{"ItemId":"BENCH_ITEM","DisplayName":"Bench","Tags":["BUNDLE"],)"
                           R"("VirtualCurrencyPrices":{"CN":1}}]})";
    return file;
}

// One value bound to a statement, read back from the statement's text with its values filled in:
// NULL, a number, 'text' or x'blob'.
struct BoundValue {
    char kind = 'n'; // n null, i integer, r real, t text, b blob
    std::string value;

    // What both sides must agree on. A value each side makes for itself (a ticket's hash, a
    // clock reading, a generated id) is compared by its kind only; any other by its value too.
    std::string Shape() const
    {
        const bool made = kind == 'b' || (kind == 'i' && value.size() >= 10)
            || (kind == 't' && value.find_first_of("0123456789") != std::string::npos);
        return made ? std::string(1, kind) : std::string(1, kind) + ":" + value;
    }
};

// The values of `expanded` (sqlite3_expanded_sql) at the places of the parameters in `sql`.
std::vector<BoundValue> BoundValues(std::string_view sql, std::string_view expanded)
{
    std::vector<BoundValue> out;
    std::size_t e = 0;
    for (std::size_t s = 0; s < sql.size() && e < expanded.size(); ++s) {
        if (sql[s] != '?') {
            ++e;
            continue;
        }
        BoundValue v;
        if (expanded.compare(e, 4, "NULL") == 0) {
            e += 4;
        } else if (expanded[e] == '\'' || (expanded[e] == 'x' && e + 1 < expanded.size() && expanded[e + 1] == '\'')) {
            v.kind = expanded[e] == 'x' ? 'b' : 't';
            e += v.kind == 'b' ? 2 : 1;
            for (; e < expanded.size(); ++e) {
                if (expanded[e] == '\'') {
                    if (e + 1 < expanded.size() && expanded[e + 1] == '\'') {
                        v.value += '\'';
                        ++e;
                        continue;
                    }
                    ++e;
                    break;
                }
                v.value += expanded[e];
            }
        } else {
            v.kind = 'i';
            for (; e < expanded.size() && (std::isdigit(static_cast<unsigned char>(expanded[e])) || std::strchr("-+.eE", expanded[e])); ++e) {
                if (!std::isdigit(static_cast<unsigned char>(expanded[e])) && expanded[e] != '-') v.kind = 'r';
                v.value += expanded[e];
            }
        }
        out.push_back(std::move(v));
    }
    return out;
}

// The statements every SQLite connection of the process runs, with their bound values, while a
// recording is on: the service's and the raw side's alike, so the benchmark can check that both
// run the same ones with the same kinds of values.
class StatementLog {
public:
    // Before any connection opens: each one opened after is traced.
    static void Install() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Attach)); }

    static std::vector<std::string> Record(const std::function<void()>& work)
    {
        std::vector<std::string> log;
        recording_ = &log;
        work();
        recording_ = nullptr;
        return log;
    }

private:
    static int Attach(sqlite3* db, const char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Trace, nullptr);
        return SQLITE_OK;
    }
    static int Trace(unsigned, void*, void* statement, void* sql)
    {
        const char* text = static_cast<const char*>(sql);
        if (!recording_ || !text || std::strncmp(text, "--", 2) == 0) return 0;
        std::string line = text;
        if (char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
            const auto values = BoundValues(text, expanded);
            sqlite3_free(expanded);
            if (!values.empty()) {
                line += "  [";
                for (std::size_t i = 0; i < values.size(); ++i) line += (i ? ", " : "") + values[i].Shape();
                line += "]";
            }
        }
        recording_->push_back(std::move(line));
        return 0;
    }
    static inline std::vector<std::string>* recording_ = nullptr;
};

// Both sides' statements for one piece of work, shown where they part; true when they match.
bool SameStatements(const char* what, const std::vector<std::string>& service, const std::vector<std::string>& raw)
{
    if (service == raw) return true;
    std::printf("the raw side of the %s no longer runs the service's statements:\n", what);
    for (std::size_t i = 0; i < std::max(service.size(), raw.size()); ++i) {
        const std::string a = i < service.size() ? service[i] : "(none)";
        const std::string b = i < raw.size() ? raw[i] : "(none)";
        std::printf("  %s %zu service: %s\n  %s %zu raw:     %s\n", a == b ? " " : "*", i, a.c_str(), a == b ? " " : "*", i,
                    b.c_str());
    }
    return false;
}

// A session ticket's hash as the raw side stores it: 32 bytes made from a number.
struct TicketHash {
    unsigned char bytes[32] = {};
    explicit TicketHash(std::uint64_t n)
    {
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(n >> (8 * i));
        bytes[31] = 0x5a;
    }
};

// SQLite opened as the service opens it, with the service's own schema, and the statements the
// service runs for each call, prepared once.
class RawStore {
public:
    explicit RawStore(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK)
            throw std::runtime_error("cannot open " + path);
        sqlite3_busy_timeout(db_, 5000);
        if (path != ":memory:") Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA foreign_keys=ON");
        // The schema steps read the settings they fill old rows from, as the service hands them.
        Exec("BEGIN IMMEDIATE");
        Exec("CREATE TEMPORARY TABLE migration_settings (production_title_id TEXT NOT NULL)");
        Exec("INSERT INTO migration_settings (production_title_id) VALUES ('')");
        for (const auto& step : backend::db::Migrations()) Exec(step.sqlite.c_str());
        Exec("DROP TABLE temp.migration_settings");
        Exec("COMMIT");
        insertAccount_ = Prepare("INSERT INTO accounts (id, entity_id, created_at, title_id) VALUES (?, ?, ?, ?)");
        insertDevice_ = Prepare("INSERT INTO device_logins (title_id, kind, device_id, account_id) VALUES (?, ?, ?, ?)");
        upsertBalance_ = Prepare("INSERT INTO balances (account_id, currency, amount) VALUES (?, ?, ?) "
                                 "ON CONFLICT (account_id, currency) DO UPDATE SET amount = balances.amount + excluded.amount");
        currencyRow_ = Prepare("INSERT INTO ledger (account_id, kind, code, amount, balance_after, reason, reference, "
                               "idempotency_key, at, store_purchase_id) VALUES (?, ?, ?, ?, "
                               "(SELECT amount FROM balances WHERE account_id = ? AND currency = ?), ?, ?, ?, ?, ?)");
        itemRow_ = Prepare("INSERT INTO ledger (account_id, kind, code, amount, balance_after, reason, reference, "
                           "idempotency_key, at, store_purchase_id) VALUES (?, ?, ?, ?, "
                           "COALESCE((SELECT balance_after FROM ledger WHERE account_id = ? AND kind = 'item' AND code = ? "
                           "ORDER BY id DESC LIMIT 1), 0) + ?, ?, ?, ?, ?, ?)");
        findDevice_ = Prepare("SELECT account_id FROM device_logins WHERE title_id = ? AND kind = ? AND device_id = ?");
        liveAccount_ = Prepare("SELECT a.entity_id FROM accounts a WHERE a.id = ? AND NOT EXISTS "
                               "(SELECT 1 FROM account_deletions x WHERE x.account_id = a.id)");
        pruneSessions_ = Prepare("DELETE FROM sessions WHERE account_id = ? AND (created_at <= ? OR ticket_hash NOT IN "
                                 "(SELECT ticket_hash FROM sessions WHERE account_id = ? ORDER BY created_at DESC LIMIT ?))");
        insertSession_ = Prepare("INSERT INTO sessions (ticket_hash, account_id, created_at) VALUES (?, ?, ?)");
        verify_ = Prepare("SELECT a.id, a.entity_id, s.created_at FROM sessions s JOIN accounts a ON a.id = s.account_id "
                          "WHERE s.ticket_hash = ? AND a.title_id = ?");
        listItems_ = Prepare("SELECT instance_id, item_id, catalog_version FROM item_instances "
                             "WHERE account_id = ? ORDER BY seq");
        balance_ = Prepare("SELECT amount FROM balances WHERE account_id = ? AND currency = ?");
        debit_ = Prepare("UPDATE balances SET amount = amount + ? WHERE account_id = ? AND currency = ?");
        insertItem_ = Prepare("INSERT INTO item_instances (instance_id, account_id, item_id, catalog_version, granted_at) "
                              "VALUES (?, ?, ?, ?, ?)");
    }
    ~RawStore()
    {
        for (auto* s : statements_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    RawStore(const RawStore&) = delete;
    RawStore& operator=(const RawStore&) = delete;

    // An account signed up as the service signs one up: its row, its device, its balances with
    // their ledger rows, and one session.
    void SignUp(std::int64_t account, const std::string& device, const std::vector<std::pair<std::string, std::int64_t>>& balances)
    {
        Exec("BEGIN IMMEDIATE");
        Run(insertAccount_, account, "entity-" + std::to_string(account), now_, kTitle);
        Run(insertDevice_, kTitle, "android", device, account);
        for (const auto& [code, amount] : balances) {
            Run(upsertBalance_, account, code, amount);
            Run(currencyRow_, account, "currency", code, amount, account, code, "sign_up", "", nullptr, now_, nullptr);
        }
        Run(insertSession_, TicketHash(static_cast<std::uint64_t>(account)), account, now_);
        Exec("COMMIT");
    }

    // LoginWithAndroidDeviceID of a known device, GetUserInventory, GetCatalogItems.
    void SignInSequence(const std::string& device, const std::vector<std::string>& currencies)
    {
        const TicketHash ticket(++serial_ + (std::uint64_t{1} << 40));
        ++now_;
        // The device's account is found before the write transaction, then checked inside it.
        Bind(findDevice_, 1, kTitle, "android", device);
        const std::int64_t account = sqlite3_step(findDevice_) == SQLITE_ROW ? sqlite3_column_int64(findDevice_, 0) : 0;
        sqlite3_reset(findDevice_);
        Exec("BEGIN IMMEDIATE");
        Bind(liveAccount_, 1, account);
        if (sqlite3_step(liveAccount_) == SQLITE_ROW) Keep(sqlite3_column_text(liveAccount_, 0));
        sqlite3_reset(liveAccount_);
        Run(pruneSessions_, account, now_ - kLifetimeMs, account, std::int64_t{4});
        Run(insertSession_, ticket, account, now_);
        Exec("COMMIT");

        Exec("BEGIN");
        Verify(ticket);
        Bind(listItems_, 1, account);
        while (sqlite3_step(listItems_) == SQLITE_ROW) Keep(sqlite3_column_text(listItems_, 1));
        sqlite3_reset(listItems_);
        for (const auto& code : currencies) {
            Bind(balance_, 1, account, code);
            if (sqlite3_step(balance_) == SQLITE_ROW) Keep(sqlite3_column_int64(balance_, 0));
            sqlite3_reset(balance_);
        }
        Exec("COMMIT");

        Verify(ticket);
    }

    // PurchaseItem of a one-coin item with no bundled currencies and no idempotency key.
    bool Purchase(std::int64_t buyer)
    {
        const TicketHash ticket(static_cast<std::uint64_t>(buyer));
        const std::string instance = std::to_string(++serial_);
        ++now_;
        Exec("BEGIN IMMEDIATE");
        const std::int64_t account = Verify(ticket);
        Bind(balance_, 1, account, "CN");
        const std::int64_t amount = sqlite3_step(balance_) == SQLITE_ROW ? sqlite3_column_int64(balance_, 0) : 0;
        sqlite3_reset(balance_);
        if (account == 0 || amount < 1) {
            Exec("ROLLBACK");
            return false;
        }
        Run(debit_, std::int64_t{-1}, account, "CN");
        Run(currencyRow_, account, "currency", "CN", std::int64_t{-1}, account, "CN", "virtual_purchase", "BENCH_ITEM", nullptr,
            now_, nullptr);
        Run(insertItem_, instance, account, "BENCH_ITEM", "Items", now_);
        Run(itemRow_, account, "item", "BENCH_ITEM", std::int64_t{1}, account, "BENCH_ITEM", std::int64_t{1}, "virtual_purchase",
            "BENCH_ITEM/" + instance, nullptr, now_, nullptr);
        Exec("COMMIT");
        return true;
    }

private:
    static constexpr std::int64_t kLifetimeMs = 24LL * 60 * 60 * 1000;
    static constexpr const char* kTitle = "";

    void Exec(const char* sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        statements_.push_back(stmt);
        return stmt;
    }
    template <class T>
    static void Keep(const T& value)
    {
        bench::KeepAlive(value);
    }

    // Binds as the service binds: text and blobs copied, a null where no value is given.
    void BindOne(sqlite3_stmt* s, int i, std::int64_t v) { sqlite3_bind_int64(s, i, v); }
    void BindOne(sqlite3_stmt* s, int i, const std::string& v)
    {
        sqlite3_bind_text64(s, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void BindOne(sqlite3_stmt* s, int i, const char* v) { BindOne(s, i, std::string(v)); }
    void BindOne(sqlite3_stmt* s, int i, std::nullptr_t) { sqlite3_bind_null(s, i); }
    void BindOne(sqlite3_stmt* s, int i, const TicketHash& v) { sqlite3_bind_blob64(s, i, v.bytes, sizeof v.bytes, SQLITE_TRANSIENT); }
    template <class... Values>
    void Bind(sqlite3_stmt* s, int first, const Values&... values)
    {
        int i = first;
        (BindOne(s, i++, values), ...);
    }
    template <class... Values>
    void Run(sqlite3_stmt* s, const Values&... values)
    {
        Bind(s, 1, values...);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db_));
    }
    std::int64_t Verify(const TicketHash& ticket)
    {
        Bind(verify_, 1, ticket, kTitle);
        std::int64_t account = 0;
        if (sqlite3_step(verify_) == SQLITE_ROW) {
            account = sqlite3_column_int64(verify_, 0);
            Keep(sqlite3_column_text(verify_, 1));
            Keep(sqlite3_column_int64(verify_, 2));
        }
        sqlite3_reset(verify_);
        return account;
    }

    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
    std::uint64_t serial_ = 0;
    std::int64_t now_ = 1'700'000'000'000;

    // The statements as the service words them.
    sqlite3_stmt* insertAccount_ = nullptr;
    sqlite3_stmt* insertDevice_ = nullptr;
    sqlite3_stmt* upsertBalance_ = nullptr;
    sqlite3_stmt* currencyRow_ = nullptr;
    sqlite3_stmt* itemRow_ = nullptr;
    sqlite3_stmt* findDevice_ = nullptr;
    sqlite3_stmt* liveAccount_ = nullptr;
    sqlite3_stmt* pruneSessions_ = nullptr;
    sqlite3_stmt* insertSession_ = nullptr;
    sqlite3_stmt* verify_ = nullptr;
    sqlite3_stmt* listItems_ = nullptr;
    sqlite3_stmt* balance_ = nullptr;
    sqlite3_stmt* debit_ = nullptr;
    sqlite3_stmt* insertItem_ = nullptr;
};

std::vector<std::pair<std::string, std::int64_t>> StartingBalances(const backend::TitleData& title)
{
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const auto& c : title.currencies) out.emplace_back(c.code, c.initialBalance);
    return out;
}

struct Ratios {
    double signIn = 0.0;
    double purchase = 0.0;
    bool sameStatements = false;
};

// Both sides on one kind of database: each side's work checked once for its statements, then
// both timed in turn. A ratio is raw time over service time.
Ratios Measure(bool inMemory, const testsupport::TempDirectory& scratch)
{
    const std::string where = inMemory ? "in memory" : "on a file";
    auto database = [&](const char* name) { return inMemory ? std::string(":memory:") : (scratch.path() / name).string(); };

    // The sign-in sequence of a known device.
    auto service = StartService(database("service-signin.sqlite3"), Content("title/catalog.json"));
    SignIn(*service, kDevice);
    std::vector<std::string> currencies;
    for (const auto& c : service->title().currencies) currencies.push_back(c.code);
    RawStore raw(database("raw-signin.sqlite3"));
    raw.SignUp(kAccountBase + 1, kDevice, StartingBalances(service->title()));
    const std::string login = std::string(R"({"AndroidDeviceId":")") + kDevice + R"(","CreateAccount":true})";
    const auto serviceSignIn = [&] {
        auto r = service->Handle("LoginWithAndroidDeviceID", login, {});
        const std::string ticket = TicketIn(r.resultJson());
        auto inventory = service->Handle("GetUserInventory", "{}", ticket);
        auto catalog = service->Handle("GetCatalogItems", "{}", ticket);
        if (!inventory.ok() || !catalog.ok()) throw std::runtime_error("a call of the sign-in sequence failed");
        bench::KeepAlive(catalog);
    };
    const auto rawSignIn = [&] { raw.SignInSequence(kDevice, currencies); };

    // A purchase by one of many buyers in turn.
    const testsupport::TempDirectory titleFolder("zephon-bench-title");
    auto shop = StartService(database("service-purchase.sqlite3"), WriteRichTitle(titleFolder.path()));
    RawStore rawShop(database("raw-purchase.sqlite3"));
    std::vector<std::string> tickets;
    for (int b = 1; b <= kBuyers; ++b) {
        const std::string device = "buyer-" + std::to_string(b);
        tickets.push_back(SignIn(*shop, device));
        rawShop.SignUp(kAccountBase + b, device, StartingBalances(shop->title()));
    }
    const std::string request = R"({"ItemId":"BENCH_ITEM","VirtualCurrency":"CN","Price":1,"CatalogVersion":"Items"})";
    std::size_t serviceBuyer = 0, rawBuyer = 0;
    const auto servicePurchase = [&] {
        auto r = shop->Handle("PurchaseItem", request, tickets[serviceBuyer++ % tickets.size()]);
        if (!r.ok()) throw std::runtime_error(r.Body());
    };
    const auto rawPurchase = [&] {
        if (!rawShop.Purchase(kAccountBase + static_cast<std::int64_t>(rawBuyer++ % kBuyers) + 1)) throw std::runtime_error("the raw purchase failed");
    };

    Ratios out;
    out.sameStatements = SameStatements("sign-in sequence", StatementLog::Record(serviceSignIn), StatementLog::Record(rawSignIn))
        & SameStatements("purchase", StatementLog::Record(servicePurchase), StatementLog::Record(rawPurchase));
    auto times = [](const auto& once) {
        return [&once](std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) once();
        };
    };
    const auto signIn = bench::Interleave({{"service sign-in sequence, " + where, times(serviceSignIn)},
                                           {"raw SQLite sign-in sequence, " + where, times(rawSignIn)}});
    bench::Print(signIn);
    const auto purchase = bench::Interleave({{"service purchase, " + where, times(servicePurchase)},
                                             {"raw SQLite purchase, " + where, times(rawPurchase)}});
    bench::Print(purchase);
    out.signIn = signIn[1].nanosecondsPerIteration / signIn[0].nanosecondsPerIteration;
    out.purchase = purchase[1].nanosecondsPerIteration / purchase[0].nanosecondsPerIteration;
    return out;
}

} // namespace

int main()
{
    const testsupport::TempDirectory scratch("zephon-bench-backend");
    if (!scratch.ok()) {
        std::printf("no scratch folder for the database files\n");
        return 1;
    }
    try {
        StatementLog::Install();
        std::printf("the service beside raw SQLite doing the same statements\n");
        const Ratios memory = Measure(true, scratch);
        const Ratios file = Measure(false, scratch);
        bench::Ratio("sign-in sequence, in memory (raw time / service time)", memory.signIn, ">= 0.5");
        bench::Ratio("purchase, in memory (raw time / service time)", memory.purchase, ">= 0.5");
        bench::Ratio("sign-in sequence, on a file (raw time / service time)", file.signIn, "none");
        bench::Ratio("purchase, on a file (raw time / service time)", file.purchase, "none");
        if (!memory.sameStatements || !file.sameStatements) return 1;
        return memory.signIn >= 0.5 && memory.purchase >= 0.5 ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("the benchmark stopped: %s\n", e.what());
        return 1;
    }
}
