// Spawning and reaping the backend program for multi-server tests.
#include "BackendProcess.h"

#include <algorithm>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

// Spawns the program and then polls for the ready file, which holds the port once the program
// listens. The wait ends on a valid port, when the child exits, or after 20 seconds.
std::unique_ptr<BackendProcess> BackendProcess::Start(const std::filesystem::path& program, std::vector<std::string> flags,
                                                      const std::filesystem::path& folder, const std::string& name,
                                                      std::string* error)
{
    std::unique_ptr<BackendProcess> process(new BackendProcess());
    const auto ready = folder / (name + ".port");
    // A file left from an earlier run under this name would be read as the new process's port.
    std::filesystem::remove(ready);
    process->log_ = folder / (name + ".log");
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), flags.begin(), flags.end());
    argv.insert(argv.end(), {"--listen-address", "127.0.0.1", "--ready-file", ready.string()});
    // A port of the test's choosing (a restart on the same one), else any free one.
    if (std::find(flags.begin(), flags.end(), "--port") == flags.end()) argv.insert(argv.end(), {"--port", "0"});
    // The pointers refer into the strings of argv, so argv must be complete before this and
    // unchanged until the spawn.
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, process->log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Has to follow the opening of stdout, since it copies that descriptor to send errors to the
    // same log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int rc = ::posix_spawn(&process->pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself instead of setting errno.
    if (rc != 0) {
        if (error) *error = "cannot run " + program.string() + ": " + std::strerror(rc);
        process->pid_ = -1;
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && process->Running()) {
        std::ifstream in(ready);
        int port = 0;
        // A file that is absent or still empty fails the read, and the loop tries again.
        if (in >> port && port > 0) {
            process->port_ = static_cast<std::uint16_t>(port);
            return process;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream in(process->log_);
    std::stringstream text;
    text << in.rdbuf();
    if (error) *error = name + " did not start listening; its output:\n" + text.str();
    // Returning null destroys the process object, whose destructor kills a child that is still
    // running.
    return nullptr;
}

BackendProcess::~BackendProcess()
{
    if (pid_ > 0) Kill();
}

bool BackendProcess::Running()
{
    if (pid_ <= 0) return false;
    int status = 0;
    // waitpid gives 0 while the child runs and its pid once it has exited. That call also reaps
    // it, so the pid is forgotten at once: the system may give the number to another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

// Returns the exit code, or 128 plus the signal number if a signal ended it, so a program that
// does not handle SIGTERM (15) gives 143. It waits 500 times 20 ms, about 10 seconds, before
// killing. The result is -1 after such a kill or if nothing was running.
int BackendProcess::Stop()
{
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
    return -1;
}

// SIGKILL cannot be caught or ignored, so the wait can block without a deadline. It also reaps the
// child, leaving no zombie.
void BackendProcess::Kill()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

} // namespace testsupport
