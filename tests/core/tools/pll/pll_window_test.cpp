#include "core/tools/pll/pll_window.h"

#include <gtest/gtest.h>

#include "core/common/engineering_number.h"
#include "support/print_fields.h"

namespace quarnel::core::tools::pll {
namespace {

using quarnel::test::PrintTo;

struct FieldCase {
    const char* field;  // the override name
    const char* text;
    std::string message;  // empty: the fields are usable
};

class PllFieldChecks : public testing::TestWithParam<FieldCase> {};

// Every view of the loop refuses what its fields cannot compute, with the same message: the
// figures, the synthesis, the plot menu and the settling estimate.
TEST_P(PllFieldChecks, RefuseOutOfRangeFieldsNamingThem) {
    const auto& c = GetParam();
    PllFields fields;
    *fieldByName(fields, c.field) = c.text;
    const auto problem = pllFieldProblem(fields);
    if (c.message.empty()) {
        EXPECT_FALSE(problem) << *problem;
        EXPECT_FALSE(pllDisplay(fields).fieldProblem);
        return;
    }
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, c.message);
    EXPECT_EQ(pllDisplay(fields).fieldProblem, problem);
    EXPECT_EQ(continuePlotMenu(fields, {}).failure, problem);
    EXPECT_EQ(settlingDisplay(fields, 10, 0.002).failure, problem);
    PllFields synthesized = fields;
    EXPECT_EQ(applySynthesis(synthesized, SynthesisField::NaturalFrequency).message, problem);
    EXPECT_EQ(synthesized.r1, fields.r1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Fields, PllFieldChecks, testing::Values(
    FieldCase{"kd", "2", ""},
    FieldCase{"c1", "470p", ""},                   // a multiplier, as every field takes
    FieldCase{"r3", "", ""},                        // an empty field is 0
    FieldCase{"kd", "1e300", "Kd: \"1e300\" is out of range. Type 0 or a value between 1E-15 and 1E+12."},
    FieldCase{"c2", "1e-20", "C2: \"1e-20\" is out of range. Type 0 or a value between 1E-15 and 1E+12."},
    FieldCase{"r1", "-1", "R1: \"-1\" is negative. Type 0 or a positive value."},
    FieldCase{"kvco", "1e", refusedNumberMessage("Kvco", "1e")},
    FieldCase{"fn", "abc", refusedNumberMessage("Loop Natural Frequency", "abc")}));
// clang-format on

TEST(PllPlotMenu, TimeWindowAboveItsLimitIsRefused) {
    PllFields fields;
    PlotMenuRequest request;
    request.option = 4;  // a time response of Vo/Vr
    request.time = 1e300;
    const auto refused = continuePlotMenu(fields, request);
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(*refused.failure, "Time in Seconds must be 1E+06 or less");
    request.time = longestPllTime;
    EXPECT_FALSE(continuePlotMenu(fields, request).failure);
}

}  // namespace
}  // namespace quarnel::core::tools::pll
