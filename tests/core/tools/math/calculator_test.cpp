#include "core/tools/math/calculator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace math = quarnel::core::tools::math;
using math::CalculatorKey;

// Presses the keys named by characters ("2+3=="), with "q" for sqrt, "n" for +/-, "i" for
// 1/x, "b" Backspace, "e" CE, "c" C; returns the display after each key and counts beeps.
struct Run {
    std::vector<std::string> displays;
    int beeps = 0;
};
Run press(math::Calculator& calculator, const std::string& keys) {
    Run run;
    for (const char k : keys) {
        std::optional<CalculatorKey> key;
        switch (k) {
            case 'q': key = CalculatorKey::Sqrt; break;
            case 'n': key = CalculatorKey::Negate; break;
            case 'i': key = CalculatorKey::Reciprocal; break;
            case 'b': key = CalculatorKey::Backspace; break;
            case 'e': key = CalculatorKey::ClearEntry; break;
            case 'c': key = CalculatorKey::Clear; break;
            default: key = math::calculatorKeyFor(k);
        }
        if (!key) ADD_FAILURE() << "no key for " << k;
        if (!calculator.press(*key)) ++run.beeps;
        run.displays.push_back(calculator.display());
    }
    return run;
}

TEST(Calculator, KeySequencesShowTheExpectedDisplay) {
    // clang-format off
    const struct { const char* keys; const char* display; int beeps; } cases[] = {
        {"",          "0.",        0},
        {"8/0=",      "ERROR",     0},
        {"8/0=5",     "5.",        0},   // the next digit starts a fresh entry
        {"8/0=2=",    "2.",        0},   // and the failed division is not repeated
        {"2+3=",      "5.",        0},
        {"2+3==",     "8.",        0},   // "=" again repeats "+ 3"
        {"2+3===",    "11.",       0},
        {"9-4==",     "1.",        0},
        {"6x7=",      "42.",       0},
        {"2+3+4=",    "9.",        0},   // a second operator completes the pending one
        {"2+3x4=",    "20.",       0},
        {"2+=",       "4.",        0},   // the shown value is the operand
        {"1/4=",      ".25",       0},   // 0.25 shows without its leading zero
        {"..",        "0.",        1},   // a second point beeps and is dropped
        {".5.",       ".5",        1},
        {"1.5",       "1.5",       0},
        {"9q",        "3.",        0},
        {"9nq",       "ERROR",     0},   // root of a negative entry
        {"4i",        ".25",       0},
        {"0i",        "ERROR",     0},
        {"p",         "3.141592654", 0},
        {"p5",        "5.",        0},   // a digit after pi starts a new entry
        {"12n",       "-12.",      0},
        {"123b",      "12.",       0},
        {"12+34b=",   "15.",       0},   // Backspace edits the entry, not the sum
        {"12+34e5=",  "17.",       0},   // CE drops the entry only
        {"12+34c",    "0.",        0},
        {"12+34c5=",  "5.",        0},   // C forgets the pending operation too
        {"2+4q=",     "4.",        0},   // sqrt acts on the entry, the sum goes on
        {"007",       "7.",        0},
    };
    // clang-format on
    for (const auto& c : cases) {
        math::Calculator calculator;
        const auto run = press(calculator, c.keys);
        EXPECT_EQ(run.displays.empty() ? calculator.display() : run.displays.back(), c.display)
            << c.keys;
        EXPECT_EQ(run.beeps, c.beeps) << c.keys;
    }
}

TEST(Calculator, TypedEntryIsTakenAndLimited) {
    math::Calculator calculator;
    calculator.setTypedEntry("2.5");
    press(calculator, "x4=");
    EXPECT_EQ(calculator.display(), "10.");
    calculator.setTypedEntry(std::string(150, '1'));
    EXPECT_EQ(calculator.entry().size(), math::maximumTypedEntry);
}

TEST(Calculator, OverflowShowsErrorNotInfinity) {
    math::Calculator calculator;
    calculator.setTypedEntry("1E300");
    press(calculator, "x=");  // 1e300 · 1e300
    EXPECT_EQ(calculator.display(), "ERROR");
}

TEST(Calculator, KeyboardCharactersMapToKeys) {
    // clang-format off
    const struct { char c; std::optional<CalculatorKey> key; } cases[] = {
        {'7', CalculatorKey::Digit7}, {'*', CalculatorKey::Times}, {'x', CalculatorKey::Times},
        {'X', CalculatorKey::Times}, {'s', CalculatorKey::Sqrt}, {'P', CalculatorKey::Pi},
        {'r', CalculatorKey::Reciprocal}, {'=', CalculatorKey::Equals}, {'/', CalculatorKey::Divide},
        {'q', std::nullopt}, {' ', std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(math::calculatorKeyFor(c.c), c.key) << c.c;
}

}  // namespace
