// The store's checks of saved values against the rules the game gives its keys:
// what a read of a bad value falls back to, and what a write past a limit becomes.
// Internal to the store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Store.h"

namespace engine::store_rules {

void Install(KeyRuleLookup lookup);
// The rule of the key, or null when none is installed or the key has none.
const KeyRule* Find(std::string_view key);

// The value as the log quotes it: exact enough to type back in.
std::string Describe(const StoreValue& value);
const char* KindName(ValueKind kind);
ValueKind KindOf(const StoreValue& value);

// Why the value breaks the rule ("a float, not an int", "outside 1..100"), or
// nothing when it keeps it.
std::optional<std::string> Problem(const KeyRule& rule, const StoreValue& value);
// The value a read gets instead: the call's default when it keeps the rule, else the
// rule's fallback.
StoreValue Fallback(const KeyRule& rule, const StoreValue& callDefault);

// A write under the rule: the value to store (held at the range's ends), or nothing
// when it must be refused. `note` says what was changed or why it was refused.
std::optional<StoreValue> Admit(const KeyRule& rule, StoreValue value, std::string& note);

}  // namespace engine::store_rules
