// The remote configuration service: fetches a JSON object of key to value from one
// address (zero cache lifetime: every fetch asks the server), keeps it apart until it is
// activated, and answers boolean and text reads (false and empty for keys it lacks).
// The last good document is kept in a file so a later start without a network has it.
// A document that is not an object of plain values, or whose keys listed as switches
// are not booleans, is refused whole: the values held before stay.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk/Http.h"

namespace sdk {

enum class LastFetchStatus { NoFetchYetStatus, Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
enum class ValueSource { Default, Cache, Fetch };
const char* ToString(ValueSource source);

struct RemoteValue {
    std::string text;      // booleans read "true"/"false", numbers as written
    bool isBool = false;
    bool boolean = false;
};

struct FetchInfo {
    LastFetchStatus status = LastFetchStatus::NoFetchYetStatus;
    FetchFailureReason reason = FetchFailureReason::Invalid;
    std::string error;         // why the last fetch failed
    double fetchTime = 0;      // seconds since the epoch of the last good fetch
    double throttleEndTime = 0;
};

class RemoteConfig {
public:
    using Values = std::vector<std::pair<std::string, RemoteValue>>;  // in the order received

    // `switches`: keys whose values must be booleans.
    RemoteConfig(std::vector<std::string> switches, std::filesystem::path cacheFile, std::size_t maxBytes);

    // Loads the cached document as the active values; false (and a log line) when there
    // is none or it does not read.
    bool LoadCache();
    // Asks `address`; `done` runs on the main thread with the fetch info filled in.
    void Fetch(HttpClient& http, const std::string& address, double timeoutSeconds, std::function<void()> done);
    // Makes the last fetched document the active one (and the cached one).
    bool Activate();

    // Parses a document; empty error on success.
    std::string Parse(const std::string& text, Values& out) const;

    const FetchInfo& info() const { return info_; }
    const Values& all() const { return active_; }
    bool GetBool(const std::string& key) const;
    std::string GetString(const std::string& key) const;
    ValueSource SourceOf(const std::string& key) const;
    ValueSource activeSource() const { return activeSource_; }

private:
    const RemoteValue* Find(const std::string& key) const;

    std::vector<std::string> switches_;
    std::filesystem::path cacheFile_;
    std::size_t maxBytes_;
    Values active_;
    Values fetched_;
    std::string fetchedText_;
    bool hasFetched_ = false;
    ValueSource activeSource_ = ValueSource::Default;
    FetchInfo info_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sdk
