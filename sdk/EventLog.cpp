/*
 * Writes event lines to day files and sends them on to a collector. The log and the uploader meet
 * only in the folder on disk: one appends to the newest file, the other reads whole lines from a
 * saved cursor. Append picks the day, changes file when the day or the size cap demands it, and
 * writes. Tick reads a batch, posts it and moves the cursor once the answer is good.
 */
#include "sdk/EventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/Log.h"

namespace sdk {

namespace fs = std::filesystem;

namespace {

// An empty string means the real clock is used.
std::string& DayOverride() {
    static std::string day;
    return day;
}

// Keeps upload-cursor.json and its .tmp file, which lie in the same folder, out of the reading and
// the pruning.
bool IsEventFile(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.rfind("events-", 0) == 0 && p.extension() == ".jsonl";
}

std::string FileName(const std::string& day, int part) {
    char buf[64];
    // The zero padding makes text order match number order: part 2 becomes 002 and sorts before
    // 010.
    std::snprintf(buf, sizeof buf, "events-%s-%03d.jsonl", day.c_str(), part);
    return buf;
}

std::vector<fs::path> ListEventFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && IsEventFile(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());  // names sort by day, then part
    return files;
}

}  // namespace

std::string EventLog::Today() {
    if (!DayOverride().empty()) return DayOverride();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

void EventLog::SetDayForTests(std::string day) { DayOverride() = std::move(day); }

// At least one file is kept, since Prune runs with the current file already on disk and would
// otherwise delete it.
EventLog::EventLog(fs::path folder, std::size_t maxFileBytes, int filesKept)
    : folder_(std::move(folder)), maxFileBytes_(maxFileBytes), filesKept_(std::max(1, filesKept)) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
}

EventLog::~EventLog() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<fs::path> EventLog::Files() const { return ListEventFiles(folder_); }

bool EventLog::OpenFor(const std::string& day) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // For the same day part_ is left as it is, so the step Append has just made to the next part
    // holds.
    if (day != day_) {
        day_ = day;
        part_ = 0;
        // Carry on in the day's last part after a restart.
        for (const fs::path& f : Files())
            if (f.filename().string().rfind("events-" + day + "-", 0) == 0) ++part_;
        part_ = std::max(0, part_ - 1);
    }
    const fs::path file = folder_ / FileName(day_, part_);
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    std::error_code ec;
    // An existing file already has content, which has to count towards the cap.
    size_ = fd_ >= 0 ? static_cast<std::size_t>(fs::file_size(file, ec)) : 0;
    Prune();
    return fd_ >= 0;
}

void EventLog::Prune() {
    std::vector<fs::path> files = Files();
    std::error_code ec;
    // With 5 files and 3 to keep, i = 0 and 1 pass (3 and 4 are below 5) and 2 stops, so the two
    // oldest go. Adding on the left avoids an unsigned wrap when there are fewer files than
    // filesKept_.
    for (std::size_t i = 0; i + static_cast<std::size_t>(filesKept_) < files.size(); ++i) fs::remove(files[i], ec);
}

bool EventLog::Append(const std::string& line) {
    const std::string day = Today();
    if (fd_ < 0 || day != day_) OpenFor(day);
    // The 1 is the newline: at a cap of 100 with 90 bytes written, a line of 10 gives 101 and
    // starts a new part. The test for size_ > 0 lets a line longer than the cap go into an empty
    // file.
    if (fd_ >= 0 && size_ > 0 && size_ + line.size() + 1 > maxFileBytes_) {
        ++part_;
        OpenFor(day_);
    }
    if (fd_ < 0) {
        ++failed_;
        return false;
    }
    const std::string out = line + "\n";
    // One write of the whole line: it is in the kernel's hands when this returns.
    const ssize_t n = ::write(fd_, out.data(), out.size());
    if (n != static_cast<ssize_t>(out.size())) {
        ++failed_;
        return false;
    }
    size_ += out.size();
    ++written_;
    return true;
}

EventUploader::EventUploader(fs::path folder, HttpClient& http, Settings settings)
    : folder_(std::move(folder)), http_(http), settings_(std::move(settings)) {
    LoadCursor();
}

EventUploader::~EventUploader() = default;

void EventUploader::LoadCursor() {
    std::ifstream in(folder_ / "upload-cursor.json");
    if (!in) return;
    // Parsing without exceptions: broken text gives a value that is not an object and ends in the
    // warning below.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object() && j.contains("file") && j["file"].is_string() && j.contains("offset") &&
        j["offset"].is_number_unsigned()) {
        cursor_.file = j["file"].get<std::string>();
        cursor_.offset = j["offset"].get<std::size_t>();
    } else {
        engine::Debug::LogWarning("Analytics upload cursor does not read; sending the event files from the start");
    }
}

void EventUploader::SaveCursor() const {
    const fs::path file = folder_ / "upload-cursor.json";
    const fs::path tmp = folder_ / "upload-cursor.json.tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << nlohmann::json{{"file", cursor_.file}, {"offset", cursor_.offset}}.dump();
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
}

std::vector<std::string> EventUploader::ReadBatch(Cursor& end) const {
    std::vector<std::string> lines;
    end = cursor_;
    for (const fs::path& f : ListEventFiles(folder_)) {
        const std::string name = f.filename().string();
        // Files before the cursor are done. If the cursor's own file has been pruned, the next one
        // by name is read from offset 0.
        if (!end.file.empty() && name < end.file) continue;
        if (name != end.file) {
            end.file = name;
            end.offset = 0;
        }
        std::ifstream in(f, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(end.offset));
        std::string line;
        while (static_cast<int>(lines.size()) < settings_.batchEvents && std::getline(in, line)) {
            if (in.eof()) break;  // a line still being written: next time
            // A line of 20 characters at offset 40 moves it to 61; blank lines move it too but are
            // not sent.
            end.offset += line.size() + 1;
            if (!line.empty()) lines.push_back(line);
        }
        if (static_cast<int>(lines.size()) >= settings_.batchEvents) break;
    }
    return lines;
}

std::size_t EventUploader::Pending() const {
    std::size_t count = 0;
    for (const fs::path& f : ListEventFiles(folder_)) {
        const std::string name = f.filename().string();
        if (!cursor_.file.empty() && name < cursor_.file) continue;
        std::ifstream in(f, std::ios::binary);
        if (name == cursor_.file) in.seekg(static_cast<std::streamoff>(cursor_.offset));
        // Counting newlines leaves out a half-written line. A batch on its way still counts,
        // because its answer has not moved cursor_ yet.
        count += static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
    }
    return count;
}

void EventUploader::Tick(double now) {
    // Stored before the early return, so an answer that comes while busy_ is set counts its wait
    // from the latest frame.
    now_ = now;
    if (settings_.collector.empty() || busy_ || now < nextTry_) return;
    Cursor end;
    std::vector<std::string> lines = ReadBatch(end);
    if (lines.empty()) {
        cursor_ = end;  // skip past blank lines and finished files
        nextTry_ = now + 1.0;  // look at the files again in a second, not every frame
        return;
    }
    std::string body = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) body += (i ? "," : "") + lines[i];
    body += "]";
    HttpRequest request;
    request.url = settings_.collector;
    request.method = "POST";
    request.body = std::move(body);
    request.timeoutSeconds = settings_.timeoutSeconds;
    request.maxBodyBytes = 64u << 10;
    busy_ = true;
    // The answer can come after this object is destroyed; the weak pointer tells the callback so
    // before it touches a member.
    std::weak_ptr<int> alive = alive_;
    const std::size_t count = lines.size();
    http_.Send(request, [this, alive, end, count](const HttpResponse& r) {
        if (!alive.lock()) return;
        busy_ = false;
        if (r.ok()) {
            cursor_ = end;
            SaveCursor();
            uploaded_ += count;
            wait_ = 0;
            lastError_.clear();
            return;
        }
        ++failures_;
        lastError_ = r.error;
        // With the default settings the waits run 5, 10, 20, 40, 80, 160 and then 300, where 320
        // is capped; a success sets wait_ back to 0.
        wait_ = wait_ <= 0 ? settings_.retrySeconds : std::min(wait_ * 2, settings_.retryMaxSeconds);
        nextTry_ = now_ + wait_;
    });
}

}  // namespace sdk
