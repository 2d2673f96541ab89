// A zephon-backend process for tests: started with the given flags on a free loopback port,
// waited for until it listens, and stopped (SIGTERM, or SIGKILL when a test wants a crash).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class BackendProcess {
public:
    // Runs program with the flags plus --port 0 (unless the flags name a port) and a ready file in folder, its output in
    // folder/<name>.log; null with a message (and the log's end) when it does not come up.
    static std::unique_ptr<BackendProcess> Start(const std::filesystem::path& program, std::vector<std::string> flags,
                                                 const std::filesystem::path& folder, const std::string& name,
                                                 std::string* error);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Whether it still runs (false once it exited or was stopped).
    bool Running();
    // SIGTERM, then waits for the exit; SIGKILL after the deadline.
    int Stop();
    void Kill();
    const std::filesystem::path& log() const { return log_; }

private:
    BackendProcess() = default;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    std::filesystem::path log_;
};

} // namespace testsupport
