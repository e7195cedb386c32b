/*
 * Tests how numbers are written and read back as text. numberText writes up to 15 significant
 * digits and singleText up to 7, with a blank before non-negative numbers, no zero before the
 * point, and an E form past those digits or for small numbers. printedNumber and fieldText derive
 * from numberText, numericValue reads the leading number of any text, and decimalText rounds to a
 * fixed count of decimals.
 */
#include "core/common/number_text.h"

#include <gtest/gtest.h>

namespace quarnel::core {
namespace {

// The rows show where each form changes. In double form 999999999999999 (15 digits) stays plain
// and 1e15 becomes " 1E+15". In single form 9999999 stays plain and 10000000 becomes " 1E+07".
// Small values switch too: .0001 stays plain and 1e-05 does not. 1e-100 is written as " 0" in
// single form.
struct FormCase {
    double value;
    const char* number;  // double precision, as written to files and windows
    const char* single;  // single precision
};

// clang-format off
const FormCase formCases[] = {
    {0.0,              " 0",                     " 0"},
    {0.5,              " .5",                    " .5"},
    {-0.5,             "-.5",                    "-.5"},
    {100000000.0,      " 100000000",             " 1E+08"},
    {1e-05,            " 1E-05",                 " 1E-05"},
    {0.0001,           " .0001",                 " .0001"},
    {1.0 / 3.0,        " .333333333333333",      " .3333333"},
    {2.0 / 3.0,        " .666666666666667",      " .6666667"},
    {1e15,             " 1E+15",                 " 1E+15"},
    {123456789012345., " 123456789012345",       " 1.234568E+14"},
    {1234567890123456.,  " 1.23456789012346E+15", " 1.234568E+15"},
    {6.283185308,      " 6.283185308",           " 6.283185"},
    {-1.5e-12,         "-1.5E-12",               "-1.5E-12"},
    {1234567.0,        " 1234567",               " 1234567"},
    {12345678.0,       " 12345678",              " 1.234568E+07"},
    {-2.5,             "-2.5",                   "-2.5"},
    {1e-100,           " 1E-100",                " 0"},
    {9.9999999999999999e14, " 1E+15",            " 1E+15"},
    {999999999999999., " 999999999999999",       " 1E+15"},
    {549755813888.,    " 549755813888",          " 5.497558E+11"},
    {-40.0,            "-40",                    "-40"},
    {9999999.0,        " 9999999",               " 9999999"},
    {10000000.0,       " 10000000",              " 1E+07"},
};
// clang-format on

void PrintTo(const FormCase& c, std::ostream* os) { *os << "\"" << c.number << "\""; }

class NumberForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(NumberForm, WritesDoubleAndSingleForms) {
    const auto& c = GetParam();
    EXPECT_EQ(numberText(c.value), c.number);
    EXPECT_EQ(singleText(c.value), c.single);
    // The printed form adds one blank, the field form drops the leading blank.
    EXPECT_EQ(printedNumber(c.value), std::string(c.number) + " ");
    // Only a leading blank is dropped; a minus sign stays, so "-2.5" is unchanged.
    const std::string number(c.number);
    EXPECT_EQ(fieldText(c.value), number[0] == ' ' ? number.substr(1) : number);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberForm, ::testing::ValuesIn(formCases));

// With 15 significant digits written, reading back must come within 1e-14 of the value relative to
// its size.
TEST(NumberForm, EveryWrittenNumberReadsBackToItsRoundedValue) {
    for (double v : {0.1, 1.0 / 7.0, 6.02e23, -4.4e-9, 299792458.0, 1e-4, 9.87654321e-5}) {
        const double back = numericValue(numberText(v));
        EXPECT_NEAR(back, v, std::abs(v) * 1e-14) << numberText(v);
    }
}

// numericValue skips blanks anywhere (" 1 2 3 " is 123, "- 7" is -7) and stops at the first
// character that cannot continue a number ("+4.25kHz" is 4.25, "1e" is 1). Text with no number,
// infinities and overflowing values all give 0.
struct ValueCase {
    const char* text;
    double value;
};

// clang-format off
const ValueCase valueCases[] = {
    {"",           0.0},
    {"   ",        0.0},
    {"abc",        0.0},
    {"inf",        0.0},
    {"12abc",      12.0},
    {" 1 2 3 ",    123.0},
    {"-.5",        -0.5},
    {".5E+2",      50.0},
    {"1.5E-3",     0.0015},
    {"2d3",        2000.0},
    {"1e",         1.0},
    {"- 7",        -7.0},
    {"+4.25kHz",   4.25},
    {"1E-05",      1e-05},
    {" 100000000", 100000000.0},
    {".",          0.0},
    {"-",          0.0},
    {"1e999",      0.0},
};
// clang-format on

void PrintTo(const ValueCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class NumericValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(NumericValue, ReadsTheLeadingNumber) {
    EXPECT_DOUBLE_EQ(numericValue(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, NumericValue, ::testing::ValuesIn(valueCases));

// The result has no leading blank, unlike numberText, and a value that rounds to zero is written
// as plain "0".
TEST(DecimalText, RoundsToTheDecimalsAndDropsWhatAddsNothing) {
    // clang-format off
    const struct { double value; int decimals; const char* text; } cases[] = {
        {76.15773105863909, 2, "76.16"},   // the solenoid's turns count
        {76.0,              2, "76"},      // no bare trailing point
        {76.1,              2, "76.1"},
        {0.5,               2, ".5"},      // no zero before the point, as every number here
        {0.004,             2, "0"},       // rounds away to nothing: not "-0" nor "."
        {-0.004,            2, "0"},
        {-2.346,            2, "-2.35"},   // a minus sign, no blank
        {1234567.891,       2, "1234567.89"},  // no thousands separator
        {2.5,               0, "3"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(decimalText(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
}  // namespace quarnel::core
