// The game's log. Every line goes to the installed sinks: the console (on by
// default), a file, or memory. Tests install a LogCapture and assert exact texts; the
// console and the file hold back a text repeated within a second.
// Writing is thread-safe; SDK callbacks may log from their own threads.
#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogLine& line) = 0;
};

class Log {
public:
    static void Write(LogLevel level, std::string_view text);
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // The console sink prints to stderr; tests and benchmarks switch it off.
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
};

// The engine's logging front door, with the three levels the game uses.
struct Debug {
    static void Log(std::string_view text) { engine::Log::Write(LogLevel::Info, text); }
    static void LogWarning(std::string_view text) { engine::Log::Write(LogLevel::Warning, text); }
    static void LogError(std::string_view text) { engine::Log::Write(LogLevel::Error, text); }
};

// Lines written every frame would flood a console or a file: a text is let through
// at most once a second, the next time with a count of what was held back. Memory
// captures are not limited. Not thread-safe on its own.
class RepeatLimiter {
public:
    // True when the line may be written; `note` then says how many were held back.
    bool Admit(const std::string& text, std::string& note);

private:
    struct Seen {
        double lastWritten;
        int held;
    };
    std::unordered_map<std::string, Seen> seen_;
    double interval_ = 1.0;
};

// Keeps every line in memory while it lives. Thread-safe.
class LogCapture : public LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(const LogLine& line) override;
    std::vector<LogLine> Lines() const;
    // Exact-text queries (the whole line must match).
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    std::size_t Count(std::string_view text) const;
    // Lines containing the fragment anywhere.
    bool ContainsFragment(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

// Appends every line to a file, with its level.
class FileLogSink : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    void Write(const LogLine& line) override;
    bool IsOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    RepeatLimiter limiter_;
};

const char* LogLevelName(LogLevel level);

}  // namespace engine
