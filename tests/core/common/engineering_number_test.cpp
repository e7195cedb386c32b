/*
 * Checks that parseEngineeringNumber sorts text into a number, empty text or a refusal, each with
 * a value, that readEngineeringNumber succeeds and writes its value only for a number, and that
 * refusedNumberMessage words a refusal. One table drives the first two: blanks anywhere are
 * skipped, D works as an exponent letter, and multipliers ignore case except m (milli) against M
 * (mega). Refusals keep the leading number, so "1e307G" keeps 1e307 because multiplying by G
 * overflows, while "1e999" keeps 0.
 */
#include "core/common/engineering_number.h"

#include <gtest/gtest.h>

namespace quarnel::core {
namespace {

using Form = EngineeringNumber::Form;

struct TextCase {
    const char* text;
    Form form;
    double value;  // for refused texts: the leading number a hidden field keeps
};

// clang-format off
const TextCase textCases[] = {
    // Plain numbers read exactly as before.
    {"1000",        Form::Number,  1000},
    {" 1 000 ",     Form::Number,  1000},
    {".5",          Form::Number,  0.5},
    {"-2.5E-3",     Form::Number,  -2.5e-3},
    {"+4",          Form::Number,  4},
    {"2D3",         Form::Number,  2000},
    {"",            Form::Empty,   0},
    {"   ",         Form::Empty,   0},
    // Multipliers.
    {"1k",          Form::Number,  1e3},
    {"1K",          Form::Number,  1e3},
    {"4.7n",        Form::Number,  4.7e-9},
    {"4.7 N",       Form::Number,  4.7e-9},
    {"10p",         Form::Number,  10e-12},
    {"2.2u",        Form::Number,  2.2e-6},
    {"2.2\xC2\xB5", Form::Number,  2.2e-6},   // micro sign
    {"2.2\xCE\xBC", Form::Number,  2.2e-6},   // Greek mu
    {"3m",          Form::Number,  3e-3},     // m is milli ...
    {"3M",          Form::Number,  3e6},      // ... and M is mega
    {"2.2Meg",      Form::Number,  2.2e6},
    {"2.2meg",      Form::Number,  2.2e6},
    {"2.2MEG",      Form::Number,  2.2e6},
    {"1.5G",        Form::Number,  1.5e9},
    {"-1.5k",       Form::Number,  -1500},
    {"1e3k",        Form::Number,  1e6},
    // Anything else is refused; the leading number stays what a hidden field held before.
    {"1x",          Form::Refused, 1},
    {"1kHz",        Form::Refused, 1},
    {"1kk",         Form::Refused, 1},
    {"1mil",        Form::Refused, 1},
    {"1e",          Form::Refused, 1},
    {"1T",          Form::Refused, 1},
    {"k1",          Form::Refused, 0},
    {"abc",         Form::Refused, 0},
    {"inf",         Form::Refused, 0},
    {"nan",         Form::Refused, 0},
    {".",           Form::Refused, 0},
    {"-",           Form::Refused, 0},
    {"1e999",       Form::Refused, 0},        // overflows: no finite value
    {"1e307G",      Form::Refused, 1e307},
    {"1.2.3",       Form::Refused, 1.2},
};
// clang-format on

TEST(EngineeringNumber, ReadsNumbersWithMultipliersAndRefusesOtherText) {
    for (const auto& c : textCases) {
        const auto number = parseEngineeringNumber(c.text);
        EXPECT_EQ(number.form, c.form) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(number.value, c.value) << '"' << c.text << '"';
        // Starting at -1 shows that an accepted number was really written to read.
        double read = -1;
        EXPECT_EQ(readEngineeringNumber(c.text, read), c.form == Form::Number) << c.text;
        if (c.form == Form::Number) {
            EXPECT_DOUBLE_EQ(read, c.value) << c.text;
        }
    }
}

// The field name comes first, then the refused text in quotes, then the same hint for every field.
TEST(EngineeringNumber, RefusalNamesTheFieldAndTheText) {
    EXPECT_EQ(refusedNumberMessage("F1", "1x"),
              "F1: \"1x\" is not a number. Type a number with an optional multiplier p, n, u, "
              "m, k, M (or Meg) or G, such as 4.7k or 2.2Meg.");
}

}  // namespace
}  // namespace quarnel::core
