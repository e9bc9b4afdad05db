/*
 * Keeps a set of named values that comes from a cache file or a download. Both pass through Parse,
 * which takes a document whole or refuses it. Fetch leaves its result in fetched_, and the getters
 * go on reading active_ until Activate moves the new set over and writes the cache. LoadCache
 * fills active_ directly.
 */
#include "sdk/RemoteConfig.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/Log.h"

namespace sdk {

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// Writes beside the target, then renames: a crash mid-write leaves the old cache whole.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Flushing here brings a failed write to light before the rename can replace the good
        // file.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

}  // namespace

const char* ToString(ValueSource source) {
    switch (source) {
        case ValueSource::Default: return "default";
        case ValueSource::Cache: return "cache";
        case ValueSource::Fetch: return "fetch";
    }
    return "?";
}

RemoteConfig::RemoteConfig(std::vector<std::string> switches, std::filesystem::path cacheFile, std::size_t maxBytes)
    : switches_(std::move(switches)), cacheFile_(std::move(cacheFile)), maxBytes_(maxBytes) {}

// Returns an empty text on success, else the reason. The result is assigned to out only at the
// end, so a refused document leaves it untouched.
std::string RemoteConfig::Parse(const std::string& text, Values& out) const {
    if (text.size() > maxBytes_) return "document larger than " + std::to_string(maxBytes_) + " bytes";
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not valid JSON";
    if (!doc.is_object()) return "not a JSON object";
    Values values;
    for (const auto& [key, v] : doc.items()) {
        RemoteValue value;
        const bool isSwitch = std::find(switches_.begin(), switches_.end(), key) != switches_.end();
        // A switch must be a real boolean: the text "true" is refused, and with it the whole
        // document.
        if (isSwitch && !v.is_boolean()) return "\"" + key + "\" is not a boolean";
        if (v.is_boolean()) {
            value.isBool = true;
            value.boolean = v.get<bool>();
            value.text = value.boolean ? "true" : "false";
        } else if (v.is_string()) {
            value.text = v.get<std::string>();
        } else if (v.is_number()) {
            value.text = v.dump();
        } else {
            return "\"" + key + "\" is not a boolean, text or number";
        }
        values.emplace_back(key, std::move(value));
    }
    out = std::move(values);
    return {};
}

bool RemoteConfig::LoadCache() {
    std::ifstream in(cacheFile_, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    Values values;
    if (const std::string error = Parse(text.str(), values); !error.empty()) {
        engine::Debug::LogWarning("Remote configuration cache " + cacheFile_.string() + " refused: " + error);
        return false;
    }
    active_ = std::move(values);
    activeSource_ = ValueSource::Cache;
    return true;
}

// The done callback runs on success and on failure alike. With an empty address it runs before
// Fetch returns; otherwise it runs later on the main thread.
void RemoteConfig::Fetch(HttpClient& http, const std::string& address, double timeoutSeconds,
                         std::function<void()> done) {
    info_.status = LastFetchStatus::Pending;
    if (address.empty()) {
        info_.status = LastFetchStatus::Failure;
        info_.reason = FetchFailureReason::Error;
        info_.error = "no remote configuration address";
        if (done) done();
        return;
    }
    HttpRequest request;
    request.url = address;
    request.timeoutSeconds = timeoutSeconds;
    request.maxBodyBytes = maxBytes_;
    // The request can outlive this object, so the callback tests the token before it uses a
    // member.
    std::weak_ptr<int> alive = alive_;
    http.Send(request, [this, alive, done = std::move(done)](const HttpResponse& r) {
        if (!alive.lock()) return;  // this configuration is gone
        Values values;
        // A 2xx answer can still fail in Parse, so the error text and not r.ok() decides what
        // follows.
        std::string error = r.ok() ? Parse(r.body, values) : r.error;
        // Status 429 is HTTP's "too many requests"; the failure branch below then sets an end time
        // 60 seconds ahead.
        if (r.status == 429) info_.reason = FetchFailureReason::Throttled;
        if (error.empty()) {
            fetched_ = std::move(values);
            fetchedText_ = r.body;
            hasFetched_ = true;
            info_.status = LastFetchStatus::Success;
            info_.error.clear();
            info_.fetchTime = Now();
        } else {
            info_.status = LastFetchStatus::Failure;
            if (r.status != 429) info_.reason = FetchFailureReason::Error;
            else info_.throttleEndTime = Now() + 60;
            info_.error = error;
        }
        if (done) done();
    });
}

bool RemoteConfig::Activate() {
    // A fetched set is used once: a second call without a new fetch returns false and leaves
    // active_ alone.
    if (!hasFetched_) return false;
    active_ = std::move(fetched_);
    activeSource_ = ValueSource::Fetch;
    hasFetched_ = false;
    // The downloaded text itself is stored, so LoadCache puts it through Parse again. A failed
    // write costs just the cache; the values are already active.
    if (!WriteAtomically(cacheFile_, fetchedText_))
        engine::Debug::LogWarning("Cannot write the remote configuration cache " + cacheFile_.string());
    fetchedText_.clear();
    return true;
}

// The pointer leads into active_ and goes stale when Activate or LoadCache replaces the values.
const RemoteValue* RemoteConfig::Find(const std::string& key) const {
    for (const auto& [k, v] : active_)
        if (k == key) return &v;
    return nullptr;
}

// Missing keys and values of other types give false, even the text "true".
bool RemoteConfig::GetBool(const std::string& key) const {
    const RemoteValue* v = Find(key);
    return v && v->isBool && v->boolean;
}

std::string RemoteConfig::GetString(const std::string& key) const {
    const RemoteValue* v = Find(key);
    return v ? v->text : std::string();
}

// One source holds for the whole set, since active_ is replaced as one and not merged.
ValueSource RemoteConfig::SourceOf(const std::string& key) const {
    return Find(key) ? activeSource_ : ValueSource::Default;
}

}  // namespace sdk
