#include "core/Pref.h"

#include "engine/Store.h"

namespace Prefs {

using engine::PlayerPrefs;

void Pref::InisializePrefFloat(std::string_view key, float value) {
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetFloat(key, value);
}

float Pref::GetPrefsFloat(std::string_view key) { return PlayerPrefs::GetFloat(key); }

void Pref::DecreaseFloatPref(std::string_view key, float amount) {
    PlayerPrefs::SetFloat(key, PlayerPrefs::GetFloat(key) - amount);
}

void Pref::IncreaseFloatPref(std::string_view key, float amount) {
    PlayerPrefs::SetFloat(key, PlayerPrefs::GetFloat(key) + amount);
}

}  // namespace Prefs
