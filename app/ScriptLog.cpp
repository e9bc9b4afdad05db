/*
 * Listens to the engine's log for as long as the object lives and keeps distinct texts under one
 * mutex, so writing and asking may happen on different threads.
 */
#include "app/ScriptLog.h"

ScriptLog::ScriptLog(bool frameLines) : frameLines_(frameLines) { engine::Log::AddSink(this); }
ScriptLog::~ScriptLog() { engine::Log::RemoveSink(this); }

void ScriptLog::Write(const engine::LogLine& line) {
    std::lock_guard lock(mutex_);
    if (written_.find(line.text) != written_.end()) return;
    if (watched_.find(line.text) == watched_.end()) {
        // A shorter text may still fit later, but the overflow flag stays set.
        if (bytes_ + line.text.size() > kBudget) {
            overflowed_ = true;
            return;
        }
        bytes_ += line.text.size();
    }
    written_.insert(line.text);
}

void ScriptLog::Watch(const std::string& text) {
    std::lock_guard lock(mutex_);
    // Watching a text again keeps its first flag, so an early watch is not spoiled by a later one.
    watched_.try_emplace(text, !overflowed_ || written_.count(text) > 0);
}

ScriptLog::Seen ScriptLog::WasWritten(std::string_view text) const {
    std::lock_guard lock(mutex_);
    if (written_.find(text) != written_.end()) return Seen::Yes;
    if (!overflowed_) return Seen::No;
    const auto it = watched_.find(text);
    return it != watched_.end() && it->second ? Seen::No : Seen::Unknown;
}

std::size_t ScriptLog::bytesKept() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}
