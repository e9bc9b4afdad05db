#include "engine/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace engine {
namespace {

// No double has more fractional digits than this; past it only zeros follow.
constexpr int kMaxExactDecimals = 1074;

// General prints 0.0001 and 123456789012345 plainly, 1E-05 and 1E+15 with an exponent.
constexpr int kLowestPlainExponent = -4;
constexpr int kHighestPlainExponent = 14;

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<T>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<T>::infinity();

    // from_chars also takes "inf", "nan(...)" and the like; here a number
    // starts with a digit or the point, after an optional '-'.
    const std::size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
    if (first >= text.size()) return std::nullopt;
    const char lead = text[first];
    if (!(lead == '.' || (lead >= '0' && lead <= '9'))) return std::nullopt;

    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::string Format::Fixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    decimals = std::max(decimals, 0);
    const int exact = std::min(decimals, kMaxExactDecimals);

    // Sign, up to 309 integer digits, the point, the decimals.
    std::string out(312 + static_cast<std::size_t>(exact), '\0');
    const auto [ptr, ec] =
        std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, exact);
    out.resize(ec == std::errc{} ? static_cast<std::size_t>(ptr - out.data()) : 0);
    out.append(static_cast<std::size_t>(decimals - exact), '0');
    return out;
}

std::string Format::ZeroPadded(int value, int digits) {
    // Work on the magnitude as unsigned so INT_MIN has one.
    const bool negative = value < 0;
    const auto magnitude =
        negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    char buf[16];
    const char* end = std::to_chars(buf, buf + sizeof buf, magnitude).ptr;
    const std::string_view number(buf, static_cast<std::size_t>(end - buf));

    std::string out = negative ? "-" : "";
    if (digits > static_cast<int>(number.size())) {
        out.append(static_cast<std::size_t>(digits) - number.size(), '0');
    }
    out += number;
    return out;
}

std::string Format::General(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    // Shortest round-trip digits in the form [-]d[.ddd]e(+|-)XX; laid out below.
    char buf[32];
    const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
    std::string_view sci(buf, static_cast<std::size_t>(end - buf));

    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e)) {
        if (c != '.') digits += c;
    }
    const std::string_view exponentDigits = sci.substr(e + 2);
    int exponent = 0;
    std::from_chars(exponentDigits.data(), exponentDigits.data() + exponentDigits.size(), exponent);
    if (sci[e + 1] == '-') exponent = -exponent;
    const int count = static_cast<int>(digits.size());

    if (exponent < kLowestPlainExponent || exponent > kHighestPlainExponent) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (count <= exponent + 1) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out.append(digits, static_cast<std::size_t>(exponent + 1));
    }
    return out;
}

std::optional<float> Format::ParseFloat(std::string_view text) { return ParseNumber<float>(text); }

std::optional<double> Format::ParseDouble(std::string_view text) { return ParseNumber<double>(text); }

double Format::RoundToCents(double value) {
    // From 2^52 on every double is whole; this also keeps x * 100 from overflowing.
    if (!(std::fabs(value) < 0x1p52)) return value;
    const double scaled = value * 100.0;
    // x * 100 can land on a half cent the exact value is not on (2.675 is 2.67499...,
    // yet 2.675 * 100 == 267.5); the exact error from fma breaks such false ties.
    // A widened float has 24 bits, so its product is exact and this is plain
    // nearbyint(x * 100) / 100 with the default round-to-nearest-even mode.
    const double error = std::fma(value, 100.0, -scaled);
    double cents = std::nearbyint(scaled);
    if (error != 0.0 && std::fabs(scaled - cents) == 0.5) {
        cents = error > 0.0 ? std::ceil(scaled) : std::floor(scaled);
    }
    return cents / 100.0;
}

float Format::RoundToCentsF(float value) {
    return static_cast<float>(RoundToCents(static_cast<double>(value)));
}

}  // namespace engine
