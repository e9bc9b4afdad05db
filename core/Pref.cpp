#include "core/Pref.h"

#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace Prefs {
namespace {

using engine::SavedState;

// Every program that moves money links this file, so the key rules are in force
// before the first store is read, whoever opens it.
const bool kRulesInstalled = (SavedKeys::InstallRules(), true);

float Cents(double value) { return static_cast<float>(engine::Format::RoundToCents(value)); }

// A NaN or infinite amount would poison the balance: it is refused, and said so.
bool Movable(std::string_view key, float amount, const char* verb) {
    if (std::isfinite(amount)) return true;
    engine::Debug::LogWarning("Pref: refused to " + std::string(verb) + " " + engine::Format::General(amount) +
                              " on \"" + std::string(key) + "\"");
    return false;
}

}  // namespace

void Pref::InisializePrefFloat(std::string_view key, float value) {
    if (!SavedState::HasKey(key)) SavedState::SetFloat(key, Cents(value));
}

float Pref::GetPrefsFloat(std::string_view key) { return SavedState::GetFloat(key); }

void Pref::Add(std::string_view key, double amount) {
    SavedState::SetFloat(key, Cents(static_cast<double>(GetPrefsFloat(key)) + amount));
}

void Pref::DecreaseFloatPref(std::string_view key, float amount) {
    if (Movable(key, amount, "subtract")) Add(key, -static_cast<double>(amount));
}

void Pref::IncreaseFloatPref(std::string_view key, float amount) {
    if (Movable(key, amount, "add")) Add(key, amount);
}

void Pref::SeedFirstLaunch() {
    InisializePrefFloat(PREF_MONEY_COUNT, kFirstLaunchMoney);
    if (!SavedState::HasKey(TOTAL_ENERGY)) SavedState::SetInt(TOTAL_ENERGY, kFirstLaunchEnergy);
    SavedState::Save();
}

}  // namespace Prefs
