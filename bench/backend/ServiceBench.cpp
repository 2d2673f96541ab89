// The service's sign-in sequence and purchases, beside the same purchase transaction written
// straight against SQLite, so the ratio shows what the service itself adds. Argument 0 runs on
// a database file (commits reach the disk), 1 on an in-memory database (the service's own cost).
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "backend/Service.h"

namespace {

std::filesystem::path Content(const char* relative) { return std::filesystem::path(ZEPHON_CONTENT_DIR) / relative; }

std::filesystem::path ScratchFile(const char* name)
{
    auto dir = std::filesystem::temp_directory_path() / ("zephon-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / name;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
    return file;
}

std::string Database(const benchmark::State& state, const char* name)
{
    return state.range(0) == 1 ? std::string(":memory:") : ScratchFile(name).string();
}

std::unique_ptr<backend::Service> StartService(const std::string& database,
                                               const std::filesystem::path& title = Content("title/catalog.json"))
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

std::string SignIn(backend::Service& service, const std::string& device)
{
    auto r = service.Handle("LoginWithAndroidDeviceID", R"({"AndroidDeviceId":")" + device + R"(","CreateAccount":true})", {});
    if (!r.ok()) throw std::runtime_error(r.Body());
    return nlohmann::json::parse(r.resultJson())["SessionTicket"].get<std::string>();
}

void SignInSequence(benchmark::State& state)
{
    auto service = StartService(Database(state, "signin.sqlite3"));
    SignIn(*service, "bench-device");
    for (auto _ : state) {
        auto login = service->Handle("LoginWithAndroidDeviceID", R"({"AndroidDeviceId":"bench-device","CreateAccount":true})", {});
        const std::string ticket = nlohmann::json::parse(login.resultJson())["SessionTicket"].get<std::string>();
        auto inventory = service->Handle("GetUserInventory", "{}", ticket);
        auto catalog = service->Handle("GetCatalogItems", "{}", ticket);
        if (!inventory.ok() || !catalog.ok()) state.SkipWithError("a call of the sequence failed");
        benchmark::DoNotOptimize(catalog);
    }
}
BENCHMARK(SignInSequence)->Arg(0)->Arg(1)->ArgName("memory");

// A title of its own whose wallet outlasts any run: one coin per purchase, two billion coins.
std::filesystem::path RichTitle()
{
    const auto file = ScratchFile("rich-title.json");
    std::ofstream(file) << R"({"catalogVersion":"Items","currencies":[{"code":"CN","initialBalance":2000000000}],)"
                           R"("items":[{"ItemId":"BENCH_ITEM","DisplayName":"Bench","Tags":["BUNDLE"],)"
                           R"("VirtualCurrencyPrices":{"CN":1}}]})";
    return file;
}

void ServicePurchase(benchmark::State& state)
{
    auto service = StartService(Database(state, "service-purchase.sqlite3"), RichTitle());
    const std::string ticket = SignIn(*service, "rich-buyer");
    const std::string request = R"({"ItemId":"BENCH_ITEM","VirtualCurrency":"CN","Price":1,"CatalogVersion":"Items"})";
    for (auto _ : state) {
        auto r = service->Handle("PurchaseItem", request, ticket);
        if (!r.ok()) state.SkipWithError(r.Body().c_str());
    }
}
BENCHMARK(ServicePurchase)->Arg(0)->Arg(1)->ArgName("memory");

// The purchase transaction by hand: check the session, read and debit the balance, add the item.
class RawStore {
public:
    explicit RawStore(const std::string& path)
    {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_busy_timeout(db_, 5000);
        Exec("PRAGMA journal_mode=WAL");
        Exec("CREATE TABLE sessions (ticket_hash BLOB PRIMARY KEY, account_id INTEGER NOT NULL);"
             "CREATE TABLE balances (account_id INTEGER NOT NULL, currency TEXT NOT NULL,"
             " amount INTEGER NOT NULL CHECK (amount >= 0), PRIMARY KEY (account_id, currency));"
             "CREATE TABLE item_instances (seq INTEGER PRIMARY KEY AUTOINCREMENT, instance_id TEXT NOT NULL UNIQUE,"
             " account_id INTEGER NOT NULL, item_id TEXT NOT NULL, catalog_version TEXT NOT NULL, granted_at INTEGER NOT NULL);"
             "INSERT INTO sessions VALUES (x'00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF', 1);"
             "INSERT INTO balances VALUES (1, 'CN', 2000000000);");
        Prepare(&session_, "SELECT account_id FROM sessions WHERE ticket_hash = ?");
        Prepare(&balance_, "SELECT amount FROM balances WHERE account_id = ? AND currency = ?");
        Prepare(&debit_, "UPDATE balances SET amount = amount - ? WHERE account_id = ? AND currency = ?");
        Prepare(&grant_, "INSERT INTO item_instances (instance_id, account_id, item_id, catalog_version, granted_at)"
                         " VALUES (?, ?, ?, ?, ?)");
    }
    ~RawStore()
    {
        for (auto* s : {session_, balance_, debit_, grant_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    bool Purchase(std::int64_t serial)
    {
        static const unsigned char kHash[32] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA,
                                                0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                                                0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
        Exec("BEGIN IMMEDIATE");
        sqlite3_bind_blob(session_, 1, kHash, sizeof kHash, SQLITE_STATIC);
        const bool known = sqlite3_step(session_) == SQLITE_ROW;
        const std::int64_t account = known ? sqlite3_column_int64(session_, 0) : 0;
        sqlite3_reset(session_);
        sqlite3_bind_int64(balance_, 1, account);
        sqlite3_bind_text(balance_, 2, "CN", -1, SQLITE_STATIC);
        const std::int64_t amount = sqlite3_step(balance_) == SQLITE_ROW ? sqlite3_column_int64(balance_, 0) : 0;
        sqlite3_reset(balance_);
        const std::int64_t price = 1;
        if (!known || amount < price) {
            Exec("ROLLBACK");
            return false;
        }
        sqlite3_bind_int64(debit_, 1, price);
        sqlite3_bind_int64(debit_, 2, account);
        sqlite3_bind_text(debit_, 3, "CN", -1, SQLITE_STATIC);
        sqlite3_step(debit_);
        sqlite3_reset(debit_);
        const std::string instance = std::to_string(serial);
        sqlite3_bind_text(grant_, 1, instance.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(grant_, 2, account);
        sqlite3_bind_text(grant_, 3, "BENCH_ITEM", -1, SQLITE_STATIC);
        sqlite3_bind_text(grant_, 4, "Items", -1, SQLITE_STATIC);
        sqlite3_bind_int64(grant_, 5, serial);
        const bool ok = sqlite3_step(grant_) == SQLITE_DONE;
        sqlite3_reset(grant_);
        Exec("COMMIT");
        return ok;
    }

private:
    void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    void Prepare(sqlite3_stmt** stmt, const char* sql) { sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr); }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* session_ = nullptr;
    sqlite3_stmt* balance_ = nullptr;
    sqlite3_stmt* debit_ = nullptr;
    sqlite3_stmt* grant_ = nullptr;
};

void RawSqlitePurchase(benchmark::State& state)
{
    RawStore store(Database(state, "raw-purchase.sqlite3"));
    std::int64_t serial = 0;
    for (auto _ : state)
        if (!store.Purchase(++serial)) state.SkipWithError("the raw purchase failed");
}
BENCHMARK(RawSqlitePurchase)->Arg(0)->Arg(1)->ArgName("memory");

} // namespace

BENCHMARK_MAIN();
