#include "core/Pref.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace Prefs {

using engine::PlayerPrefs;

namespace {

float Cents(double value) { return static_cast<float>(engine::Format::RoundToCents(value)); }

// What a saved value that is not a finite float can still be read as: a whole number
// or a number written as text. Nothing usable gives none.
std::optional<float> Salvage(std::string_view key) {
    constexpr std::int32_t kNoInt = std::numeric_limits<std::int32_t>::min();
    const std::int32_t whole = PlayerPrefs::GetInt(key, kNoInt);
    if (whole != kNoInt) return static_cast<float>(whole);
    if (auto text = engine::Format::ParseFloat(PlayerPrefs::GetString(key)); text && std::isfinite(*text))
        return *text;
    return std::nullopt;
}

}  // namespace

void Pref::InisializePrefFloat(std::string_view key, float value) {
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetFloat(key, Cents(value));
}

float Pref::GetPrefsFloat(std::string_view key) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float stored = PlayerPrefs::GetFloat(key, nan);
    if (std::isfinite(stored)) return stored;
    if (!PlayerPrefs::HasKey(key)) return 0.f;
    const std::optional<float> salvaged = std::isnan(stored) ? Salvage(key) : std::nullopt;
    const float value = salvaged ? Cents(*salvaged) : 0.f;
    engine::Debug::LogWarning("Saved " + std::string(key) + " is not a number of dollars; using " +
                              engine::Format::F2(value));
    PlayerPrefs::SetFloat(key, value);
    return value;
}

void Pref::Add(std::string_view key, double amount) {
    if (!std::isfinite(amount)) {
        engine::Debug::LogError("A change of " + engine::Format::General(static_cast<float>(amount)) + " to " +
                                std::string(key) + " was ignored");
        return;
    }
    PlayerPrefs::SetFloat(key, Cents(static_cast<double>(GetPrefsFloat(key)) + amount));
}

void Pref::DecreaseFloatPref(std::string_view key, float amount) { Add(key, -static_cast<double>(amount)); }

void Pref::IncreaseFloatPref(std::string_view key, float amount) { Add(key, amount); }

void Pref::SeedFirstLaunch() {
    InisializePrefFloat(PREF_MONEY_COUNT, kFirstLaunchMoney);
    if (!PlayerPrefs::HasKey(TOTAL_ENERGY)) PlayerPrefs::SetInt(TOTAL_ENERGY, kFirstLaunchEnergy);
    PlayerPrefs::Save();
}

}  // namespace Prefs
