// The feed's waiters, its in-process wake-ups and the server's listening connection.
#include "ChangeFeed.h"

#include <map>
#include <vector>

namespace backend {
namespace {

// The channel every server listens on; payloads are topics.
constexpr const char* kListenSql = "LISTEN zephon_changes";
// How long the listener waits for a notification before it looks whether the feed is ending.
constexpr int kListenPollMs = 250;
// How long it waits before it connects again after losing its link.
constexpr auto kReconnectPause = std::chrono::milliseconds(500);

std::mutex g_sqliteFeedsMutex;
// Weak pointers, so the map never keeps a feed alive. The key is the location text as given: two
// spellings of one path get two feeds.
std::map<std::string, std::weak_ptr<ChangeFeed>> g_sqliteFeeds;

} // namespace

std::shared_ptr<ChangeFeed> ChangeFeed::For(const db::DatabaseTarget& target)
{
    if (target.engine != db::Engine::Sqlite || target.location == ":memory:") return std::make_shared<ChangeFeed>();
    std::lock_guard lock(g_sqliteFeedsMutex);
    auto& known = g_sqliteFeeds[target.location];
    if (auto feed = known.lock()) return feed;
    auto feed = std::make_shared<ChangeFeed>();
    // Stored before the sweep below, which would otherwise erase this still empty entry.
    known = feed;
    // Forget files whose services have all ended.
    for (auto it = g_sqliteFeeds.begin(); it != g_sqliteFeeds.end();)
        it = it->second.expired() ? g_sqliteFeeds.erase(it) : std::next(it);
    return feed;
}

ChangeFeed::~ChangeFeed()
{
    // Must come before the join, since the listener's loops end only when they see the flag.
    stopping_ = true;
    if (listener_.joinable()) listener_.join();
}

ChangeFeed::Watch::Watch(ChangeFeed& feed, std::string topic)
    : feed_(feed)
    , topic_(std::move(topic))
{
    std::lock_guard lock(feed_.mutex_);
    Topic& t = feed_.topics_[topic_];
    ++t.watchers;
    seen_ = t.generation;
}

ChangeFeed::Watch::~Watch()
{
    std::lock_guard lock(feed_.mutex_);
    auto it = feed_.topics_.find(topic_);
    // The last watch removes the topic, so the map holds only topics being watched.
    if (it != feed_.topics_.end() && --it->second.watchers == 0) feed_.topics_.erase(it);
}

bool ChangeFeed::Watch::WaitUntil(std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(feed_.mutex_);
    Topic& t = feed_.topics_[topic_];
    ++feed_.waiting_;
    // The generation is compared with the one last seen, so a wake-up that came before this call
    // counts: with seen_ at 3 and the generation already at 4, it returns true at once. This
    // watch's own count keeps the entry in place while the lock is released.
    const bool changed = t.changed.wait_until(lock, until, [&] { return t.generation != seen_; });
    --feed_.waiting_;
    // Several wake-ups merge into one: going from 3 to 5 returns true once, and the next call
    // waits for 6.
    seen_ = t.generation;
    return changed;
}

void ChangeFeed::Wake(std::string_view topic)
{
    std::lock_guard lock(mutex_);
    auto it = topics_.find(std::string(topic));
    // Without a watcher nothing is recorded; a later Watch starts from the generation it finds.
    if (it == topics_.end()) return;
    ++it->second.generation;
    it->second.changed.notify_all();
}

void ChangeFeed::WakeAll()
{
    std::lock_guard lock(mutex_);
    for (auto& [name, topic] : topics_) {
        ++topic.generation;
        topic.changed.notify_all();
    }
}

int ChangeFeed::waiting() const
{
    std::lock_guard lock(mutex_);
    return waiting_;
}

void ChangeFeed::Announce(db::Connection& conn, std::string_view topic)
{
    if (conn.engine() != db::Engine::Postgresql) return;
    // The function form is used because a NOTIFY statement takes no bound parameters.
    conn.Prepare("SELECT pg_notify('zephon_changes', ?)").Bind(1, topic).Run();
}

void ChangeFeed::StartListening(db::DatabaseTarget target, int connectTimeoutMs)
{
    if (listener_.joinable() || target.engine != db::Engine::Postgresql) return;
    listener_ = std::thread([this, target = std::move(target), connectTimeoutMs] { Listen(target, connectTimeoutMs); });
}

void ChangeFeed::Listen(db::DatabaseTarget target, int connectTimeoutMs)
{
    while (!stopping_) {
        try {
            auto conn = db::OpenConnection(target, connectTimeoutMs, 0);
            // LISTEN comes before WakeAll; the other way round, a change between the two would
            // reach no one.
            conn->Execute(kListenSql);
            // Whatever changed while no one listened is looked at again by its waiters.
            WakeAll();
            while (!stopping_) {
                for (const std::string& topic : conn->AwaitNotifications(kListenPollMs)) Wake(topic);
            }
        } catch (const db::DatabaseError&) {
            WakeAll();
        }
        // Pauses in steps of 50 ms, ten in all, so that the destructor's join need not wait out
        // the whole pause.
        for (auto waited = std::chrono::milliseconds(0); waited < kReconnectPause && !stopping_;
             waited += std::chrono::milliseconds(50))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The prefixes keep the two kinds apart: account 12 is "a12", match "12" is "m12".
std::string AccountTopic(std::int64_t accountRowId) { return "a" + std::to_string(accountRowId); }
std::string MatchTopic(std::string_view matchId) { return "m" + std::string(matchId); }

} // namespace backend
