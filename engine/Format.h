// Number texts the game shows and saves: fixed decimals ("F2" for prices), zero-padded
// integers ("D2" for clock digits) and the general form of a float (saved values and
// logged floats). The decimal separator is always '.', whatever the C locale says.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Format {
    // Fixed point with `decimals` digits after the point ("F<n>"), from
    // the exact binary value: 2.675 (really 2.67499...) gives "2.67", an exact
    // tie goes to the even digit (0.125 -> "0.12"). A negative value that
    // rounds to zero keeps its sign ("-0.00"). Decimals
    // below 0 count as 0. NaN and infinities print "NaN", "Infinity", "-Infinity".
    static std::string Fixed(double value, int decimals);
    static std::string F2(double value) { return Fixed(value, 2); }

    // At least `digits` digits, zero-padded after the sign ("D<n>"): -5 -> "-05".
    static std::string ZeroPadded(int value, int digits);
    static std::string D2(int value) { return ZeroPadded(value, 2); }

    // The shortest text that reads back to the same float: "4.5", "0.70710677",
    // "100000", "-0"; exponent form ("1E-05", "1.5E+20") below 1E-04 and from
    // 1E+15 up.
    static std::string General(float value);

    // Read numbers in the forms above back: an optional '-', digits with an
    // optional '.' and an optional exponent ("1E-05", "1.5e+20"), and the
    // exact texts "NaN", "Infinity", "-Infinity". Anything else, including
    // surrounding spaces, a '+' sign, a ',' separator and values out of the
    // type's range, gives nullopt.
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);

    // Rounds to 2 decimals, ties to the even cent, judged on the exact value
    // of the double: 0.125 -> 0.12, but 0.005 (really 0.005000...01) -> 0.01.
    static double RoundToCents(double value);
    // Widens to double, rounds, narrows back.
    static float RoundToCentsF(float value);
};

}  // namespace engine
