#include "engine/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <unordered_map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    std::atomic<bool> console{true};
    RepeatLimiter consoleLimiter;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    LogLine line{level, std::string(text)};
    std::lock_guard lock(s.mutex);
    std::string note;
    if (s.console.load() && s.consoleLimiter.Admit(line.text, note)) {
        std::fprintf(stderr, "[%s] %s%s\n", LogLevelName(level), line.text.c_str(), note.c_str());
    }
    for (LogSink* sink : s.sinks) sink->Write(line);
}

void Log::AddSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }
bool Log::ConsoleEnabled() { return State().console; }

LogCapture::LogCapture() { Log::AddSink(this); }
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

std::size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

bool LogCapture::ContainsFragment(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

FileLogSink::FileLogSink(const std::string& path) { file_ = std::fopen(path.c_str(), "a"); }

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Write(const LogLine& line) {
    std::string note;
    if (!file_ || !limiter_.Admit(line.text, note)) return;
    std::fprintf(file_, "[%s] %s%s\n", LogLevelName(line.level), line.text.c_str(), note.c_str());
    std::fflush(file_);
}

bool RepeatLimiter::Admit(const std::string& text, std::string& note) {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (seen_.size() > 4096) seen_.clear();  // many different texts: start counting afresh
    auto [it, fresh] = seen_.try_emplace(text, Seen{now, 0});
    if (fresh) return true;
    Seen& e = it->second;
    if (now - e.lastWritten < interval_) {
        ++e.held;
        return false;
    }
    if (e.held > 0) note = " (repeated " + std::to_string(e.held) + " more times)";
    e = Seen{now, 0};
    return true;
}

}  // namespace engine
