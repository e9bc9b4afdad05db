#include "core/Pref.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace Prefs {
namespace {

using engine::PlayerPrefs;

// Every program that moves money links this file, so the key rules are in force
// before the first store is read, whoever opens it.
const bool kRulesInstalled = (SavedKeys::InstallRules(), true);

// A NaN or infinite amount would poison the balance: it is refused, and said so.
bool Movable(std::string_view key, float amount, const char* verb) {
    if (std::isfinite(amount)) return true;
    engine::Debug::LogWarning("Pref: refused to " + std::string(verb) + " " + engine::Format::General(amount) +
                              " on \"" + std::string(key) + "\"");
    return false;
}

}  // namespace

void Pref::InisializePrefFloat(std::string_view key, float value) {
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetFloat(key, value);
}

float Pref::GetPrefsFloat(std::string_view key) { return PlayerPrefs::GetFloat(key); }

void Pref::DecreaseFloatPref(std::string_view key, float amount) {
    if (!Movable(key, amount, "subtract")) return;
    PlayerPrefs::SetFloat(key, PlayerPrefs::GetFloat(key) - amount);
}

void Pref::IncreaseFloatPref(std::string_view key, float amount) {
    if (!Movable(key, amount, "add")) return;
    PlayerPrefs::SetFloat(key, PlayerPrefs::GetFloat(key) + amount);
}

}  // namespace Prefs
