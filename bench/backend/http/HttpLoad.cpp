// The backend over HTTP under load, beside the database's own rate for the same transactions.
// Starts a PostgreSQL server of its own and one zephon-backend pinned to --server-cores cores,
// drives it with wrk (a Lua script per operation) from other cores, then runs pgbench with the
// same statements on the same database, and prints requests per second per server core, the
// p50/p99 latencies and the server-to-database ratio. Not a test: run it by hand (see README).
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BackendProcess.h"
#include "PostgresServer.h"

namespace {

namespace fs = std::filesystem;
using testsupport::BackendProcess;
using testsupport::PostgresServer;

struct Options {
    int seconds = 10;
    // Closed loop, each connection sending again as soon as it is answered: the server's capacity.
    int connections = 64;
    // A fleet: each phone holds a connection and waits a random think time (this on average)
    // between its calls, so latency is the server's and not a queue the benchmark made.
    int phones = 2000;
    int thinkMs = 400;
    int serverCores = 1;
    int clientThreads = 2;
    int poolSize = 16;
    int accounts = 1000;
    // One group of operations alone (signins, purchases, packs, matches); all when empty.
    std::string only;
    bool Runs(const std::string& group) const { return only.empty() || only == group; }
};

std::optional<Options> Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--only") {
            o.only = argv[i + 1];
            if (o.only != "signins" && o.only != "purchases" && o.only != "packs" && o.only != "matches") return std::nullopt;
            continue;
        }
        const int value = std::atoi(argv[i + 1]);
        if (value <= 0) return std::nullopt;
        if (flag == "--seconds") o.seconds = value;
        else if (flag == "--connections") o.connections = value;
        else if (flag == "--phones") o.phones = value;
        else if (flag == "--think-ms") o.thinkMs = value;
        else if (flag == "--server-cores") o.serverCores = value;
        else if (flag == "--client-threads") o.clientThreads = value;
        else if (flag == "--pool-size") o.poolSize = value;
        else if (flag == "--accounts") o.accounts = value;
        else return std::nullopt;
    }
    if (argc % 2 == 0) return std::nullopt;
    return o;
}

// The cores this run may use (taskset -c 8-14 backend_http_load ... keeps it there), split into
// the server's, the clients' (wrk, pgbench) and the database's, so none of them shares a core.
struct Cores {
    std::vector<int> server, clients, database;
};

std::string CoreList(const std::vector<int>& cores)
{
    std::string list;
    for (int core : cores) {
        if (!list.empty()) list += ',';
        list += std::to_string(core);
    }
    return list;
}

std::optional<Cores> SplitCores(const Options& o, std::string* error)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> allowed;
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        for (int core = 0; core < CPU_SETSIZE; ++core)
            if (CPU_ISSET(core, &set)) allowed.push_back(core);
    const auto need = static_cast<std::size_t>(o.serverCores + o.clientThreads + 1);
    if (allowed.size() < need) {
        *error = std::to_string(o.serverCores) + " server cores, " + std::to_string(o.clientThreads)
            + " client threads and the database need more than the " + std::to_string(allowed.size()) + " cores allowed";
        return std::nullopt;
    }
    Cores cores;
    auto take = [&, next = std::size_t{0}](std::vector<int>& into, std::size_t count) mutable {
        for (std::size_t i = 0; i < count; ++i) into.push_back(allowed[next++]);
    };
    take(cores.server, static_cast<std::size_t>(o.serverCores));
    take(cores.clients, static_cast<std::size_t>(o.clientThreads));
    take(cores.database, allowed.size() - need + 1);
    return cores;
}

// Moves this process (and so the database it starts) onto the database's cores.
bool PinSelf(const std::vector<int>& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores) CPU_SET(core, &set);
    return ::sched_setaffinity(0, sizeof set, &set) == 0;
}

// Runs a command line (our own fixed words and numbers only) and returns its output.
std::string Capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

double Number(const std::string& text, const std::string& pattern)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(pattern))) return 0;
    return std::stod(match[1]);
}

// wrk prints latencies as 1.23ms, 456.78us or 1.02s.
double Milliseconds(const std::string& text, const std::string& label)
{
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(label + R"(\s+([0-9.]+)(us|ms|s)\b)"))) return 0;
    const double value = std::stod(match[1]);
    return match[2] == "us" ? value / 1000 : match[2] == "s" ? value * 1000 : value;
}

// CPU seconds the process has used, user and system: what a request costs the server, which
// a busy machine disturbs far less than the rate.
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stod(field); // utime, stime
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Run {
    double rate = 0;
    double cpuMicroseconds = 0; // the server's CPU time per request
    double p50 = 0;
    double p99 = 0;
    double errors = 0;
};

struct Row {
    std::string name;
    Run capacity; // closed loop
    Run fleet;    // phones with think time
    double database = 0; // pgbench's transactions per second, when measured
};

// One wrk run: `connections` connections, each waiting thinkMs on average between calls (0: none).
Run Wrk(const std::string& name, const std::string& script, const BackendProcess& server, const Options& o,
        const Cores& cores, int connections, int thinkMs)
{
    const std::uint16_t port = server.port();
    const double cpuBefore = CpuSeconds(server.pid());
    ::setenv("ZEPHON_BENCH_THINK_MS", std::to_string(thinkMs).c_str(), 1);
    const std::string command = "taskset -c " + CoreList(cores.clients) + " wrk --latency -t "
        + std::to_string(o.clientThreads) + " -c " + std::to_string(connections) + " -d " + std::to_string(o.seconds)
        + "s -s " + (fs::path(ZEPHON_BENCH_DIR) / "wrk" / script).string() + " http://127.0.0.1:" + std::to_string(port);
    const std::string out = Capture(command);
    const double cpu = CpuSeconds(server.pid()) - cpuBefore;
    Run row;
    row.rate = Number(out, R"(Requests/sec:\s+([0-9.]+))");
    const double requests = Number(out, R"(([0-9]+) requests in)");
    if (requests > 0) row.cpuMicroseconds = cpu * 1e6 / requests;
    row.p50 = Milliseconds(out, "50%");
    row.p99 = Milliseconds(out, "99%");
    row.errors = Number(out, R"(Non-2xx or 3xx responses:\s+([0-9]+))") + Number(out, R"(Socket errors:.*timeout ([0-9]+))")
        + Number(out, R"(Out of matches: ([0-9]+))");
    if (row.rate == 0 || row.errors > 0) {
        std::fprintf(stderr, "wrk on %s said:\n%s\n", name.c_str(), out.c_str());
        // What the refusals were, by operation and code, as the server counted them.
        std::istringstream metrics(Capture("curl -s http://127.0.0.1:" + std::to_string(port) + "/metrics"));
        for (std::string line; std::getline(metrics, line);)
            if (line.starts_with("zephon_errors_total")) std::fprintf(stderr, "  %s\n", line.c_str());
    }
    return row;
}

double Pgbench(const PostgresServer& database, const std::string& db, const std::string& script, const Options& o,
               const Cores& cores, const std::string& variables = {})
{
    const std::string command = "taskset -c " + CoreList(cores.clients) + " "
        + (testsupport::PostgresBinDirectory() / "pgbench").string() + " -n -M prepared --max-tries=10 -h 127.0.0.1 -p "
        + std::to_string(database.port()) + " -U zephon -c " + std::to_string(o.poolSize) + " -j "
        + std::to_string(o.clientThreads) + " -T " + std::to_string(o.seconds) + " -D accounts=" + std::to_string(o.accounts)
        + variables + " -f " + (fs::path(ZEPHON_BENCH_DIR) / "pgbench" / script).string() + " " + db;
    // The session settings the service's own connections open with.
    const std::string out = Capture("PGOPTIONS='-c enable_seqscan=off' " + command);
    const double tps = Number(out, R"(tps = ([0-9.]+) \(without initial connection time\))");
    if (tps == 0 || Number(out, R"(number of (?:failed transactions|transactions retried): ([0-9]+))") > 0)
        std::fprintf(stderr, "pgbench on %s said:\n%s\n", script.c_str(), out.c_str());
    return tps;
}

// The operation's capacity, then its latency under a fleet of phones.
Row Measure(const std::string& name, const std::string& script, const BackendProcess& server, const Options& o,
            const Cores& cores)
{
    Row row;
    row.name = name;
    row.capacity = Wrk(name + " (capacity)", script, server, o, cores, o.connections, 0);
    row.fleet = Wrk(name + " (fleet)", script, server, o, cores, o.phones, o.thinkMs);
    return row;
}

// Sessions for every account of a database, each ticket its row id in hex, so that the scripts
// can name any account's ticket.
constexpr const char* kSessionsForEveryAccount =
    "INSERT INTO sessions (ticket_hash, account_id, created_at) SELECT sha256(convert_to(lpad(to_hex(id), 64, '0'), 'UTF8')), "
    "id, (extract(epoch from now()) * 1000)::bigint FROM accounts";

// Runs the statements that fill a database before its rows are measured; false, with the
// database's answer printed, when one fails.
bool Fill(PostgresServer& database, const std::string& db, const std::vector<std::string>& statements, const char* what)
{
    std::string error;
    for (const std::string& sql : statements) {
        database.Query(db, sql, &error);
        if (!error.empty()) {
            std::fprintf(stderr, "cannot prepare the %s: %s\n", what, error.c_str());
            return false;
        }
    }
    return true;
}

std::unique_ptr<BackendProcess> StartServer(const PostgresServer& database, const std::string& db, const fs::path& folder,
                                            const Options& o, const Cores& cores, std::vector<std::string> extra,
                                            const std::string& name)
{
    std::vector<std::string> flags{"-c", CoreList(cores.server), ZEPHON_BACKEND_PROGRAM,
                                   "--content-dir", ZEPHON_CONTENT_DIR, "--database", database.Url(db),
                                   "--title-ids", "ZA01", "--pool-size", std::to_string(o.poolSize),
                                   "--io-threads", std::to_string(o.serverCores), "--worker-threads", std::to_string(o.poolSize),
                                   "--signin-per-address-per-minute", "1000000000", "--signin-per-address-burst", "1000000000",
                                   "--signin-per-device-per-minute", "1000000000", "--signin-per-device-burst", "1000000000"};
    flags.insert(flags.end(), extra.begin(), extra.end());
    std::string error;
    auto server = BackendProcess::Start("/usr/bin/taskset", flags, folder, name, &error);
    if (!server) std::fprintf(stderr, "%s\n", error.c_str());
    return server;
}

} // namespace

int main(int argc, char** argv)
{
    const auto options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: backend_http_load [--seconds N] [--connections N] [--phones N] [--think-ms N] "
                             "[--server-cores N] [--client-threads N] [--pool-size N] [--accounts N] "
                             "[--only signins|purchases|packs|matches]\n");
        return 2;
    }
    const Options& o = *options;
    std::string error;
    const auto cores = SplitCores(o, &error);
    if (!cores || !PinSelf(cores->database)) {
        std::fprintf(stderr, "%s\n", cores ? "cannot pin the database to its cores" : error.c_str());
        return 2;
    }
    // Commits wait for their WAL write, as in production; fsync stays off (see the README).
    auto database = PostgresServer::Start(PostgresServer::Options{.durable = true}, &error);
    if (!database || !database->CreateDatabase("signins", &error) || !database->CreateDatabase("purchases", &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const fs::path folder = database->folder() / "bench";
    fs::create_directories(folder);
    std::vector<Row> rows;

    if (o.Runs("signins")) {
        auto server = StartServer(*database, "signins", folder, o, *cores, {}, "signins");
        if (!server) return 1;
        rows.push_back(Measure("new-account sign-in", "signin_new.lua", *server, o, *cores));
        rows.back().database = Pgbench(*database, "signins", "signin_new.sql", o, *cores);
        // The same with device ids that count up, which once made neighbouring sign-ins conflict.
        rows.push_back(Measure("new-account sign-in, ids counting up", "signin_new_sequential.lua", *server, o, *cores));
        database->Query("signins", "CREATE SEQUENCE IF NOT EXISTS pgbench_devices", &error);
        rows.back().database = Pgbench(*database, "signins", "signin_new_sequential.sql", o, *cores);
        rows.push_back(Measure("sign-in + inventory + catalog", "signin_sequence.lua", *server, o, *cores));
    }
    if (o.Runs("purchases") || o.Runs("packs")) {
        // A wallet no run can empty, and accounts whose tickets the scripts can name.
        const fs::path title = folder / "title.json";
        std::ofstream(title) << R"({"catalogVersion":"Items","currencies":[{"code":"CN","initialBalance":2000000000}],)"
                                R"("items":[{"ItemId":"PEBBLE","DisplayName":"Pebble","Tags":["COIN"],)"
                                R"("VirtualCurrencyPrices":{"CN":1}}]})";
        auto server = StartServer(*database, "purchases", folder, o, *cores, {"--title-file", title.string()}, "purchases");
        if (!server) return 1;
        const std::string n = std::to_string(o.accounts);
        if (!Fill(*database, "purchases",
                  {"INSERT INTO accounts (entity_id, created_at, title_id) SELECT md5(i::text), 0, 'ZA01' FROM generate_series(1, "
                       + n + ") i",
                   "INSERT INTO balances (account_id, currency, amount) SELECT id, 'CN', 2000000000 FROM accounts",
                   kSessionsForEveryAccount, "VACUUM ANALYZE"},
                  "accounts"))
            return 1;
        ::setenv("ZEPHON_BENCH_ACCOUNTS", n.c_str(), 1);
        if (o.Runs("purchases")) {
            ::setenv("ZEPHON_BENCH_ITEM", "PEBBLE", 1);
            ::setenv("ZEPHON_BENCH_PRICE", "1", 1);
            rows.push_back(Measure("virtual-currency purchase", "purchase.lua", *server, o, *cores));
            rows.back().database = Pgbench(*database, "purchases", "purchase.sql", o, *cores);
        }
        if (o.Runs("packs")) {
            // The same accounts buying from the game's own catalog: a pack of gems for coins,
            // whose bundle is granted as a player's purchase is.
            server.reset();
            auto packs = StartServer(*database, "purchases", folder, o, *cores, {}, "packs");
            if (!packs) return 1;
            // Gems for Coins: 2000 coins for 50 gems.
            ::setenv("ZEPHON_BENCH_ITEM", "GEM_PACK_COINS", 1);
            ::setenv("ZEPHON_BENCH_PRICE", "2000", 1);
            rows.push_back(Measure("catalog pack bought with coins", "purchase.lua", *packs, o, *cores));
        }
    }
    if (o.Runs("matches")) {
        // Rewarded match rounds, each match played to its end. Every account made here has one
        // open match, so a run plays fresh matches only: each wrk run and each pgbench client
        // takes accounts of its own, more than it can finish in the run.
        if (!database->CreateDatabase("matches", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        auto server = StartServer(*database, "matches", folder, o, *cores, {}, "matches");
        if (!server) return 1;
        const int perWrkRun = 3000 * o.seconds;
        const int perPgbenchClient = 300 * o.seconds;
        const std::string total = std::to_string(2 * perWrkRun + o.poolSize * perPgbenchClient);
        if (!Fill(*database, "matches",
                  {"INSERT INTO accounts (id, entity_id, created_at, title_id) SELECT i, md5(i::text), 0, 'ZA01' FROM "
                   "generate_series(1, " + total + ") i",
                   "INSERT INTO balances (account_id, currency, amount) SELECT id, 'CN', 1000 FROM accounts",
                   kSessionsForEveryAccount,
                   "INSERT INTO matches (id, match_id, account_id, kind, player_char, opponent_char, state, player_hp, opponent_hp, "
                   "rounds_played, started_at, round_deadline_at) SELECT id, lpad(to_hex(id), 32, '0'), id, 'bot', 'ZEPHONAR', "
                   "'GROMMEK', 'open', 4, 4, 0, (extract(epoch from now()) * 1000)::bigint, "
                   "(extract(epoch from now() + interval '1 day') * 1000)::bigint FROM accounts",
                   "VACUUM ANALYZE"},
                  "matches"))
            return 1;
        Row row;
        row.name = "rewarded match round";
        ::setenv("ZEPHON_BENCH_THREADS", std::to_string(o.clientThreads).c_str(), 1);
        ::setenv("ZEPHON_BENCH_ACCOUNTS", std::to_string(perWrkRun).c_str(), 1);
        const auto play = [&](int first, int connections, int thinkMs) {
            ::setenv("ZEPHON_BENCH_FIRST_ACCOUNT", std::to_string(first).c_str(), 1);
            // A few more matches than the thread's connections can have on their way at once.
            ::setenv("ZEPHON_BENCH_OPEN_MATCHES", std::to_string(connections / o.clientThreads + 16).c_str(), 1);
            return Wrk(row.name + (thinkMs ? " (fleet)" : " (capacity)"), "play_round.lua", *server, o, *cores, connections,
                       thinkMs);
        };
        row.capacity = play(1, o.connections, 0);
        row.fleet = play(1 + perWrkRun, o.phones, o.thinkMs);
        row.database = Pgbench(*database, "matches", "play_round.sql", o, *cores,
                               " -D n=0 -D first=" + std::to_string(1 + 2 * perWrkRun) + " -D per="
                                   + std::to_string(perPgbenchClient));
        rows.push_back(row);
    }

    std::printf("\nzephon-backend on %d core(s), pool %d, logging every request; %d s per run; pgbench %d clients\n"
                "capacity: wrk %d threads x %d connections, each sending again at once\n"
                "fleet: %d phones, each waiting %d ms on average between calls (%.0f calls/s offered at most)\n\n",
                o.serverCores, o.poolSize, o.seconds, o.poolSize, o.clientThreads, o.connections, o.phones, o.thinkMs,
                o.phones * 1000.0 / o.thinkMs);
    std::printf("%-30s %28s %14s %7s   %41s\n", "", "capacity", "database", "", "fleet");
    std::printf("%-30s %10s %10s %7s %14s %7s   %10s %9s %9s %7s %8s\n", "operation", "requests/s", "per core", "cpu us",
                "tx/s", "ratio", "requests/s", "p50 ms", "p99 ms", "cpu us", "errors");
    for (const auto& r : rows) {
        std::printf("%-30s %10.0f %10.0f %7.0f", r.name.c_str(), r.capacity.rate, r.capacity.rate / o.serverCores,
                    r.capacity.cpuMicroseconds);
        if (r.database > 0) std::printf(" %14.0f %7.2f", r.database, r.capacity.rate / r.database);
        else std::printf(" %14s %7s", "-", "-");
        std::printf("   %10.0f %9.2f %9.2f %7.0f %8.0f\n", r.fleet.rate, r.fleet.p50, r.fleet.p99, r.fleet.cpuMicroseconds,
                    r.capacity.errors + r.fleet.errors);
    }
    std::printf("\ncapacity latency (Little's law: %d connections / the rate):", o.connections);
    for (const auto& r : rows) std::printf(" %s p50 %.2f p99 %.2f ms;", r.name.c_str(), r.capacity.p50, r.capacity.p99);
    std::printf("\n");
    return 0;
}
