/*
 * Sends each line to the console and then to the installed sinks, in the order they were added,
 * under one process-wide mutex. Lines are stamped with the log's clock; the console and each file
 * sink then pass them through a repeat limiter of their own, while captures keep them all. Sinks
 * are borrowed pointers and must be removed before they die: a capture does this itself, a file
 * sink leaves it to its owner. A sink must not log, or add or remove sinks, inside its Write,
 * because the mutex is still held.
 */
#include "engine/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <unordered_map>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    std::atomic<bool> console{true};
    RepeatLimiter consoleLimiter;
    std::optional<double> clock;  // guarded by the mutex
    std::atomic<int> frameListeners{0};  // sinks that take Frame lines
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Frame: return "frame";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const LogLine line{level, std::string(text), s.clock};
    std::string note;
    // Admit comes last because it records the text: lines that the console would not print anyway
    // must not count as repeats.
    if (s.console.load() && level != LogLevel::Frame && s.consoleLimiter.Admit(line.text, line.time, note)) {
        std::fprintf(stderr, "[%s] %s%s\n", LogLevelName(level), line.text.c_str(), note.c_str());
    }
    for (LogSink* sink : s.sinks)
        if (level != LogLevel::Frame || sink->WantsFrameLines()) sink->Write(line);
}

void Log::AddSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(sink);
    if (sink->WantsFrameLines()) ++s.frameListeners;  // asked once: the answer must not change
}

void Log::RemoveSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const auto removed = std::remove(s.sinks.begin(), s.sinks.end(), sink);
    // The entries past `removed` are the dropped ones, so a sink added twice is counted off twice
    // and one never added changes nothing.
    if (sink->WantsFrameLines()) s.frameListeners -= static_cast<int>(s.sinks.end() - removed);
    s.sinks.erase(removed, s.sinks.end());
}

// Read without the mutex, so the answer is only a hint; Write asks each sink again before handing
// it a Frame line.
bool Log::FrameLinesWanted() { return State().frameListeners.load(std::memory_order_relaxed) > 0; }

void Log::SetConsoleEnabled(bool enabled) { State().console = enabled; }
bool Log::ConsoleEnabled() { return State().console; }

void Log::SetClock(double seconds) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.clock = seconds;
}

void Log::ClearClock() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.clock.reset();
}

LogCapture::LogCapture() { Log::AddSink(this); }
// Removal takes the log's mutex, so it waits for a Write in progress before the captured lines are
// destroyed.
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Takes no lock here: Count locks the same non-recursive mutex.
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

FileLogSink::FileLogSink(const std::string& path, std::size_t maxBytes, int keepOlder)
    : path_(path), maxBytes_(std::max<std::size_t>(maxBytes, 64)), keepOlder_(std::max(keepOlder, 0)) {
    // Opened for appending before the size is asked, so the file exists by then and text from
    // earlier runs counts towards the cap.
    file_ = std::fopen(path_.c_str(), "a");
    std::error_code ec;
    const auto existing = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : static_cast<std::size_t>(existing);
}

FileLogSink::~FileLogSink() {
    if (file_) std::fclose(file_);
}

void FileLogSink::Rotate() {
    std::fclose(file_);
    std::error_code ec;
    auto older = [&](int n) { return path_ + "." + std::to_string(n); };
    if (keepOlder_ > 0) {
        // Goes from the oldest down so that no rename lands on a file still to be moved. With
        // keepOlder 2, PATH.2 is removed, PATH.1 becomes PATH.2 and PATH becomes PATH.1. Errors
        // are ignored, as older files may not exist yet.
        std::filesystem::remove(older(keepOlder_), ec);
        for (int n = keepOlder_ - 1; n >= 1; --n) std::filesystem::rename(older(n), older(n + 1), ec);
        std::filesystem::rename(path_, older(1), ec);
    }
    // Whether or not the rename worked, the current file starts again empty: it never
    // grows past the cap.
    file_ = std::fopen(path_.c_str(), "w");
    size_ = 0;
}

void FileLogSink::Write(const LogLine& line) {
    std::string note;
    if (!file_ || !limiter_.Admit(line.text, line.time, note)) return;
    std::string out = "[" + std::string(LogLevelName(line.level)) + "] " + line.text + note;
    // Leaves one byte for the newline: with a cap of 64, a 100-byte line is cut to 63. No line is
    // then longer than the cap, so one rotation makes room.
    if (out.size() + 1 > maxBytes_) out.resize(maxBytes_ - 1);
    out += '\n';
    if (size_ > 0 && size_ + out.size() > maxBytes_) Rotate();
    // Rotate may fail to reopen the file; this line and all later ones are then dropped.
    if (!file_) return;
    size_ += std::fwrite(out.data(), 1, out.size(), file_);
    std::fflush(file_);
}

// The same text at 0.0, 0.4, 0.8 and 1.2 s passes, is held twice, then passes with " (repeated 2
// more times)". The level is not part of the key. `note` is written only when something was held,
// so callers pass it in empty.
bool RepeatLimiter::Admit(const std::string& text, std::optional<double> now, std::string& note) {
    if (!now) return true;
    if (seen_.size() > 4096) seen_.clear();  // many different texts: start counting afresh
    auto [it, fresh] = seen_.try_emplace(text, Seen{*now, 0});
    if (fresh) return true;
    Seen& e = it->second;
    if (*now >= e.lastWritten && *now - e.lastWritten < interval_) {
        ++e.held;
        return false;
    }
    if (e.held > 0) note = " (repeated " + std::to_string(e.held) + (e.held == 1 ? " more time)" : " more times)");
    e = Seen{*now, 0};
    return true;
}

}  // namespace engine
