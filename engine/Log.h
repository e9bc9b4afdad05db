// The game's log. Every line goes to the installed sinks: the console (on by
// default), a file, or memory. Tests install a LogCapture and assert exact texts; the
// console and the file hold back a text repeated within a second of the log's clock.
// The log has no clock of its own: the runtime sets it every frame to its unscaled
// clock (virtual when headless), so the same run always prints the same lines; until a
// clock is set nothing is held back. The file is rotated at a size cap.
// Writing is thread-safe; SDK callbacks may log from their own threads.
// Lines a frame writes again and again (what the aim is on, say) are written at the
// Frame level through Debug::LogFrame: the text is made only when an installed sink
// wants such lines. The console and the file never do; memory captures always do.
#pragma once

#include <cstddef>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Frame };

struct LogLine {
    LogLevel level;
    std::string text;
    std::optional<double> time;  // the log's clock when written; none before a clock is set
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogLine& line) = 0;
    // Asked once, when the sink is added: whether it takes the per-frame lines.
    virtual bool WantsFrameLines() const { return true; }
};

class Log {
public:
    static void Write(LogLevel level, std::string_view text);
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // The console sink prints to stderr; tests and benchmarks switch it off.
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();
    // The time, in seconds, that lines are stamped with and repeats are held back by.
    static void SetClock(double seconds);
    static void ClearClock();
    // Whether any installed sink takes Frame lines; cheap enough to ask every frame.
    static bool FrameLinesWanted();
};

// The engine's logging front door, with the three levels the game uses.
struct Debug {
    static void Log(std::string_view text) { engine::Log::Write(LogLevel::Info, text); }
    static void LogWarning(std::string_view text) { engine::Log::Write(LogLevel::Warning, text); }
    static void LogError(std::string_view text) { engine::Log::Write(LogLevel::Error, text); }
    // A line written every frame: `makeText()` runs only when a sink wants it.
    template <typename MakeText>
    static void LogFrame(MakeText&& makeText) {
        if (engine::Log::FrameLinesWanted()) engine::Log::Write(LogLevel::Frame, makeText());
    }
};

// Lines written every frame would flood a console or a file: a text is let through
// at most once a second of the given clock, the next time with a count of what was
// held back. Without a time every line passes; a clock that went back (a new run)
// starts the count afresh. Memory captures are not limited. Not thread-safe on its own.
class RepeatLimiter {
public:
    // True when the line may be written; `note` then says how many were held back.
    bool Admit(const std::string& text, std::optional<double> now, std::string& note);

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

// Appends every line to a file, with its level. A line that would take the file past
// `maxBytes` first moves it aside: PATH becomes PATH.1, PATH.1 becomes PATH.2 and so on
// up to `keepOlder` older files, the oldest dropped. A line longer than the cap is cut.
class FileLogSink : public LogSink {
public:
    static constexpr std::size_t kDefaultMaxBytes = 4u << 20;
    static constexpr int kDefaultKeepOlder = 2;

    explicit FileLogSink(const std::string& path, std::size_t maxBytes = kDefaultMaxBytes,
                         int keepOlder = kDefaultKeepOlder);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    void Write(const LogLine& line) override;
    bool WantsFrameLines() const override { return false; }
    bool IsOpen() const { return file_ != nullptr; }

private:
    void Rotate();

    std::string path_;
    std::size_t maxBytes_;
    int keepOlder_;
    std::FILE* file_ = nullptr;
    std::size_t size_ = 0;  // bytes in the current file
    RepeatLimiter limiter_;
};

const char* LogLevelName(LogLevel level);

}  // namespace engine
