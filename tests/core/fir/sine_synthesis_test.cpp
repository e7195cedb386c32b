/*
 * Tests how a sine frequency is turned into a design. sineParameters reads the text of a frequency
 * field and gives band edges f1, f2 and a sampling rate fs. The table below checks that rule case
 * by case. The second test then loads those values into a SpecModel with loadSineParameters and
 * runs the whole design in a work folder: the continue step, approximation, then results.
 */
#include "core/fir/sine_synthesis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/app/continue_design.h"
#include "core/app/design_run.h"
#include "core/app/sine_window.h"
#include "core/app/spec_model.h"
#include "core/fir/work_folder_fixture.h"
#include "core/results/analogpz.h"
#include "support/print_fields.h"

namespace quarnel::core::fir {
namespace {

using quarnel::test::PrintTo;

struct SineCase {
    std::string text;  // the frequency field
    double f1, f2, fs;
};

class SineParameterRule : public ::testing::TestWithParam<SineCase> {};

// From the cases, the edges lie f/5000 either side of f (1000 gives 999.8 and 1000.2). fs is the
// largest tested rate not above 50 f: 1500 gives 75000, which falls to 50000. Text that is not a
// number gives edges 0 and fs 50.
TEST_P(SineParameterRule, EdgesAndTheLargestRateNotAbove50F) {
    const auto& c = GetParam();
    const auto p = sineParameters(c.text);
    EXPECT_DOUBLE_EQ(p.f1, c.f1) << c.text;
    EXPECT_DOUBLE_EQ(p.f2, c.f2) << c.text;
    EXPECT_EQ(p.fs, c.fs) << c.text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Frequencies, SineParameterRule, ::testing::Values(
    SineCase{"1000", 999.8, 1000.2, 50000},
    SineCase{"1500", 1500 - 0.3, 1500 + 0.3, 50000},   // 75000 lies between two rates
    SineCase{"100000", 99980, 100020, 1000000},
    SineCase{"20000", 19996, 20004, 1000000},          // 50 f = 1000000 exactly
    SineCase{"19999", 19999 - 19999 / 5000.0, 19999 + 19999 / 5000.0, 500000},
    SineCase{"1", 0.9998, 1.0002, 50},
    SineCase{"1.9", 1.9 - 1.9 / 5000, 1.9 + 1.9 / 5000, 50},   // below the lowest rate
    SineCase{"2k", 1999.6, 2000.4, 100000},            // a multiplier, as every field takes
    SineCase{"abc", 0, 0, 50},                          // not a number: 0
    SineCase{"", 0, 0, 50},
    SineCase{"1e999", 0, 0, 50},
    SineCase{"1e", 0, 0, 50},                           // not 1: an exponent without digits
    SineCase{"1000x", 0, 0, 50}));
// clang-format on

using SineToMainWindow = testing::WorkFolderTest;

TEST_F(SineToMainWindow, LoadsADigitalButterworthBandpassThatExportsAnOscillator) {
    // Whatever the main window showed before, the loaded choices make the IIR path.
    app::SpecModel model;
    // Every choice set here differs from what the load sets, so each check below shows the load
    // overriding it.
    model.selectKind(Kind::Active);
    model.selectFamily(Family::Elliptic);
    model.selectBand(Band::Highpass);
    model.selectKind(Kind::Digital);
    model.selectFirMethod(FirMethod::Window);
    model.setHilbert(true);
    app::loadSineParameters(model, sineParameters("1000"));

    // Field 0 holds 1, fields 1 and 2 the edges 1000 ∓ 0.2, and field 5 the rate 50000.
    EXPECT_EQ(model.text(0), "1");
    EXPECT_EQ(model.text(1), "999.8");
    EXPECT_EQ(model.text(2), "1000.2");
    EXPECT_EQ(model.text(5), "50000");
    EXPECT_EQ(model.kind(), Kind::Digital);
    EXPECT_EQ(model.firMethod(), FirMethod::IirBilinear);
    EXPECT_EQ(model.family(), Family::Butterworth);
    EXPECT_EQ(model.band(), Band::Bandpass);

    const auto f = folder();
    app::DesignRun run;
    // The plan must carry no messages and exactly two steps, approximation then results. The test
    // expects approximate to return false.
    run.start = app::pressContinue(model, f);
    ASSERT_TRUE(run.start.messages.empty());
    ASSERT_EQ(run.start.plan.steps.size(), 2u);
    EXPECT_EQ(run.start.plan.steps[0].kind, app::StepKind::Approximation);
    EXPECT_EQ(run.start.plan.steps[1].kind, app::StepKind::Results);
    ASSERT_FALSE(run.approximate(f));
    const auto results = results::runResults(f, run.resultsInput());
    const auto& dsp = results.dspLines;
    // Both lines are matched whole against the DSP listing, spacing included.
    EXPECT_NE(std::find(dsp.begin(), dsp.end(), "FILTERTYPE    EQU     3"), dsp.end());
    EXPECT_NE(std::find(dsp.begin(), dsp.end(), "ntaps    equ     $1"), dsp.end());
}

}  // namespace
}  // namespace quarnel::core::fir
