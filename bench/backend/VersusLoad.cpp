// Many versus matches at once on one service over PostgreSQL, as phones play them: both players
// send a move early in each countdown, and at each deadline one phone asks for the reveal (its
// call decides the round) and the other reads it. The figure is how many matches one core of the
// service keeps going (matches over the process's CPU time per second of wall time; the database
// server's own CPU is its own), and how long after each deadline the reveal answers (p50, p99).
// Goal: 2,000 matches per core with the reveal's p99 under 50 ms.
//
//   versus_load_bench [--matches N] [--threads N]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <queue>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "PostgresServer.h"
#include "backend/Service.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

struct Options {
    int matches = 500;
    int threads = 16;
};

Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--matches") o.matches = std::max(1, value);
        else if (flag == "--threads") o.threads = std::max(1, value);
        else throw std::runtime_error("unknown option " + flag + " (--matches N --threads N)");
    }
    return o;
}

fs::path Content(const char* relative) { return fs::path(ZEPHON_CONTENT_DIR) / relative; }

double CpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec)
        + static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Calls the service answered "busy" (a transaction that lost its race too often), which a phone
// sends again as these are.
std::atomic<int> g_busy{0};

json Call(backend::Service& service, std::string_view operation, const json& body, const std::string& ticket)
{
    for (int attempt = 1;; ++attempt) {
        const backend::Response reply = service.Handle(operation, body.dump(), ticket);
        if (reply.ok()) return json::parse(reply.Body());
        if (attempt < 10 && reply.error().code == backend::BackendErrorCode::ServiceUnavailable) {
            ++g_busy;
            continue;
        }
        throw std::runtime_error(std::string(operation) + " failed: " + reply.Body());
    }
}

std::string Player(backend::Service& service, const std::string& device)
{
    const json signedIn = Call(service, "LoginWithAndroidDeviceID", {{"AndroidDeviceId", device}, {"CreateAccount", true}}, {});
    const std::string ticket = signedIn.value("SessionTicket", std::string());
    Call(service, "PurchaseItem", {{"ItemId", "ZEPHONAR"}, {"VirtualCurrency", "CN"}, {"Price", 0}}, ticket);
    return ticket;
}

struct Match {
    std::string id;
    std::string a;
    std::string b;
    int round = 0;
    std::int64_t deadlineAtMs = 0;
    unsigned moves = 0;
};

std::int64_t WallMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

struct Results {
    std::mutex mutex;
    std::vector<double> revealMs;
    int rounds = 0;
    int failed = 0;
    void Add(double ms)
    {
        std::lock_guard lock(mutex);
        revealMs.push_back(ms);
        ++rounds;
    }
    double Percentile(double p)
    {
        if (revealMs.empty()) return 0;
        std::sort(revealMs.begin(), revealMs.end());
        return revealMs[static_cast<std::size_t>(p * static_cast<double>(revealMs.size() - 1))];
    }
};

const char* const kMoves[] = {"MELEE", "RANGED", "SPECIAL"};

// Sends both moves of the open round (never equal: no round is tied, so a match lasts 4 to 7).
void SendMoves(backend::Service& service, Match& m)
{
    const unsigned pick = (m.moves++ * 2654435761u) >> 16;
    const char* moveA = kMoves[pick % 3];
    const char* moveB = kMoves[(pick % 3 + 1 + (pick / 3) % 2) % 3];
    const json sent = Call(service, "PlayRound", {{"MatchId", m.id}, {"Round", m.round}, {"Move", moveA}}, m.a);
    Call(service, "PlayRound", {{"MatchId", m.id}, {"Round", m.round}, {"Move", moveB}}, m.b);
    m.deadlineAtMs = sent.value("RoundDeadlineAtMs", std::int64_t{0});
}

// Ends of matches, by how they ended: a driver too slow to send its moves shows as forfeits.
std::atomic<int> g_knockouts{0};
std::atomic<int> g_otherEnds{0};

// One driver thread: makes its players, pairs them (one pair at a time across the drivers, so
// each second join finds its own first), sends each match's first moves at once, then serves
// every match at its next deadline until all are over.
void Drive(backend::Service& service, int thread, int count, std::mutex& pairing, Results& results)
{
    std::vector<Match> matches(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string name = std::to_string(thread) + "-" + std::to_string(i);
        matches[static_cast<std::size_t>(i)].a = Player(service, "versus-a-" + name);
        matches[static_cast<std::size_t>(i)].b = Player(service, "versus-b-" + name);
    }
    using Due = std::pair<std::int64_t, std::size_t>;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    std::size_t paired = 0;
    // Pairs the next match and sends its first moves; a deadline already due comes first, so
    // pairing never makes a match late.
    auto pairNext = [&] {
        Match& m = matches[paired];
        const std::size_t index = paired++;
        try {
            {
                std::lock_guard lock(pairing);
                Call(service, "JoinVersusQueue", {{"CharacterId", "ZEPHONAR"}}, m.a);
                const json answer = Call(service, "JoinVersusQueue", {{"CharacterId", "ZEPHONAR"}}, m.b);
                if (answer.value("Status", "") != "Matched") throw std::runtime_error("a pair was not matched: " + answer.dump());
                m.id = answer["Match"]["MatchId"];
            }
            m.round = 1;
            SendMoves(service, m);
            due.emplace(m.deadlineAtMs, index);
        } catch (const std::exception& e) {
            std::lock_guard lock(results.mutex);
            if (++results.failed <= 3) std::fprintf(stderr, "%s\n", e.what());
        }
    };
    while (paired < matches.size() || !due.empty()) {
        if (due.empty() || (paired < matches.size() && due.top().first > WallMs())) {
            pairNext();
            continue;
        }
        const auto [at, index] = due.top();
        due.pop();
        const std::int64_t wait = at - WallMs();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        Match& m = matches[index];
        try {
            // The phone that asks first decides the round; the other reads the decision.
            const json revealed = Call(service, "GetVersusMatch", {{"MatchId", m.id}, {"AfterRound", m.round - 1}}, m.a);
            results.Add(static_cast<double>(WallMs() - m.deadlineAtMs));
            Call(service, "GetVersusMatch", {{"MatchId", m.id}, {"AfterRound", m.round - 1}}, m.b);
            if (revealed.value("MatchOver", false)) {
                ++(revealed.value("EndReason", "") == "knockout" ? g_knockouts : g_otherEnds);
                continue;
            }
            m.round = revealed.value("Round", m.round + 1);
            SendMoves(service, m);
            if (m.deadlineAtMs == 0) throw std::runtime_error("the match ended before its moves: " + m.id);
            due.emplace(m.deadlineAtMs, index);
        } catch (const std::exception& e) {
            std::lock_guard lock(results.mutex);
            if (++results.failed <= 3) std::fprintf(stderr, "%s\n", e.what());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = Parse(argc, argv);
        std::string error;
        auto database = testsupport::PostgresServer::Start(&error);
        if (!database) throw std::runtime_error("PostgreSQL could not start: " + error);
        if (!database->CreateDatabase("versus", &error)) throw std::runtime_error(error);

        backend::ServiceSettings s;
        s.databaseUrl = database->Url("versus");
        s.titleFile = Content("title/catalog.json");
        s.googlePlayPublicKeyFile = Content("keys/sandbox-store-public.pem");
        s.appStorePublicKeyFile = Content("keys/sandbox-store-public.pem");
        s.packageName = "com.zephonarena.game";
        s.productionTitleId = "ZA01";
        s.maxConnections = o.threads;
        auto service = backend::Service::Create(s, &error);
        if (!service) throw std::runtime_error(error);

        Results results;
        std::mutex pairing;
        const double cpuBefore = CpuSeconds();
        const auto started = Clock::now();
        std::vector<std::thread> drivers;
        for (int t = 0; t < o.threads; ++t) {
            const int count = o.matches / o.threads + (t < o.matches % o.threads ? 1 : 0);
            drivers.emplace_back([&, t, count] { Drive(*service, t, count, pairing, results); });
        }
        for (auto& driver : drivers) driver.join();
        const double wall = std::chrono::duration<double>(Clock::now() - started).count();
        const double cpu = CpuSeconds() - cpuBefore;
        const double cores = cpu / wall;
        const double perCore = cores > 0 ? o.matches / cores : 0;
        std::printf("%d concurrent versus matches, %d rounds decided in %.1f s (players made and paired in it), %d failed "
                    "calls, %d calls sent again (busy); %d ended by knockout, %d otherwise\n",
                    o.matches, results.rounds, wall, results.failed, g_busy.load(), g_knockouts.load(), g_otherEnds.load());
        std::printf("service CPU %.1f s: %.3f cores busy, %.0f matches per core (goal 2,000)\n", cpu, cores, perCore);
        std::printf("reveal after the deadline: p50 %.1f ms  p99 %.1f ms  max %.1f ms (goal p99 < 50 ms)\n",
                    results.Percentile(0.5), results.Percentile(0.99), results.Percentile(1.0));
        return results.failed == 0 && g_knockouts == o.matches ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "versus load: %s\n", e.what());
        return 1;
    }
}
