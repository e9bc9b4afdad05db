/*
 * Checks the Format functions that turn numbers into text, read text back into numbers and round
 * to cents. Most tests walk a table of inputs and expected results, with the rows chosen at
 * rounding ties, sign changes and the limits of the types. Printing and parsing are also tied
 * together: random floats go through General and ParseFloat and must return with the same bits.
 * The last group switches the C locale to one with a decimal comma, to show that the texts do not
 * depend on it.
 */
#include "engine/Format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <clocale>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace engine {
namespace {

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

TEST(FormatTest, FixedRoundsTheExactValue) {
    // Rounding goes by the binary value that the double really holds, not by the decimal literal
    // in the source, so 2.675 goes down while 0.135 goes up. Only values held exactly, such as
    // 0.125, can be ties. A negative count of decimals acts like 0.
    const FixedCase cases[] = {
        {3.4, 2, "3.40"},
        {-0.5, 2, "-0.50"},
        {0.0, 2, "0.00"},
        {3.40f, 2, "3.40"},              // 3.400000095... from a float
        {1234567.891, 2, "1234567.89"},
        {2.675, 2, "2.67"},              // really 2.67499999...
        {0.135, 2, "0.14"},              // really 0.13500000...01
        {0.125, 2, "0.12"},              // exact ties go to the even digit
        {0.375, 2, "0.38"},
        {-0.125, 2, "-0.12"},
        {0.995, 2, "0.99"},              // really 0.99499999...
        {9.999, 2, "10.00"},             // carry into a new integer digit
        {-0.001, 2, "-0.00"},            // keeps the sign
        {1e20, 2, "100000000000000000000.00"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {1.0 / 3.0, 5, "0.33333"},
        {7.0, -1, "7"},
        {0.1, 20, "0.10000000000000000555"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format::Fixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
    }
    EXPECT_EQ(Format::F2(19.999), "20.00");
}

TEST(FormatTest, FixedNonFiniteUseDotNetWords) {
    EXPECT_EQ(Format::F2(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(Format::F2(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(Format::F2(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(FormatTest, FixedPadsPastTheLastExactDigit) {
    // The smallest double is 2^-1074, so no double has a nonzero digit past the 1074th decimal;
    // 1100 places asks for more than can exist, and the rest must be zeros.
    const std::string text = Format::Fixed(0.5, 1100);
    // The 2 counts the leading "0" and the dot.
    ASSERT_EQ(text.size(), 2u + 1100u);
    EXPECT_EQ(text.substr(0, 3), "0.5");
    EXPECT_EQ(text.find_first_not_of('0', 3), std::string::npos);
}

// The digit count leaves out the minus sign, so -5 with 2 digits is three characters long. It is a
// minimum: longer numbers are never cut. INT_MIN is listed because its positive counterpart does
// not fit in an int.
TEST(FormatTest, ZeroPaddedKeepsTheSignInFront) {
    const struct {
        int value;
        int digits;
        const char* text;
    } cases[] = {
        {7, 2, "07"},     {12, 2, "12"},   {123, 2, "123"},   {0, 2, "00"},
        {-5, 2, "-05"},   {-123, 2, "-123"}, {42, 5, "00042"}, {-42, 0, "-42"},
        {INT_MIN, 2, "-2147483648"},     {INT_MAX, 12, "002147483647"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format::ZeroPadded(c.value, c.digits), c.text) << c.value << " with " << c.digits;
    }
    EXPECT_EQ(Format::D2(9), "09");
}

TEST(FormatTest, GeneralPrintsShortestDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {4.5f, "4.5"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {-2.25f, "-2.25"},
        {0.7071068f, "0.7071068"},
        {std::sqrt(0.5f), "0.70710677"},     // needs 8 digits to read back
        {0.1f, "0.1"},
        {0.1f + 0.2f, "0.3"},
        {100000.0f, "100000"},
        {123456789.0f, "123456790"},         // the float is 123456792
        {1e14f, "100000000000000"},
        {1e15f, "1E+15"},
        {1.5e20f, "1.5E+20"},
        {0.0001f, "0.0001"},
        {0.000123f, "0.000123"},
        {1e-5f, "1E-05"},
        {-1.25e-7f, "-1.25E-07"},
        {FLT_MAX, "3.4028235E+38"},
        {FLT_MIN, "1.1754944E-38"},
        {FLT_TRUE_MIN, "1E-45"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format::General(c.value), c.text) << "expected " << c.text;
    }
}

// Every float, whatever its bits (subnormals included), must read back exactly.
TEST(FormatTest, GeneralReadsBackToTheSameFloat) {
    // The fixed seed gives the same floats on every run, so a failure can be repeated.
    std::mt19937 bits(7);
    for (int i = 0; i < 20000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        // Patterns with all exponent bits set are infinities or NaNs; a NaN's payload is not in
        // its text, so its bits could not be compared.
        if (!std::isfinite(value)) continue;
        const std::string text = Format::General(value);
        const std::optional<float> back = Format::ParseFloat(text);
        ASSERT_TRUE(back.has_value()) << text;
        // Comparing bits tells -0 from 0, which == would treat as equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(value)) << text;
    }
}

TEST(FormatTest, ParseAcceptsTheFormsWePrint) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"4.5", 4.5f},       {"-2.25", -2.25f},     {"0", 0.0f},         {"3.40", 3.4f},
        {"1E-05", 1e-5f},    {"1.5E+20", 1.5e20f},  {"1e5", 1e5f},       {"2.5e-3", 0.0025f},
        {"0.70710677", std::sqrt(0.5f)},            {"1E-45", FLT_TRUE_MIN},
    };
    for (const auto& c : cases) {
        const std::optional<float> parsed = Format::ParseFloat(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.value) << c.text;
    }
    // -0 == 0 holds, so only the sign bit shows that the minus survived.
    EXPECT_TRUE(std::signbit(Format::ParseFloat("-0").value()));
    EXPECT_TRUE(std::isnan(Format::ParseFloat("NaN").value()));
    EXPECT_EQ(Format::ParseFloat("-Infinity"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Format::ParseDouble("2.675"), 2.675);
    // 1e40 is beyond FLT_MAX, about 3.4e38, but fits a double; ParseFloat must refuse the same
    // text.
    EXPECT_EQ(Format::ParseDouble("1e40"), 1e40);
    EXPECT_EQ(Format::ParseDouble("Infinity"), std::numeric_limits<double>::infinity());
}

TEST(FormatTest, ParseRejectsAnythingElse) {
    // The whole text has to be a number: spaces, a leading plus, hex and trailing characters all
    // fail, and the words for NaN and infinity must match in case. Numbers outside the float's
    // range fail too, both 1e40 and 1e-50, which is nearer to 0 than to the smallest float.
    const char* const rejected[] = {
        "",     "-",    ".",     "abc",  "1.5x", " 1",   "1 ",   "1,5",  "--1",
        "+1",   "1e",   "1E+",   "e5",   "0x10", "inf",  "nan",  "-nan", "infinity",
        "NAN",  "1e40", "1e-50", "1..2", "1.2.3",
    };
    for (const char* text : rejected) {
        EXPECT_FALSE(Format::ParseFloat(text).has_value()) << '"' << text << '"';
    }
    EXPECT_FALSE(Format::ParseDouble("1e400").has_value());
    EXPECT_FALSE(Format::ParseDouble("12abc").has_value());
    EXPECT_FALSE(Format::ParseDouble("").has_value());
}

// A comma-decimal C locale must not leak into texts or parsing. Skipped when
// the machine has no such locale.
class CommaLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called with null, setlocale only reports the current locale. The name is copied because
        // a later setlocale call may overwrite the buffer it points to.
        saved_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            // Stops at the first locale that is installed and leaves it active for the test body.
            if (std::setlocale(LC_ALL, name)) return;
        }
        GTEST_SKIP() << "no comma-decimal locale installed";
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow. This
    // also runs after a skip.
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_F(CommaLocaleTest, TextsKeepTheDot) {
    // Makes sure the comma is really in force; otherwise the checks below would pass without
    // proving anything.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    EXPECT_EQ(Format::F2(3.4), "3.40");
    EXPECT_EQ(Format::General(-2.25f), "-2.25");
    EXPECT_EQ(Format::ParseFloat("4.5"), 4.5f);
    EXPECT_FALSE(Format::ParseFloat("4,5").has_value());
}

struct CentsCase {
    double value;
    double cents;
};

// The expected cents are compared with ==, so the result must be the very double that the
// two-decimal literal gives. Multiplying by 100 first would create ties that the value does not
// have.
TEST(FormatTest, RoundToCentsTiesGoToEvenOnTheExactValue) {
    const CentsCase cases[] = {
        {0.125, 0.12},       // exact tie, even neighbour
        {0.375, 0.38},
        {-0.125, -0.12},
        {0.135, 0.14},       // 0.13500000...01 is above the tie
        {0.005, 0.01},       // 0.005000...01: x * 100 rounds to a false 0.5
        {1.005, 1.0},        // 1.00499999...
        {2.675, 2.67},       // 2.67499999...: x * 100 rounds to a false 267.5
        {1.115, 1.11},       // 1.11499999...: x * 100 rounds to a false 111.5
        {-2.675, -2.67},
        {3.40f, 3.4},        // 3.400000095... from a float
        {0.005f, 0.0},       // 0.004999999888... from a float
        {2.675f, 2.67},      // 2.674999952... from a float
        {0.1f * 3, 0.3},
        {19.99f * 3, 59.97},
        {12.345678, 12.35},
        {123456789.125, 123456789.12},
        {1e300, 1e300},      // x * 100 would overflow
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format::RoundToCents(c.value), c.cents) << Format::Fixed(c.value, 20);
    }
    // NaN is not equal to itself, so EXPECT_EQ cannot be used here.
    EXPECT_TRUE(std::isnan(Format::RoundToCents(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(Format::RoundToCents(-std::numeric_limits<double>::infinity()),
              -std::numeric_limits<double>::infinity());
}

TEST(FormatTest, RoundToCentsFloatNarrowsTheRoundedDouble) {
    const struct {
        float value;
        float cents;
    } cases[] = {
        {3.40f, 3.4f},  {0.125f, 0.12f}, {0.375f, 0.38f}, {2.675f, 2.67f}, {1.005f, 1.0f},
        {0.145f, 0.14f}, {-0.125f, -0.12f}, {0.1f * 3, 0.3f}, {19.99f * 3, 59.97f},
        {1234.5678f, 1234.57f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format::RoundToCentsF(c.value), c.cents) << Format::Fixed(c.value, 20);
    }
}

}  // namespace
}  // namespace engine
