/*
 * Checks stored values against a key's rule, which it finds through one installed lookup pointer;
 * until that is set, no key has a rule. A value's kind is compared first, and a number is then
 * widened to double and held against the rule's inclusive range. A bad value fares differently by
 * direction: a read gets a substitute from Fallback, while a write goes through Admit, which
 * clamps a number past the range but refuses a wrong kind or NaN.
 */
#include "engine/StoreRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Format.h"

namespace engine::store_rules {
namespace {

KeyRuleLookup g_lookup = nullptr;

std::string Number(double value) {
    // Ranges are whole numbers or short decimals; print them as typed.
    return Format::General(static_cast<float>(value));
}

std::string Range(const KeyRule& rule) { return Number(rule.min) + ".." + Number(rule.max); }

// Numbers of either kind, widened: both convert to double exactly.
std::optional<double> AsNumber(const StoreValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
    if (const auto* f = std::get_if<float>(&value)) return *f;
    return std::nullopt;
}

// The cast to int drops any fraction toward zero, so 2.5 comes back as 2 for an int key.
StoreValue OfKind(ValueKind kind, double number) {
    if (kind == ValueKind::Int) return static_cast<std::int32_t>(number);
    return static_cast<float>(number);
}

}  // namespace

void Install(KeyRuleLookup lookup) { g_lookup = lookup; }

const KeyRule* Find(std::string_view key) { return g_lookup ? g_lookup(key) : nullptr; }

const char* KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int: return "an int";
        case ValueKind::Float: return "a float";
        case ValueKind::String: return "a string";
    }
    return "?";
}

ValueKind KindOf(const StoreValue& value) {
    if (std::holds_alternative<std::int32_t>(value)) return ValueKind::Int;
    if (std::holds_alternative<float>(value)) return ValueKind::Float;
    // Whatever is neither int nor float counts as a string. Describe relies on the same split: its
    // std::get would throw on a fourth alternative.
    return ValueKind::String;
}

std::string Describe(const StoreValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return Format::General(*f);
    return "\"" + std::get<std::string>(value) + "\"";
}

std::optional<std::string> Problem(const KeyRule& rule, const StoreValue& value) {
    const ValueKind kind = KindOf(value);
    if (kind != rule.kind) return std::string(KindName(kind)) + ", not " + KindName(rule.kind);
    // Empty for a string, so a string of the right kind has no range to break.
    const std::optional<double> number = AsNumber(value);
    // NaN fails both comparisons, so it is caught with the values out of range.
    if (number && !(*number >= rule.min && *number <= rule.max)) return "outside " + Range(rule);
    return std::nullopt;
}

StoreValue Fallback(const KeyRule& rule, const StoreValue& callDefault) {
    if (!Problem(rule, callDefault)) return callDefault;
    if (rule.kind == ValueKind::String) return std::string();
    return OfKind(rule.kind, rule.fallback);
}

// `note` is left untouched when the value goes through unchanged.
std::optional<StoreValue> Admit(const KeyRule& rule, StoreValue value, std::string& note) {
    const ValueKind kind = KindOf(value);
    if (kind != rule.kind) {
        note = std::string("it is ") + KindName(kind) + ", the key holds " + KindName(rule.kind);
        return std::nullopt;
    }
    const std::optional<double> number = AsNumber(value);
    if (!number || (*number >= rule.min && *number <= rule.max)) return value;
    // Must come before the clamp, which would hand NaN back as it came. An infinity passes this
    // test and is held at the range's end.
    if (std::isnan(*number)) {
        note = "it is not a number";
        return std::nullopt;
    }
    // With a range of 1..100, an int 250 becomes 100, and the note quotes the value kept rather
    // than the one asked for.
    StoreValue held = OfKind(rule.kind, std::clamp(*number, rule.min, rule.max));
    note = "past " + Range(rule) + "; saved " + Describe(held);
    return held;
}

}  // namespace engine::store_rules
