/*
 * Checks how evaluateForm guards the RF calculator forms. Each input must be 0 or within its size
 * range, and a refusal names the field by its index. A result that cannot be shown becomes a
 * message with field −1. In every refused case the value list is empty.
 */
#include "core/tools/rf/calculator_form.h"

#include <gtest/gtest.h>

#include "core/tools/rf/coil_inductance.h"
#include "core/tools/rf/lc_match.h"

namespace quarnel::core::tools::rf {
namespace {

// The toroid's inputs: d1, d2, N, length, ur.
FormResult toroid(const std::vector<std::string>& texts) {
    // Looks up the form by its key in coilForms() and evaluates the texts in input order.
    return evaluateForm(*findForm(coilForms(), "toroid"), texts);
}

TEST(CalculatorForm, InputsOutsideTheirSizesAreRefusedNamingTheField) {
    // clang-format off
    const struct { std::vector<std::string> texts; FormMessage message; } cases[] = {
        {{"1e300", "3", "1", "6", "1000"},
         {"d1 (outer diameter): \"1e300\" is out of range. Type 0 or a value between 1E-12 and "
          "1E+12 in size.", 0}},
        {{"6", "3", "1", "-1e-13", "1000"},
         {"length (core height): \"-1e-13\" is out of range. Type 0 or a value between 1E-12 and "
          "1E+12 in size.", 3}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto r = toroid(c.texts);
        // Only the first bad field is reported, with index 0 for d1 and 3 for length.
        EXPECT_EQ(r.messages, std::vector<FormMessage>{c.message});
        EXPECT_TRUE(r.values.empty());
    }
    // The edges of the range and 0 are numbers the form's own checks then judge.
    EXPECT_TRUE(toroid({"1e12", "1e-12", "1", "6", "1000"}).computed());
    // A turn count of 0 passes the range check but is refused by the toroid's own rule, which
    // names field 2.
    EXPECT_EQ(toroid({"6", "3", "0", "6", "1000"}).messages,
              (std::vector<FormMessage>{{"N (number of turns) must be above 0.", 2}}));
}

// Every input is within range, yet L overflows single precision, so the message names field −1
// instead of an input.
TEST(CalculatorForm, AResultTheFieldCannotShowIsAMessage) {
    // 0.2·ur·N²·length·ln(d1/d2) is far beyond single precision.
    const auto r = toroid({"1e12", "1e-12", "1e12", "1e12", "1e12"});
    EXPECT_EQ(r.messages,
              (std::vector<FormMessage>{
                  {"L (L (nh) =) is out of range for these inputs: check the input values.", -1}}));
    EXPECT_TRUE(r.values.empty());
}

TEST(CalculatorForm, TheMatchRefusesAFrequencyOf1EMinus300) {
    // The match form's inputs are two impedances and the frequency, which is field 2.
    const auto r = evaluateForm(lcMatchForm(), {"50", "300", "1e-300"});
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].field, 2);
    EXPECT_NE(r.messages[0].text.find("\"1e-300\" is out of range"), std::string::npos);
}

}  // namespace
}  // namespace quarnel::core::tools::rf
