// The debug log: one line per call, handed to every attached sink.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    // Receives one line; called on the thread that logged.
    virtual void Write(const LogLine& line) = 0;
};

// Keeps every line so that a test can read the log back.
class MemoryLogSink final : public LogSink {
public:
    void Write(const LogLine& line) override;
    std::vector<LogLine> lines() const;
    std::vector<std::string> texts() const;
    // Lines at or after the index whose text contains needle.
    bool Contains(std::string_view needle) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

// Prints lines to standard output (warnings and errors to standard error).
class ConsoleLogSink final : public LogSink {
public:
    void Write(const LogLine& line) override;
};

class Log {
public:
    void AddSink(LogSink& sink);
    void RemoveSink(LogSink& sink);
    void Write(LogLevel level, std::string_view text);

private:
    std::mutex mutex_;
    std::vector<LogSink*> sinks_;
};

// The game-facing face of the current engine's log.
struct Debug {
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
};

} // namespace engine
