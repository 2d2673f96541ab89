// Crash injection: a worker process plays a stream of purchases (real money through the sandbox
// store, and virtual currency) through the game's managers and the embedded backend on a file;
// the driver kills it with SIGKILL at random moments, starts it again, and after every kill
// checks what a player and the books must always be able to rely on:
//   - the database passes its integrity check;
//   - every balance is the starting balance plus what the owned items granted minus what they cost;
//   - every store receipt was granted exactly once, one item for each;
//   - no purchase the store approved is lost: each is granted or still waits in the store's
//     journal to be offered again.
//
//   crash_soak run [--kills N] [--seed S] [--data-dir DIR]   kills, restarts and checks
//   crash_soak worker --data-dir DIR --seed S [--settle]     the killed process
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend_client/EmbeddedClientFactory.h"
#include "backend_client/InstalledClient.h"
#include "engine/core/Engine.h"
#include "engine/platform/SettingsFile.h"
#include "game/common/CustomEvent.h"
#include "game/managers/ManagerStartup.h"
#include "game/web/IAPEconomyManager.h"
#include "game/web/UserWebManager.h"
#include "store/SandboxStore.h"
#include "store/StorePurchasing.h"
#include "store/TransactionJournal.h"

namespace {

namespace fs = std::filesystem;

const fs::path kContent = ZEPHON_CONTENT_DIR;
// The worker signs in with this id and Check looks the account up by it, so every restarted worker
// is judged on the same player.
constexpr const char* kDeviceId = "crash-soak-device";
// Shared by all the workers of a run: each one appends to it, and Check compares the totals with
// what the store and the database hold.
constexpr const char* kApprovals = "approvals.log";
constexpr float kFrame = 1.0f / 60.0f;

// Appends one line and flushes it to the disk before returning.
void AppendDurably(const fs::path& file, const std::string& line)
{
    // O_APPEND keeps the lines of the workers killed before. The line and its newline are joined
    // first so that they go out in one write.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const auto written = ::write(fd, text.data(), text.size());
    ::fsync(fd);
    ::close(fd);
}

// Approves every purchase, writing down around each answer that it did: "approving" before
// (an upper bound of what the store can owe) and "approved" after (a lower bound).
class LoggedApprovalPolicy final : public store::IPurchasePolicy {
public:
    explicit LoggedApprovalPolicy(fs::path log)
        : log_(std::move(log))
    {
    }
    void DecideStartup(StartupAnswer answer) override { answer(store::StartupOutcome::Succeed()); }
    void DecidePurchase(const store::PurchaseRequest&, PurchaseAnswer answer) override
    {
        // This line must be on disk before the answer is given; otherwise a kill could leave a
        // transaction that no line accounts for, and Check would report more transactions than
        // approvals.
        AppendDurably(log_, "approving");
        answer(store::PurchaseOutcome::Approve());
        // Counts on the store having recorded the purchase by the time the answer returns. A kill
        // between the two lines leaves, say, 5 "approving" and 4 "approved", and Check then
        // accepts either 4 or 5 transactions.
        AppendDurably(log_, "approved");
    }

private:
    fs::path log_;
};

// What the worker hears from the web manager.
struct Outcomes {
    // The Ok flags mean something only once the matching Done flag is set. RunWorker clears
    // buyDone and refreshed before each purchase.
    bool loginDone = false, loginOk = false, buyDone = false, buyOk = false, refreshed = false;

    Outcomes()
    {
        // The events are static and are handed this object's address, so the destructor has to
        // take every handler off again.
        game::UserWebManager::LoginComplete_Event.Subscribe<&Outcomes::Login>(this);
        game::UserWebManager::BuyItemComplete_Event.Subscribe<&Outcomes::Buy>(this);
        game::UserWebManager::GetInventoryComplete_Event.Subscribe<&Outcomes::Refresh>(this);
    }
    ~Outcomes()
    {
        game::UserWebManager::LoginComplete_Event.Unsubscribe<&Outcomes::Login>(this);
        game::UserWebManager::BuyItemComplete_Event.Unsubscribe<&Outcomes::Buy>(this);
        game::UserWebManager::GetInventoryComplete_Event.Unsubscribe<&Outcomes::Refresh>(this);
    }
    void Login(const game::Payload* p)
    {
        loginDone = true;
        // The first value of the payload tells success; a missing payload counts as a failure.
        loginOk = p && game::PayloadAt<bool>(p, 0);
    }
    void Buy(const game::Payload* p)
    {
        buyDone = true;
        buyOk = p && game::PayloadAt<bool>(p, 0);
    }
    void Refresh(const game::Payload*) { refreshed = true; }
};

// The currency "RM" marks a real-money purchase. Check reckons with the catalog's prices and not
// with these, so the two have to agree.
struct Purchase {
    const char* itemId;
    const char* currency;
    std::int32_t price;
};
// Real money through the store, and virtual currency both ways, so coins and gems rise and fall.
constexpr Purchase kPurchases[] = {
    {"COIN_PACK_S", "RM", 99},     {"GEM_PACK_S", "RM", 199},  {"BUNDLE_STARTER", "RM", 499},
    {"COIN_PACK_GEMS", "GM", 100}, {"GEM_PACK_COINS", "CN", 2000}, {"BUNDLE_HERO", "GM", 400},
};

// Returns 2 when the setup fails and 3 when the sign-in does. Without settle it buys until it is
// killed and never returns after a good sign-in, which is why the driver takes a worker that ends
// by itself for a failure.
int RunWorker(const fs::path& dataDir, unsigned seed, bool settle)
{
    engine::HostSettings host;
    std::string error;
    if (!engine::LoadSettingsFile(kContent / "settings.json", host, &error)) {
        std::cerr << "worker: " << error << '\n';
        return 2;
    }
    host.contentRoot = kContent.string();
    host.platform = engine::RuntimePlatform::Android;
    host.deviceUniqueIdentifier = kDeviceId;
    // The database and the store's journal both live under dataDir, so a restarted worker carries
    // on from the files the killed one left.
    host.values["backend.database"] = (dataDir / "backend.sqlite3").string();
    host.values["store.data_dir"] = (dataDir / "store").string();
    engine::Engine engine(host, engine::BuildProfile{});

    auto client = backend_client::MakeEmbeddedClient(engine.settings(), dataDir, engine.mainThreadPoster(), &error);
    if (!client) {
        std::cerr << "worker: " << error << '\n';
        return 2;
    }
    engine.services().Install(std::move(client));
    // The backend client and the store are installed before the startup hooks are registered and
    // the engine boots, so both are in place when startup code runs.
    engine.services().Install(std::make_unique<store::SandboxStore>(
        store::StoreSettings::FromHost(engine.settings()), std::make_unique<LoggedApprovalPolicy>(dataDir / kApprovals),
        engine.mainThreadPoster()));

    game::RegisterManagerStartupHooks(engine);
    engine.Boot();
    game::UserWebManager::Get();
    game::IAPEconomyManager::Get();
    Outcomes outcomes;
    // Frames at about the pace of a phone's, so the backend's thread gets its turn.
    auto frameUntil = [&](auto done, std::chrono::seconds limit) {
        // The limit is wall-clock time, while each step adds 1/60 s of game time after a sleep of
        // about 1 ms, so game time can run well ahead of the clock.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end) {
            engine.Step(kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more, so a condition met by the last frame still counts and a timeout gives
        // false.
        return done();
    };
    engine.Step(kFrame);

    int code = 0;
    game::UserWebManager::Get().OnLoginAndroidID();
    if (!frameUntil([&] { return outcomes.loginDone; }, std::chrono::seconds(30)) || !outcomes.loginOk) {
        std::cerr << "worker: the sign-in did not succeed\n";
        code = 3;
    } else if (settle) {
        // Long enough for the store to offer what is unfinished and the backend to answer.
        frameUntil([&] {
            // Loads the journal afresh from disk on every pass, so the wait ends on what the files
            // say and not on the store's memory. Running out of time does not change the exit
            // code; the final Check reports the purchases left over.
            store::TransactionJournal now(dataDir / "store");
            std::string why;
            return now.Load(why) && now.entries().empty();
        }, std::chrono::seconds(20));
    } else {
        // The same seed gives the same order of purchases, though the moment of the kill within
        // that order still varies from run to run.
        std::mt19937 random(seed);
        for (;;) {
            const Purchase& p = kPurchases[random() % std::size(kPurchases)];
            // Cleared before the request, or the flags of the previous purchase would end the wait
            // at once.
            outcomes.buyDone = outcomes.refreshed = false;
            game::UserWebManager::Get().AddPlayerInventory(p.itemId, p.currency, p.price);
            // A purchase that succeeded also waits for the refreshed inventory, while one that
            // failed moves straight on. After 30 seconds without an answer the loop goes on to the
            // next purchase.
            frameUntil([&] { return outcomes.buyDone && (!outcomes.buyOk || outcomes.refreshed); }, std::chrono::seconds(30));
        }
    }
    return code;
}

// Checking the files the killed worker left.

struct CatalogItem {
    // Stays empty for an item without a price, and Check then charges nothing for it.
    std::string priceCode;
    std::int64_t price = 0;
    std::map<std::string, std::int64_t> grants;
};

// What the catalog promises, for Check to reckon with: the starting balance by currency code, and
// each item's price and grants by item id.
struct Books {
    std::map<std::string, std::int64_t> initial;
    std::map<std::string, CatalogItem> items;
};

Books ReadCatalog()
{
    Books books;
    std::ifstream in(kContent / "title/catalog.json");
    const auto doc = nlohmann::json::parse(in);
    for (const auto& c : doc["currencies"]) books.initial[c["code"]] = c["initialBalance"].get<std::int64_t>();
    for (const auto& item : doc["items"]) {
        CatalogItem entry;
        const auto& prices = item["VirtualCurrencyPrices"];
        // Keeps a single price, that of the first currency code in sorted order, so the reckoning
        // in Check relies on items having one price each.
        if (!prices.empty()) {
            entry.priceCode = prices.begin().key();
            entry.price = prices.begin().value().get<std::int64_t>();
        }
        // Only currencies granted through a bundle are counted; an item without them keeps an
        // empty map and changes no balance but that of its price.
        if (item.contains("Bundle") && item["Bundle"].contains("BundledVirtualCurrencies"))
            for (const auto& [code, amount] : item["Bundle"]["BundledVirtualCurrencies"].items()) entry.grants[code] = amount.get<std::int64_t>();
        books.items[item["ItemId"]] = entry;
    }
    return books;
}

class Database {
public:
    // Without the create flag a missing file is an error instead of a new empty database. Write
    // access lets SQLite recover what a killed process left half done, such as rolling back an
    // open transaction.
    explicit Database(const fs::path& file) { ok_ = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK; }
    ~Database() { sqlite3_close(db_); }
    bool ok() const { return ok_; }
    // Every row of a query, its columns as text.
    std::vector<std::vector<std::string>> Rows(const std::string& sql, const std::string& bound = {}) const
    {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* statement = nullptr;
        // A statement that cannot be prepared gives no rows, the same as a query that finds
        // nothing.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return rows;
        // Binds the first parameter only, and an empty text counts as nothing to bind.
        if (!bound.empty()) sqlite3_bind_text(statement, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                // SQL NULL comes back as a null pointer and is turned into an empty string.
                row.push_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

struct Tally {
    std::size_t granted = 0;    // store receipts granted
    std::size_t unfinished = 0; // approved purchases still in the store's journal
};

// Empty when every promise holds; else what broke.
std::string Check(const fs::path& dataDir, const Books& books, bool final, Tally& tally)
{
    const fs::path dbFile = dataDir / "backend.sqlite3";
    // A set, because a kill after the grant but before the store finished the purchase leaves the
    // same transaction in both the database and the journal, and it must count once.
    std::set<std::string> owed; // transaction ids granted or still offered
    // The bounds for the size of owed: at least approved and at most approving.
    std::size_t approving = 0, approved = 0;
    {
        std::ifstream log(dataDir / kApprovals);
        for (std::string line; std::getline(log, line);) (line == "approving" ? approving : approved) += line.empty() ? 0 : 1;
    }
    store::TransactionJournal journal(dataDir / "store");
    std::string why;
    if (!journal.Load(why)) return "the store's journal is damaged: " + why;
    for (const auto& entry : journal.entries()) owed.insert(entry.transactionId);
    tally.unfinished = journal.entries().size();

    // A kill can land before the worker has created its database, which is fine as long as no
    // purchase had reached the approval step.
    if (!fs::exists(dbFile)) return approving == 0 ? "" : "purchases were approved but there is no database";
    Database db(dbFile);
    if (!db.ok()) return "the database cannot be opened";
    const auto integrity = db.Rows("PRAGMA integrity_check");
    // SQLite answers with a single row "ok" for a sound file and with a description of the
    // problems otherwise.
    if (integrity.size() != 1 || integrity[0][0] != "ok") return "the database fails its integrity check";
    const auto account = db.Rows("SELECT account_id FROM device_logins WHERE device_id = ?", kDeviceId);
    // The same allowance as for the missing database: the kill may have come before the sign-in
    // was stored.
    if (account.empty()) return approving == 0 ? "" : "purchases were approved but the account is gone";
    const std::string id = account[0][0];

    // Balances are rebuilt from the items owned. Two copies of an item priced at 400 GM lower the
    // expected GM by 800 and add twice whatever the item grants.
    std::map<std::string, std::int64_t> expected = books.initial;
    std::map<std::string, std::int64_t> realMoneyItems;
    for (const auto& row : db.Rows("SELECT item_id, COUNT(*) FROM item_instances WHERE account_id = ? GROUP BY item_id", id)) {
        const auto it = books.items.find(row[0]);
        if (it == books.items.end()) return "the player owns " + row[0] + ", which the catalog does not hold";
        const std::int64_t count = std::stoll(row[1]);
        for (const auto& [code, amount] : it->second.grants) expected[code] += count * amount;
        // Real money has no balance to take the price from, so these items are counted and later
        // matched with the receipts.
        if (it->second.priceCode == "RM")
            realMoneyItems[row[0]] += count;
        else if (!it->second.priceCode.empty())
            expected[it->second.priceCode] -= count * it->second.price;
    }
    for (const auto& row : db.Rows("SELECT currency, amount FROM balances WHERE account_id = ?", id)) {
        // A currency that the catalog does not list and no owned item touches is expected to be 0,
        // since the map creates the missing entry with that value.
        if (std::stoll(row[1]) != expected[row[0]])
            return "the " + row[0] + " balance is " + row[1] + ", but start + granted - spent is " + std::to_string(expected[row[0]]);
    }
    // Looks at the receipts of the whole table and not just this account's, so the same receipt
    // granted to two accounts is caught too.
    if (!db.Rows("SELECT store, transaction_id FROM store_purchases GROUP BY store, transaction_id HAVING COUNT(*) > 1").empty())
        return "a store receipt was granted twice";
    std::map<std::string, std::int64_t> receipts;
    // Only receipts in the consumed state count as granted; one in another state has to be in the
    // journal still, or it is missing from owed.
    const auto granted = db.Rows("SELECT transaction_id, product_id FROM store_purchases WHERE account_id = ? AND state = 'consumed'", id);
    for (const auto& row : granted) {
        owed.insert(row[0]);
        ++receipts[row[1]];
    }
    tally.granted = granted.size();
    // Both maps must hold the same products with the same counts: three COIN_PACK_S receipts need
    // exactly three COIN_PACK_S items. An item without a receipt fails as surely as a receipt
    // without an item.
    if (receipts != realMoneyItems) return "the real-money items owned do not match the store receipts granted, one each";
    // With 7 "approving" and 6 "approved" lines, 6 or 7 transactions pass; 5 means that one was
    // lost, and 8 is caught by the upper bound below.
    if (owed.size() < approved) {
        return std::to_string(approved) + " purchases were approved but only " + std::to_string(owed.size())
            + " are granted or waiting to be offered again";
    }
    if (owed.size() > approving) return "more store transactions exist than purchases were approved";
    // Unfinished entries are normal after a kill, so they count as broken only after the settling
    // run, which had time to clear them.
    if (final && !journal.entries().empty())
        return "after a run that was not killed " + std::to_string(journal.entries().size()) + " purchases are still unfinished";
    return {};
}

// The child runs this same program again with the given arguments and never returns to the caller.
// If the exec fails it leaves through _exit, which skips the exit handlers and buffered output
// copied from the parent.
pid_t Spawn(const std::vector<std::string>& args)
{
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::_exit(127);
}

int RunSoak(int kills, unsigned seed, fs::path dataDir)
{
    // A temporary folder is removed only after a full success; when a check fails it stays, and
    // the message names it.
    const bool ownDir = dataDir.empty();
    if (ownDir) {
        std::string pattern = (fs::temp_directory_path() / "zephon-crash-soak-XXXXXX").string();
        // mkdtemp writes the name it chose over the X characters, so pattern holds the real path
        // afterwards.
        if (!::mkdtemp(pattern.data())) return 2;
        dataDir = pattern;
    } else {
        // A folder given by the caller is emptied first, so anything already in it is lost.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
    }
    const Books books = ReadCatalog();
    std::mt19937 random(seed);
    // The delay counts from the spawn, so the short ones hit startup and sign-in and the long ones
    // are more likely to hit purchases.
    std::uniform_int_distribution<int> delayMs(5, 400);
    Tally tally;
    for (int kill = 1; kill <= kills; ++kill) {
        // Each worker gets a seed of its own, 101 for the first kill when the run's seed is 100,
        // so the workers do not all repeat one order of purchases.
        const pid_t worker = Spawn({"crash_soak", "worker", "--data-dir", dataDir.string(), "--seed", std::to_string(seed + kill)});
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(worker, SIGKILL);
        // Waiting for the child makes sure it is gone before Check opens its files, and tells a
        // death by signal from an exit of its own.
        int status = 0;
        ::waitpid(worker, &status, 0);
        if (!WIFSIGNALED(status)) {
            std::cerr << "kill " << kill << ": the worker ended by itself (status " << status << ")\n";
            return 1;
        }
        if (const std::string broken = Check(dataDir, books, false, tally); !broken.empty()) {
            std::cerr << "after kill " << kill << " of " << kills << " (seed " << seed << ", data in " << dataDir << "): " << broken << '\n';
            return 1;
        }
    }
    // A last run that is not killed finishes what the kills left unfinished.
    const pid_t last = Spawn({"crash_soak", "worker", "--data-dir", dataDir.string(), "--seed", "0", "--settle"});
    int status = 0;
    ::waitpid(last, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "the settling run failed (status " << status << ")\n";
        return 1;
    }
    if (const std::string broken = Check(dataDir, books, true, tally); !broken.empty()) {
        std::cerr << "after the settling run (seed " << seed << ", data in " << dataDir << "): " << broken << '\n';
        return 1;
    }
    std::cout << kills << " kills: " << tally.granted << " store purchases granted once each, none lost, balances and database sound\n";
    if (ownDir) fs::remove_all(dataDir);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The program name is left out, so args[0] is the mode.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << "usage: crash_soak run [--kills N] [--seed S] [--data-dir DIR]\n";
        return 2;
    }
    auto value = [&](const std::string& flag, const std::string& fallback) {
        // Starts after the mode and stops one short of the end, so a flag that comes last without
        // a value gets the fallback. The first occurrence of a flag wins.
        for (std::size_t i = 1; i + 1 < args.size(); ++i)
            if (args[i] == flag) return args[i + 1];
        return fallback;
    };
    const bool settle = std::find(args.begin(), args.end(), "--settle") != args.end();
    // Without --seed the run picks a random one; the messages of a failed check print it, so the
    // same seed can be given again.
    const auto seed = static_cast<unsigned>(std::stoul(value("--seed", std::to_string(std::random_device{}()))));
    if (args[0] == "worker") return RunWorker(value("--data-dir", "."), seed, settle);
    if (args[0] == "run") return RunSoak(std::stoi(value("--kills", "30")), seed, value("--data-dir", ""));
    std::cerr << "unknown mode " << args[0] << '\n';
    return 2;
}
