// Running the PostgreSQL programs for a test: no shell, each as the right user, with its output
// kept in a log file beside the data so a failure can say what the server said.
#include "PostgresServer.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <libpq-fe.h>

extern char** environ;

namespace testsupport {
namespace {

// The database role that initdb creates and every connection uses; it is separate from the system
// user below.
constexpr const char* kSuperuser = "zephon";
constexpr const char* kRunUser = "postgres"; // when the tests run as root
// A full path, because posix_spawn does not search PATH.
constexpr const char* kRunuser = "/usr/sbin/runuser";

// Always returns false, so a caller can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, std::string why)
{
    if (error) *error = std::move(why);
    return false;
}

// Gives the last bytes of a file, marked with leading dots when something was cut off. A file that
// cannot be opened gives an empty string, so it can be used in any error message.
std::string Tail(const std::filesystem::path& file, std::size_t bytes = 1500)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    return all.size() > bytes ? "..." + all.substr(all.size() - bytes) : all;
}

// A loopback port nobody listens on right now.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // The address's port is still 0, which makes the system choose a free one; getsockname then
    // tells which. A failure leaves port at 0. Closing the socket releases the port, so it is only
    // likely, not certain, to be free afterwards.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool AsRoot() { return ::geteuid() == 0; }

// Runs a server program to its end, as the postgres user under root; its output goes to log.
bool Run(const std::filesystem::path& folder, std::vector<std::string> argv, const std::filesystem::path& log,
         std::string* error)
{
    // The double dash ends runuser's own options, so that flags such as -D reach the server
    // program. This must come before the pointers below are taken, as inserting moves the strings.
    if (AsRoot()) argv.insert(argv.begin(), {kRunuser, "-u", kRunUser, "--"});
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program may not read the test's own working folder once it runs as another user.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // File actions run in the child before the program starts, so the log is opened with the
    // test's own rights, before runuser changes the user. Appending keeps the output of earlier
    // runs.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return Fail(error, "cannot run " + argv[0] + ": " + std::strerror(rc));
    int status = 0;
    // A signal can interrupt the wait without the child having ended, so it is repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    std::string command;
    for (const auto& a : argv) command += (command.empty() ? "" : " ") + a;
    return Fail(error, command + " failed:\n" + Tail(log));
}

// A folder of our own under the system's temporary folder, owned by whoever runs the server.
bool MakeFolder(std::filesystem::path& folder, std::string* error)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zephon-pg-XXXXXX").string();
    // mkdtemp replaces the X's in place, which is why the pattern is a modifiable string and
    // becomes the folder's name afterwards.
    if (!::mkdtemp(pattern.data())) return Fail(error, "cannot make a temporary folder: " + std::string(std::strerror(errno)));
    // Set before the steps that can still fail, so the owning server's destructor removes the
    // folder in that case too.
    folder = pattern;
    if (AsRoot()) {
        const passwd* user = ::getpwnam(kRunUser);
        if (!user)
            return Fail(error, "PostgreSQL refuses to run as root, and there is no \"postgres\" user to run it as "
                               "(the postgresql-15 package makes one)");
        // mkdtemp makes the folder accessible to its owner alone, so without this change of owner
        // the postgres user could not enter it.
        if (::chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0)
            return Fail(error, "cannot hand " + folder.string() + " to the postgres user: " + std::strerror(errno));
    }
    return true;
}

// The name is put unquoted into a CREATE DATABASE statement, so only plain characters are let
// through. Upper case is refused because PostgreSQL folds unquoted names to lower case, and 60
// characters stay within its limit of 63 bytes.
bool ValidName(std::string_view name)
{
    if (name.empty() || name.size() > 60) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::string Program(const char* name) { return (PostgresBinDirectory() / name).string(); }

// Gathers all the missing programs before failing, so one message names everything to install.
bool ProgramsPresent(std::initializer_list<const char*> names, std::string* error)
{
    std::string missing;
    for (const char* name : names)
        if (!std::filesystem::exists(Program(name))) missing += (missing.empty() ? "" : ", ") + Program(name);
    if (missing.empty()) return true;
    return Fail(error, "PostgreSQL's server programs are missing: " + missing
                           + " (install the postgresql-15 package, or point ZEPHON_POSTGRES_BIN at them)");
}

} // namespace

// A variable that is set but empty counts as unset.
std::filesystem::path PostgresBinDirectory()
{
    if (const char* dir = std::getenv("ZEPHON_POSTGRES_BIN"); dir && *dir) return dir;
    return "/usr/lib/postgresql/15/bin";
}

// Checks the programs, makes the folder, initialises the data and starts the server, in that
// order, as each step needs the one before. On failure the half-built server is destroyed, which
// removes its folder.
std::unique_ptr<PostgresServer> PostgresServer::Start(const Options& options, std::string* error)
{
    if (!ProgramsPresent({"initdb", "pg_ctl", "postgres"}, error)) return nullptr;
    if (AsRoot() && !std::filesystem::exists(kRunuser)) {
        Fail(error, std::string("running PostgreSQL as the postgres user needs ") + kRunuser);
        return nullptr;
    }
    std::unique_ptr<PostgresServer> server(new PostgresServer());
    if (!MakeFolder(server->folder_, error)) return nullptr;
    server->data_ = server->folder_ / "data";
    if (!server->Initialise(options, error) || !server->StartOnFreePort(error)) return nullptr;
    return server;
}

bool PostgresServer::Initialise(const Options& options, std::string* error)
{
    // Trust authentication means no password, which is why the connection strings carry none. The
    // C locale makes sorting the same on every machine.
    if (!Run(folder_,
             {Program("initdb"), "-D", data_.string(), "-U", kSuperuser, "-A", "trust", "-E", "UTF8", "--locale=C",
              "--no-sync"},
             folder_ / "initdb.log", error))
        return false;
    // Tests kill servers, not machines: what a killed server wrote stays in the system's cache,
    // so fsync is never needed; a commit that must survive a kill needs synchronous_commit.
    std::string settings = "listen_addresses = '127.0.0.1'\n"
                           "unix_socket_directories = ''\n"
                           "shared_buffers = 32MB\n"
                           "max_connections = 200\n"
                           "fsync = off\n"
                           "full_page_writes = off\n";
    // Without it a commit is reported before its log record is written out, so a kill can lose the
    // latest commits. Tests that check survival have to ask for durable.
    if (!options.durable) settings += "synchronous_commit = off\n";
    return Configure(settings, error);
}

// Appends settings to the server's file; later lines win over earlier ones.
bool PostgresServer::Configure(const std::string& extra, std::string* error)
{
    std::ofstream out(data_ / "postgresql.conf", std::ios::app);
    out << "\n" << extra;
    // Closed before the check, so that an error in writing out the buffered text is noticed as
    // well.
    out.close();
    return out ? true : Fail(error, "cannot write " + (data_ / "postgresql.conf").string());
}

// Runs pg_ctl on this server's data folder and succeeds if pg_ctl exits with 0. What counts as
// done therefore depends on the wait flags in the arguments.
bool PostgresServer::Control(std::initializer_list<std::string> arguments, std::string* error)
{
    std::vector<std::string> argv{Program("pg_ctl"), "-D", data_.string()};
    argv.insert(argv.end(), arguments);
    return Run(folder_, std::move(argv), folder_ / "pg_ctl.log", error);
}

bool PostgresServer::StartOnFreePort(std::string* error, bool wait)
{
    // Another test may take the port between our look and the server's bind: try a few.
    std::string why;
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreePort();
        // Each attempt appends another port line; the server uses the last, so the earlier ones
        // need no removal.
        if (!Configure("port = " + std::to_string(port_) + "\n", error)) return false;
        // With -w pg_ctl returns once the server is ready, or fails after 60 seconds; with -W it
        // returns without waiting for that.
        if (Control({"-l", (folder_ / "server.log").string(), wait ? "-w" : "-W", "-t", "60", "start"}, &why)) {
            running_ = true;
            return true;
        }
        // Only a port that was taken is worth another try. Any other failure would repeat itself,
        // so the loop ends and the log is reported.
        if (Tail(folder_ / "server.log").find("could not bind") == std::string::npos) break;
    }
    return Fail(error, "PostgreSQL did not start: " + why + "\nserver log:\n" + Tail(folder_ / "server.log"));
}

PostgresServer::~PostgresServer()
{
    // The server has to stop before its folder is removed. The data is about to be deleted, so the
    // quickest mode will do.
    if (running_) Control({"-m", "immediate", "-w", "stop"}, nullptr);
    std::error_code ignored;
    // The overload with an error code is used so that a failed removal does not throw from the
    // destructor.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string PostgresServer::ConnectionString(std::string_view database) const
{
    return "host=127.0.0.1 port=" + std::to_string(port_) + " user=" + kSuperuser + " dbname=" + std::string(database)
        + " connect_timeout=10";
}

std::string PostgresServer::Url(std::string_view database) const
{
    return "postgresql://" + std::string(kSuperuser) + "@127.0.0.1:" + std::to_string(port_) + "/" + std::string(database);
}

// Returns the first column of the first row as text. The result is empty for a NULL, for no rows
// and for a failure alike, so callers that must tell these apart look at error, which is cleared
// at the start. Each call opens its own connection, so session settings and open transactions do
// not last to the next call.
std::string PostgresServer::Query(std::string_view database, std::string_view sql, std::string* error)
{
    if (error) error->clear();
    PGconn* conn = PQconnectdb(ConnectionString(database).c_str());
    std::string answer;
    if (PQstatus(conn) != CONNECTION_OK) {
        if (error) *error = PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, std::string(sql).c_str());
        const auto status = PQresultStatus(result);
        // The value belongs to the result, so it is copied into answer before PQclear frees it.
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0 && PQnfields(result) > 0) answer = PQgetvalue(result, 0, 0);
        else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && error) *error = PQresultErrorMessage(result);
        PQclear(result);
    }
    // libpq needs this even when the connection failed, because the object was still allocated.
    PQfinish(conn);
    return answer;
}

bool PostgresServer::CreateDatabase(std::string_view name, std::string* error)
{
    if (!ValidName(name)) return Fail(error, "a test database's name is lower-case letters, digits and _");
    std::string why;
    // CREATE DATABASE needs some existing database to connect to; initdb always makes the one
    // called postgres.
    Query("postgres", "CREATE DATABASE " + std::string(name), &why);
    return why.empty() ? true : Fail(error, "cannot create the database " + std::string(name) + ": " + why);
}

// The fast mode disconnects clients and shuts down in order. running_ is cleared only on success,
// so after a failure the destructor tries to stop the server again.
bool PostgresServer::Stop(std::string* error)
{
    if (!Control({"-m", "fast", "-w", "-t", "60", "stop"}, error)) return false;
    running_ = false;
    return true;
}

// The immediate mode ends the server without a final checkpoint, as a crash would, so the next
// start has to recover from its write-ahead log.
bool PostgresServer::Kill(std::string* error)
{
    if (!Control({"-m", "immediate", "-w", "-t", "60", "stop"}, error)) return false;
    running_ = false;
    return true;
}

// Only starts the server, so Stop or Kill comes first. The port is still the last one in the
// settings file, so connection strings made earlier remain valid.
bool PostgresServer::Restart(std::string* error)
{
    if (!Control({"-l", (folder_ / "server.log").string(), "-w", "-t", "60", "start"}, error)) return false;
    running_ = true;
    return true;
}

// Ends recovery on a standby so that it accepts writes as a primary.
bool PostgresServer::Promote(std::string* error) { return Control({"-w", "-t", "60", "promote"}, error); }

// Copies this running server with pg_basebackup, starts the copy as a standby and waits until the
// primary reports it streaming in the wanted mode. The standby has its own folder and port, and
// the caller owns it.
std::unique_ptr<PostgresServer> PostgresServer::StartStandby(bool synchronous, std::string* error)
{
    if (!ProgramsPresent({"pg_basebackup"}, error)) return nullptr;
    std::unique_ptr<PostgresServer> standby(new PostgresServer());
    if (!MakeFolder(standby->folder_, error)) return nullptr;
    standby->data_ = standby->folder_ / "data";
    // The number makes the name unique among this primary's standbys. The same name serves as
    // application_name, in the synchronous setting and in the status query, which is how they find
    // each other.
    const std::string name = "standby" + std::to_string(++standbys_);
    // The copy brings the primary's settings file along, including its port line; the lines
    // appended later override that. Streaming the log during the backup makes the copy complete in
    // itself, and the fast checkpoint saves waiting for a scheduled one.
    if (!Run(standby->folder_,
             {Program("pg_basebackup"), "-D", standby->data_.string(), "-h", "127.0.0.1", "-p", std::to_string(port_), "-U",
              kSuperuser, "-X", "stream", "-c", "fast", "--no-sync"},
             standby->folder_ / "basebackup.log", error))
        return nullptr;
    // The file is empty; its presence alone makes the server start as a standby.
    std::ofstream(standby->data_ / "standby.signal").close();
    if (AsRoot()) {
        const passwd* user = ::getpwnam(kRunUser);
        // Under root the test itself made this file, while the rest of the data folder was written
        // by the postgres user.
        if (!user || ::chown((standby->data_ / "standby.signal").c_str(), user->pw_uid, user->pw_gid) != 0) {
            Fail(error, "cannot hand the standby's signal file to the postgres user");
            return nullptr;
        }
    }
    // A hot standby takes connections only once the primary logs a snapshot, which can take
    // seconds; streaming starts well before, and that is what the tests need.
    if (!standby->Configure("primary_conninfo = 'host=127.0.0.1 port=" + std::to_string(port_) + " user=" + kSuperuser
                                + " application_name=" + name + "'\nhot_standby = on\n",
                            error)
        || !standby->StartOnFreePort(error, false))
        return nullptr;

    std::string why;
    if (synchronous) {
        // ALTER SYSTEM replaces the whole value, so a later synchronous standby takes the place of
        // an earlier one. The setting takes effect only with the reload.
        Query("postgres", "ALTER SYSTEM SET synchronous_standby_names = '" + name + "'", &why);
        // Sent separately, as ALTER SYSTEM may not share a transaction with other statements. It
        // is skipped after an error because Query clears why and the first message would be lost.
        if (why.empty()) Query("postgres", "SELECT pg_reload_conf()", &why);
        if (!why.empty()) {
            Fail(error, "cannot make the standby synchronous: " + why);
            return nullptr;
        }
    }
    const std::string wanted = synchronous ? "sync" : "async";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The primary is asked, not the standby, which may not take connections yet. No matching row
    // gives an empty answer, and a synchronous standby can show as async until the reload is
    // applied, so both simply lead to another look.
    while (std::chrono::steady_clock::now() < deadline) {
        if (Query("postgres",
                  "SELECT sync_state FROM pg_stat_replication WHERE state = 'streaming' AND application_name = '" + name + "'",
                  &why)
            == wanted)
            return standby;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The log is read while standby still exists; returning null then stops that server and
    // removes its folder, log included.
    Fail(error, "the standby did not start streaming (" + wanted + ") within 30 s; its log:\n"
                    + Tail(standby->folder_ / "server.log"));
    return nullptr;
}

} // namespace testsupport
