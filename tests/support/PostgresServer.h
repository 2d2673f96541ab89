// A throw-away PostgreSQL server for tests: a fresh cluster (initdb) in a temporary folder,
// run with pg_ctl on a free loopback port and removed at the end. PostgreSQL refuses to run as
// root, so under root the cluster belongs to the unprivileged "postgres" user and every server
// command runs as that user; as a normal user everything runs as that user.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace testsupport {

class PostgresServer {
public:
    struct Options {
        // A commit is answered only once it is written (and, with a synchronous standby, once
        // the standby has it), so it survives the server being killed. Off by default: tests
        // that do not kill the server run faster without.
        bool durable = false;
    };

    // A new cluster, started; null with a message naming what is missing when it cannot start.
    static std::unique_ptr<PostgresServer> Start(std::string* error) { return Start(Options{}, error); }
    static std::unique_ptr<PostgresServer> Start(const Options& options, std::string* error);
    // A streaming standby of this server, taken from a base backup and started. With
    // synchronous set, this server's commits wait until the standby has them.
    std::unique_ptr<PostgresServer> StartStandby(bool synchronous, std::string* error);

    // Stops the server (if it runs) and removes its folder.
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    int port() const { return port_; }
    // A URL for the database on this server, as the service's settings take it.
    std::string Url(std::string_view database) const;
    // The libpq connection string of the database, for the test's own checks.
    std::string ConnectionString(std::string_view database) const;

    // Makes a new empty database; false with a message when it cannot.
    bool CreateDatabase(std::string_view name, std::string* error);
    // Runs SQL on a database and returns the first column of the first row (empty when none);
    // nullopt-like failure is reported through error (and an empty answer).
    std::string Query(std::string_view database, std::string_view sql, std::string* error);

    // A clean shutdown; in-flight transactions are rolled back.
    bool Stop(std::string* error);
    // Kills the server at once, as a crash would: no shutdown checkpoint.
    bool Kill(std::string* error);
    // Starts it again on the same port and data.
    bool Restart(std::string* error);
    // Turns a standby into a primary that takes writes.
    bool Promote(std::string* error);

    const std::filesystem::path& folder() const { return folder_; }

private:
    PostgresServer() = default;
    bool Initialise(const Options& options, std::string* error);
    bool Configure(const std::string& extra, std::string* error);
    bool StartOnFreePort(std::string* error, bool wait = true);
    bool Control(std::initializer_list<std::string> arguments, std::string* error);

    std::filesystem::path folder_;  // temporary folder holding data/ and the logs
    std::filesystem::path data_;
    int port_ = 0;
    bool running_ = false;
    int standbys_ = 0;
};

// Where the PostgreSQL server programs are: $ZEPHON_POSTGRES_BIN, else Debian's folder.
std::filesystem::path PostgresBinDirectory();

} // namespace testsupport
