// What a scenario remembers of the log: only what its checks can still ask about.
// `expect log` and `expect nolog` ask whether a line with an exact text was written
// since the runner started. A script's questions are known before it runs, so their
// texts are watched and counted exactly; every other text is remembered once, as a
// distinct text, up to a budget, for questions a later script of the same runner may
// ask. A game that logs the same line every frame for days costs one entry, not
// millions of lines.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/Log.h"

class ScriptLog : public engine::LogSink {
public:
    // Bytes of distinct unwatched texts kept for later questions.
    static constexpr std::size_t kBudget = 1 << 20;

    explicit ScriptLog(bool frameLines = true);
    ~ScriptLog() override;
    ScriptLog(const ScriptLog&) = delete;
    ScriptLog& operator=(const ScriptLog&) = delete;

    void Write(const engine::LogLine& line) override;
    bool WantsFrameLines() const override { return frameLines_; }
    // From now on, lines with exactly this text are remembered whatever the budget.
    void Watch(const std::string& text);

    enum class Seen { Yes, No, Unknown };
    // Unknown: the text was not watched and the budget ran out before it could be ruled out.
    Seen WasWritten(std::string_view text) const;
    std::size_t bytesKept() const;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    mutable std::mutex mutex_;
    std::unordered_set<std::string, Hash, std::equal_to<>> written_;
    // Watched texts; false when watching began after the budget ran out, so a line
    // written before that may have been missed.
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> watched_;
    std::size_t bytes_ = 0;
    bool overflowed_ = false;
    const bool frameLines_;
};
