/*
 * Passes log lines to the registered sinks, which keep them in memory or print them. The Debug
 * functions write to the current engine's log, or straight to the error stream when there is no
 * engine.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <iostream>

#include "engine/core/Engine.h"

namespace engine {

void MemoryLogSink::Write(const LogLine& line)
{
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<LogLine> MemoryLogSink::lines() const
{
    // Returns a copy made under the lock, so the caller can read it while other threads go on
    // writing.
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> MemoryLogSink::texts() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

bool MemoryLogSink::Contains(std::string_view needle) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text.find(needle) != std::string::npos; });
}

void MemoryLogSink::Clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void ConsoleLogSink::Write(const LogLine& line)
{
    auto& out = line.level == LogLevel::Info ? std::cout : std::cerr;
    out << line.text << '\n';
}

void Log::AddSink(LogSink& sink)
{
    std::lock_guard lock(mutex_);
    // Only the address is kept, so the sink must outlive its registration. A sink added twice gets
    // each line twice until RemoveSink drops both entries.
    sinks_.push_back(&sink);
}

void Log::RemoveSink(LogSink& sink)
{
    std::lock_guard lock(mutex_);
    std::erase(sinks_, &sink);
}

void Log::Write(LogLevel level, std::string_view text)
{
    const LogLine line{level, std::string(text)};
    // Held while the sinks run, so they all see lines in the same order, and RemoveSink can't
    // return while its sink is still being written to.
    std::lock_guard lock(mutex_);
    for (LogSink* sink : sinks_) sink->Write(line);
}

namespace {
void WriteCurrent(LogLevel level, std::string_view text)
{
    if (Engine::HasCurrent())
        Engine::Current().log().Write(level, text);
    else
        std::cerr << text << '\n';
}
} // namespace

void Debug::Log(std::string_view text) { WriteCurrent(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { WriteCurrent(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { WriteCurrent(LogLevel::Error, text); }

} // namespace engine
