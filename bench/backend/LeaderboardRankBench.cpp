// A player's position among a million rated players on PostgreSQL, as the leaderboard reads it:
// the rank counts' sum over the buckets above the player and a count inside their own bucket,
// beside the plain count of every index entry ahead that it replaced. Also the rest of a
// leaderboard read (the top 100, the ten above and below), and the plans of the position's two
// statements (EXPLAIN ANALYZE). Goal: the position's p99 at most 10 ms; the program fails when
// it is not met.
//
//   backend_leaderboard_bench [--accounts 1000000] [--samples 2000]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Database.h"
#include "PostgresServer.h"
#include "Ratings.h"
#include "storage/Migrations.h"

namespace {

using Clock = std::chrono::steady_clock;
using backend::db::Connection;
using backend::db::Transaction;

constexpr const char* kTitle = "ZA01";
constexpr std::int64_t kSeason = 1;

struct Options {
    std::int64_t accounts = 1'000'000;
    int samples = 2000;
};

Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const long long value = std::atoll(argv[i + 1]);
        if (flag == "--accounts") o.accounts = std::max(100LL, value);
        else if (flag == "--samples") o.samples = static_cast<int>(std::max(10LL, value));
        else throw std::runtime_error("unknown option " + flag + " (--accounts N --samples N)");
    }
    if ((argc - 1) % 2) throw std::runtime_error("options come in pairs: --accounts N --samples N");
    return o;
}

struct Timings {
    std::vector<double> ms;
    double Percentile(double p) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
    }
    void Print(const char* what) const
    {
        std::printf("%-46s p50 %7.3f ms  p99 %7.3f ms  max %7.3f ms  (%zu reads)\n", what, Percentile(0.5), Percentile(0.99),
                    *std::max_element(ms.begin(), ms.end()), ms.size());
    }
};

// Players with normally spread ratings (1500, deviation 250) on the all-time board and as many
// on season 1's, then their rank counts, then fresh statistics for the planner.
void Seed(Connection& conn, std::int64_t accounts)
{
    const std::string n = std::to_string(accounts);
    const std::string rating = "1500 + 250 * sqrt(-2 * ln(1 - random())) * cos(2 * pi() * random())";
    {
        Transaction tx(conn, Transaction::Kind::Write);
        conn.Execute(("INSERT INTO accounts (id, entity_id, created_at, title_id) SELECT g, 'P' || g, 0, 'ZA01' "
                      "FROM generate_series(1, " + n + ") g").c_str());
        conn.Execute(("INSERT INTO ratings (account_id, title_id, rating, deviation, volatility, matches, updated_at) "
                      "SELECT g, 'ZA01', " + rating + ", 50 + 300 * random(), 0.06, 1 + floor(100 * random()), 0 "
                      "FROM generate_series(1, " + n + ") g").c_str());
        conn.Execute(("INSERT INTO season_ratings (account_id, season, title_id, rating, deviation, volatility, matches, updated_at) "
                      "SELECT g, 1, 'ZA01', " + rating + ", 50 + 300 * random(), 0.06, 1 + floor(30 * random()), 0 "
                      "FROM generate_series(1, " + n + ") g").c_str());
        backend::ratings::RebuildRankCounts(conn);
        tx.Commit();
    }
    conn.Execute("VACUUM ANALYZE accounts");
    conn.Execute("VACUUM ANALYZE ratings");
    conn.Execute("VACUUM ANALYZE season_ratings");
    conn.Execute("VACUUM ANALYZE rating_counts");
}

Timings Measure(Connection& conn, const std::vector<std::int64_t>& players, const std::function<void(std::int64_t)>& read)
{
    Timings t;
    for (const std::int64_t player : players) {
        const auto start = Clock::now();
        {
            Transaction tx(conn, Transaction::Kind::Read);
            read(player);
            tx.Commit();
        }
        t.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return t;
}

// What the position cost before the rank counts: every index entry ahead, counted.
std::int64_t CountedPosition(Connection& conn, std::int64_t player)
{
    double rating = 0;
    {
        auto q = conn.Prepare("SELECT rating FROM ratings WHERE account_id = ?");
        q.Bind(1, player);
        if (!q.Step()) return 0;
        rating = q.Real(0);
    }
    auto q = conn.Prepare("SELECT COUNT(*) FROM ratings WHERE title_id = ? AND rating >= ? AND (rating > ? OR account_id < ?)");
    q.Bind(1, kTitle).BindReal(2, rating).BindReal(3, rating).Bind(4, player);
    q.Step();
    return q.Int(0) + 1;
}

void Explain(Connection& conn, const std::string& sql)
{
    std::printf("\n%s\n", sql.c_str());
    // A connection knows its statements by their text's address too: each text stays alive, at
    // an address of its own, until the program ends.
    static std::vector<std::unique_ptr<std::string>> texts;
    texts.push_back(std::make_unique<std::string>("EXPLAIN (ANALYZE, BUFFERS) " + sql));
    auto q = conn.Prepare(texts.back()->c_str());
    while (q.Step()) std::printf("  %s\n", q.Text(0).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = Parse(argc, argv);
        std::string error;
        auto server = testsupport::PostgresServer::Start(&error);
        if (!server) throw std::runtime_error("PostgreSQL could not start: " + error);
        if (!server->CreateDatabase("boards", &error)) throw std::runtime_error(error);
        const auto target = backend::db::ParseDatabaseUrl(server->Url("boards"), &error);
        if (!target) throw std::runtime_error(error);
        auto conn = backend::db::OpenConnection(*target, 30000);
        backend::db::ApplyMigrations(*conn);

        const auto seedStart = Clock::now();
        Seed(*conn, o.accounts);
        std::printf("%lld players on the all-time board and on season 1's, seeded in %.1f s\n", static_cast<long long>(o.accounts),
                    std::chrono::duration<double>(Clock::now() - seedStart).count());

        std::mt19937_64 random(7);
        std::uniform_int_distribution<std::int64_t> pick(1, o.accounts);
        std::vector<std::int64_t> players(static_cast<std::size_t>(o.samples));
        for (auto& p : players) p = pick(random);
        // The positions agree with a count of every player ahead, on a few players.
        for (std::size_t i = 0; i < std::min<std::size_t>(20, players.size()); ++i) {
            const auto counted = backend::ratings::PositionOf(*conn, players[i], backend::ratings::kAllTime);
            if (!counted || *counted != CountedPosition(*conn, players[i]))
                throw std::runtime_error("the rank counts disagree with a count of the board for player " + std::to_string(players[i]));
        }

        const Timings position = Measure(*conn, players, [&](std::int64_t p) { backend::ratings::PositionOf(*conn, p, backend::ratings::kAllTime); });
        const Timings seasonPosition = Measure(*conn, players, [&](std::int64_t p) { backend::ratings::PositionOf(*conn, p, kSeason); });
        const Timings around = Measure(*conn, players, [&](std::int64_t p) { backend::ratings::AroundPlayer(*conn, p, backend::ratings::kAllTime, 10); });
        const std::vector<std::int64_t> few(players.begin(), players.begin() + std::min<std::ptrdiff_t>(200, std::ssize(players)));
        const Timings top = Measure(*conn, few, [&](std::int64_t) { backend::ratings::Top(*conn, kTitle, backend::ratings::kAllTime, 100); });
        const Timings counted = Measure(*conn, few, [&](std::int64_t p) { CountedPosition(*conn, p); });

        std::printf("\n");
        position.Print("position, all-time board (rank counts)");
        seasonPosition.Print("position, season 1's board (rank counts)");
        around.Print("10 above and 10 below, with the position");
        top.Print("top 100");
        counted.Print("position by counting every entry ahead");

        // The plans, for a player in the middle of the board.
        double rating = 0;
        std::int64_t middle = 0;
        {
            auto q = conn->Prepare("SELECT account_id, rating FROM ratings ORDER BY abs(rating - 1500) LIMIT 1");
            q.Step();
            middle = q.Int(0);
            rating = q.Real(1);
        }
        const auto bucket = backend::ratings::BucketOf(rating);
        char r[64];
        std::snprintf(r, sizeof r, "%.17g", rating);
        Explain(*conn, "SELECT COALESCE(SUM(players), 0) FROM rating_counts WHERE title_id = 'ZA01' AND season = 0 AND bucket > "
                           + std::to_string(bucket));
        Explain(*conn, std::string("SELECT COUNT(*) FROM ratings WHERE title_id = 'ZA01' AND rating >= ") + r + " AND rating < "
                           + std::to_string(bucket + 1) + " AND (rating > " + r + " OR account_id < " + std::to_string(middle) + ")");
        Explain(*conn, std::string("SELECT COUNT(*) FROM ratings WHERE title_id = 'ZA01' AND rating >= ") + r + " AND (rating > " + r
                           + " OR account_id < " + std::to_string(middle) + ")");

        const double p99 = position.Percentile(0.99);
        std::printf("\nposition p99 %.3f ms (goal: at most 10 ms): %s\n", p99, p99 <= 10.0 ? "met" : "NOT MET");
        return p99 <= 10.0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "leaderboard bench: %s\n", e.what());
        return 1;
    }
}
