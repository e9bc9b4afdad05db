// The analytics events on disk: one JSON object a line, one file a day
// ("events-YYYY-MM-DD-NNN.jsonl", NNN counting the parts of a day past the size cap),
// each line handed to the kernel as it is written, so a crash of the game afterwards
// loses nothing. The oldest files go when more than `filesKept` exist.
//
// The uploader sends the lines to a collector in batches (a JSON array of the events,
// POSTed), remembering in "upload-cursor.json" how far the collector has confirmed, so
// every event is sent until it is confirmed once; failures wait longer each time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sdk/Http.h"

namespace sdk {

class EventLog {
public:
    EventLog(std::filesystem::path folder, std::size_t maxFileBytes, int filesKept);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Appends one line (no newline inside); false when it could not be written.
    bool Append(const std::string& line);
    const std::filesystem::path& folder() const { return folder_; }
    std::size_t written() const { return written_; }
    std::size_t failed() const { return failed_; }
    // The event files, oldest first.
    std::vector<std::filesystem::path> Files() const;
    // Today's name part, "YYYY-MM-DD" in local time (the clock can be set for tests).
    static std::string Today();
    static void SetDayForTests(std::string day);

private:
    bool OpenFor(const std::string& day);
    void Prune();

    std::filesystem::path folder_;
    std::size_t maxFileBytes_;
    int filesKept_;
    int fd_ = -1;
    std::string day_;
    int part_ = 0;
    std::size_t size_ = 0;
    std::size_t written_ = 0;
    std::size_t failed_ = 0;
};

class EventUploader {
public:
    struct Settings {
        std::string collector;  // empty: nothing is sent
        int batchEvents = 500;
        double retrySeconds = 5;
        double retryMaxSeconds = 300;
        double timeoutSeconds = 15;
    };
    EventUploader(std::filesystem::path folder, HttpClient& http, Settings settings);
    ~EventUploader();

    // Main thread, each frame: sends the next batch when none is on its way and the
    // retry wait (in the caller's clock, seconds) is over.
    void Tick(double now);
    bool busy() const { return busy_; }
    std::size_t uploaded() const { return uploaded_; }
    int failures() const { return failures_; }
    double nextTry() const { return nextTry_; }
    const std::string& lastError() const { return lastError_; }
    // Events written but not yet confirmed by the collector.
    std::size_t Pending() const;

private:
    struct Cursor {
        std::string file;
        std::size_t offset = 0;
    };
    void LoadCursor();
    void SaveCursor() const;
    // Reads up to a batch of whole lines from the cursor on; fills where the batch ends.
    std::vector<std::string> ReadBatch(Cursor& end) const;

    std::filesystem::path folder_;
    HttpClient& http_;
    Settings settings_;
    Cursor cursor_;
    bool busy_ = false;
    double nextTry_ = 0;
    double wait_ = 0;
    double now_ = 0;
    int failures_ = 0;
    std::size_t uploaded_ = 0;
    std::string lastError_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sdk
