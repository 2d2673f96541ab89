// How a call that waits (a long poll) learns that what it waits for has changed: the writer
// names the change by a topic, and every waiter on that topic in any server wakes. Within a
// process the feed wakes its waiters directly; between servers on PostgreSQL the writer's
// transaction sends the topic with NOTIFY and each server's one listening connection hands it to
// the feed. A waiter never trusts a wake-up alone: it reads the database again, and it waits no
// longer than its own deadline, so a lost notification costs time, never a result.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "Database.h"

namespace backend {

class ChangeFeed {
public:
    // The feed of an SQLite database is shared by every service of the process on that file (two
    // phones of one embedded process see each other's moves); any other database gets a feed of
    // its own.
    static std::shared_ptr<ChangeFeed> For(const db::DatabaseTarget& target);

    ChangeFeed() = default;
    ~ChangeFeed();
    ChangeFeed(const ChangeFeed&) = delete;
    ChangeFeed& operator=(const ChangeFeed&) = delete;

    // A waiter's hold on a topic, taken before it reads the state it may wait on, so that a
    // change committed between that read and the wait still wakes it.
    class Watch {
    public:
        Watch(ChangeFeed& feed, std::string topic);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        // Waits until the topic changes after the watch began (true) or the time is up (false).
        bool WaitUntil(std::chrono::steady_clock::time_point until);

    private:
        ChangeFeed& feed_;
        std::string topic_;
        std::uint64_t seen_ = 0;
    };

    // Wakes this process's waiters on the topic; a writer calls it after its commit.
    void Wake(std::string_view topic);
    // Wakes every waiter: notifications may have been missed (the listener lost its link).
    void WakeAll();

    // Inside a PostgreSQL write transaction: has the topic sent to every server's listener when
    // the transaction commits (nothing if it rolls back). Nothing on SQLite.
    static void Announce(db::Connection& conn, std::string_view topic);

    // Starts the one listening connection of this server (PostgreSQL), which hands every topic
    // announced by any server to this feed until the feed ends; it reconnects when its link is lost.
    void StartListening(db::DatabaseTarget target, int connectTimeoutMs);

    // Waiters now parked, for the metrics and the tests.
    int waiting() const;

private:
    struct Topic {
        std::uint64_t generation = 0;
        int watchers = 0;
        std::condition_variable changed;
    };
    void Listen(db::DatabaseTarget target, int connectTimeoutMs);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Topic> topics_;
    int waiting_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread listener_;
};

// The topics of the versus flow: an account's place in the queue, and a match's rounds.
std::string AccountTopic(std::int64_t accountRowId);
std::string MatchTopic(std::string_view matchId);

} // namespace backend
