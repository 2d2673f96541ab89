// Purchases on one account under PostgreSQL, all in one direction against half of them each way:
// a gem pack bought with coins beside a coin pack bought with gems touches the same two balances
// in the opposite order. Both runs take the same lock order, so the mixed one must answer about
// as fast: the program fails when its p99 passes twice the one-direction p99, or when the server
// logged a deadlock. Rounds of the two alternate, so a machine that slows down weighs on both.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PostgresServer.h"
#include "TempDirectory.h"
#include "backend/Service.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// With the defaults, each direction gathers 8 × 50 × 3 = 1200 timings.
struct Options {
    int threads = 8;
    int purchasesEach = 50;
    int rounds = 3;
};

// Arguments are taken in pairs, a flag and its number. Text that atoi cannot read becomes 0, which
// the lower bounds below then raise to the smallest usable setting.
Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        // Rounded down to an even count, so that odd and even threads are equally many and the
        // mixed run splits in half: 7 becomes 6, and 1 becomes 2.
        if (flag == "--threads") o.threads = std::max(2, value - value % 2);
        else if (flag == "--purchases") o.purchasesEach = std::max(1, value);
        else if (flag == "--rounds") o.rounds = std::max(1, value);
        else throw std::runtime_error("unknown option " + flag + " (--threads N --purchases N --rounds N)");
    }
    return o;
}

fs::path Content(const char* relative) { return fs::path(ZEPHON_CONTENT_DIR) / relative; }

// Two currencies with room for any run, and a pack of each sold for the other.
fs::path WriteTitle(const fs::path& folder)
{
    const auto file = folder / "two-way-title.json";
    // Each pack costs 2 and gives back 1 of the other currency, so a default round of 400
    // purchases takes at most 800 from a balance of 100000000. The stream is a temporary, closed
    // at the end of this statement, so the file is complete before its path is returned.
    std::ofstream(file) << R"({"catalogVersion":"Items","currencies":[{"code":"CN","initialBalance":100000000},)"
                           R"({"code":"GM","initialBalance":100000000}],"items":[)"
                           R"({"ItemId":"GEMS_FOR_COINS","DisplayName":"Gems","Tags":["GEM"],"VirtualCurrencyPrices":{"CN":2},)"
                           R"("Bundle":{"BundledVirtualCurrencies":{"GM":1}}},)"
                           R"({"ItemId":"COINS_FOR_GEMS","DisplayName":"Coins","Tags":["COIN"],"VirtualCurrencyPrices":{"GM":2},)"
                           R"("Bundle":{"BundledVirtualCurrencies":{"CN":1}}}]})";
    return file;
}

// The device name goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string SignIn(backend::Service& service, const std::string& device)
{
    auto r = service.Handle("LoginWithAndroidDeviceID", R"({"AndroidDeviceId":")" + device + R"(","CreateAccount":true})", {});
    if (!r.ok()) throw std::runtime_error(r.Body());
    return nlohmann::json::parse(r.resultJson())["SessionTicket"].get<std::string>();
}

// A failed purchase is counted in failed and its time is kept in ms as well.
struct Latencies {
    std::vector<double> ms;
    int failed = 0;
    // Takes p as a fraction and picks one measured value from a sorted copy, without
    // interpolating. With 1200 timings, 0.99 gives index 1188, leaving 11 slower ones above it.
    // The clamp keeps p = 1 on the last element.
    double Percentile(double p) const
    {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
    }
};

// One round on a fresh account: every thread buys purchasesEach packs; with twoWay, odd threads
// buy the other pack.
void Round(backend::Service& service, const std::string& device, bool twoWay, const Options& o, Latencies& out)
{
    // All threads share this one ticket, so their purchases meet on the same account's balances.
    // Signing in stays outside the timings.
    const std::string ticket = SignIn(service, device);
    const std::string gems = R"({"ItemId":"GEMS_FOR_COINS","VirtualCurrency":"CN","Price":2})";
    const std::string coins = R"({"ItemId":"COINS_FOR_GEMS","VirtualCurrency":"GM","Price":2})";
    // Each thread writes only to its own element, so no lock is needed and none disturbs the
    // timing. The vector has its full size before the threads start, because growing it later
    // would move the elements under them.
    std::vector<Latencies> each(static_cast<std::size_t>(o.threads));
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t)
        threads.emplace_back([&, t] {
            // t is captured by value because the loop goes on changing it; the rest is captured by
            // reference and outlives the threads, which are joined below.
            const std::string& request = twoWay && t % 2 ? coins : gems;
            for (int i = 0; i < o.purchasesEach; ++i) {
                const auto start = Clock::now();
                const bool ok = service.Handle("PurchaseItem", request, ticket).ok();
                each[t].ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (!ok) ++each[t].failed;
            }
        });
    // The results may be read only after every thread has ended.
    for (auto& t : threads) t.join();
    for (const auto& e : each) {
        out.ms.insert(out.ms.end(), e.ms.begin(), e.ms.end());
        out.failed += e.failed;
    }
}

// Counts PostgreSQL's own message in its log, so a deadlock shows up whatever the purchases
// answered. A log that cannot be opened counts as 0.
std::size_t Deadlocks(const fs::path& log)
{
    std::ifstream in(log);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::size_t count = 0;
    for (auto at = text.find("deadlock detected"); at != std::string::npos; at = text.find("deadlock detected", at + 1)) ++count;
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = Parse(argc, argv);
        testsupport::TempDirectory folder("zephon-two-way");
        std::string error;
        // Declared before the service, so it is destroyed after it: the service is gone before its
        // database is.
        auto database = testsupport::PostgresServer::Start(&error);
        if (!database) throw std::runtime_error("PostgreSQL could not start: " + error);
        if (!database->CreateDatabase("twoway", &error)) throw std::runtime_error(error);

        backend::ServiceSettings s;
        s.databaseUrl = database->Url("twoway");
        s.titleFile = WriteTitle(folder.path());
        s.googlePlayPublicKeyFile = Content("keys/sandbox-store-public.pem");
        s.appStorePublicKeyFile = Content("keys/sandbox-store-public.pem");
        s.packageName = "com.zephonarena.game";
        // One connection for each thread that calls the service at once.
        s.maxConnections = o.threads;
        auto service = backend::Service::Create(s, &error);
        if (!service) throw std::runtime_error(error);

        Latencies oneWay;
        Latencies twoWay;
        for (int round = 0; round < o.rounds; ++round) {
            // The round number makes each device name new, so no round continues on an account an
            // earlier one used.
            Round(*service, "one-way-" + std::to_string(round), false, o, oneWay);
            Round(*service, "two-way-" + std::to_string(round), true, o, twoWay);
        }
        // Read once all rounds are over, so the count covers both kinds of run.
        const std::size_t deadlocks = Deadlocks(database->folder() / "server.log");
        // A one-direction p99 of 10 ms against 18 ms gives 1.8 and passes; 21 ms gives 2.1 and
        // fails. The check for zero avoids a division by zero.
        const double ratio = oneWay.Percentile(0.99) > 0 ? twoWay.Percentile(0.99) / oneWay.Percentile(0.99) : 0;
        std::printf("%d threads on one account, %d purchases each, %d rounds\n", o.threads, o.purchasesEach, o.rounds);
        std::printf("one direction:       p50 %7.2f ms  p99 %7.2f ms  failed %d\n", oneWay.Percentile(0.5), oneWay.Percentile(0.99),
                    oneWay.failed);
        std::printf("opposite directions: p50 %7.2f ms  p99 %7.2f ms  failed %d\n", twoWay.Percentile(0.5), twoWay.Percentile(0.99),
                    twoWay.failed);
        std::printf("p99 ratio %.2f (at most 2), deadlocks in the server's log: %zu\n", ratio, deadlocks);
        // A single failed purchase in either run fails the program, however good the ratio is.
        return ratio <= 2.0 && deadlocks == 0 && oneWay.failed == 0 && twoWay.failed == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "two-way purchases: %s\n", e.what());
        return 1;
    }
}
