/*
 * Runs the passive ladder driver on one order-3 Butterworth bandpass design, made by the
 * approximation step in a temporary work folder. Each test passes runPassiveDesign a list of
 * (section, factor) transforms. It then checks the failure text, kforward (the product of the
 * factors that were applied), the report and the DEFAULT.NET the run writes. Transforms are
 * applied in list order, and a refused one ends the run. A separate test shows that reading the
 * ladder input fails in an empty folder.
 */
#include "core/app/passive_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/design/approximation.h"
#include "core/synthesis/netlist.h"
#include "core/synthesis/passive/ladder_fixture.h"
#include "core/workfiles/spec_files.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

namespace {

using quarnel::test::PrintTo;

using quarnel::core::Band;
using quarnel::core::Family;
using quarnel::core::app::runPassiveDesign;
using quarnel::core::synthesis::defaultNetLines;
using quarnel::core::synthesis::passive::LadderInput;
using quarnel::core::synthesis::passive::readLadderInput;
using quarnel::core::workfiles::PassiveHandoff;
using quarnel::core::workfiles::WorkFolder;

// Order-3 Butterworth bandpass between 50 ohms, first component series: sections 1 and 3 are
// series resonators, section 2 a shunt resonator.
class PassiveDriver : public ::testing::Test {
  protected:
    PassiveDriver() {
        // Every test starts from this design, so all transform cases refer to the same three
        // sections.
        const quarnel::test::PassiveCase c{Family::Butterworth, Band::Bandpass, 3, 50, 50, 1};
        const auto outcome =
            quarnel::core::design::runApproximation(folder_, quarnel::test::analogRequest(c));
        EXPECT_FALSE(outcome.failure);
        EXPECT_TRUE(outcome.passive);
        // If the approximation gave no passive hand-over, the expectation above fails but the
        // constructor goes on. The input is then built from an empty PassiveHandoff.
        input_ = {outcome.design, outcome.passive.value_or(PassiveHandoff{})};
    }
    // temp_ is declared before folder_, so it is constructed first and folder_ can take its path.
    // Swapping the two members would read the path of an object not yet built.
    TempFolder temp_;
    WorkFolder folder_{temp_.path()};
    LadderInput input_;
};

TEST_F(PassiveDriver, AppliesTheTransformsInOrderAndLeavesTheNetlist) {
    // Both factors are accepted: 0.5 on section 1 and 4 on section 3. kforward is their product,
    // 0.5 × 4 = 2.
    const auto run = runPassiveDesign(folder_, input_, {}, {{1, 0.5}, {3, 4}});
    EXPECT_FALSE(run.failure);
    EXPECT_EQ(run.caption, "Passive");
    EXPECT_DOUBLE_EQ(run.kforward, 2);
    EXPECT_FALSE(run.message);
    ASSERT_FALSE(run.report.empty());
    // The report's first line has INPUT and its last has OUTPUT, both starting at index 21.
    EXPECT_EQ(run.report.front().find("INPUT"), 21u);
    EXPECT_EQ(run.report.back().find("OUTPUT"), 21u);
    // The run itself writes DEFAULT.NET into the work folder; the test only reads it back.
    const auto lines = folder_.readLines("DEFAULT.NET");
    ASSERT_TRUE(lines);
    // The file must equal the lines built from the run's final circuit, so the netlist reflects
    // the transformed ladder.
    EXPECT_EQ(defaultNetLines(run.circuit), *lines);
    EXPECT_EQ(lines->front(), "; PASSIVE BUTTERWORTHBANDPASS ");
}

// A refused transform ends the run with the window's text; what was implemented stays.
struct Refusal {
    std::vector<std::pair<int, double>> transforms;
    const char* failure;
    double kforward;
};

class PassiveDriverRefusal : public PassiveDriver, public ::testing::WithParamInterface<Refusal> {};

// Each case checks the failure text and kforward after the stop. 0.5 on the shunt section 2 is
// refused at once, so kforward stays 1. 0.5 on section 1 then 2 on section 4 keeps the first, so
// kforward is 0.5. Section 41 gets the same refusal. A zero or negative factor gives "Error in K
// value" and leaves kforward at 1.
TEST_P(PassiveDriverRefusal, StopsWithTheWindowsText) {
    const auto run = runPassiveDesign(folder_, input_, {}, GetParam().transforms);
    EXPECT_EQ(run.failure, std::string(GetParam().failure));
    EXPECT_DOUBLE_EQ(run.kforward, GetParam().kforward);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, PassiveDriverRefusal, ::testing::Values(
    Refusal{{{2, 0.5}}, "Section 2. No transforms are available for this section.", 1},
    Refusal{{{1, 0.5}, {4, 2}}, "Section 4. No transforms are available for this section.", 0.5},
    Refusal{{{41, 2}}, "Section 41. No transforms are available for this section.", 1},
    Refusal{{{1, -1}}, "Error in K value", 1},
    Refusal{{{1, 0}}, "Error in K value", 1}));
// clang-format on

TEST_F(PassiveDriver, FactorOneDoesNothingAndNamingASectionAgainReverses) {
    // A factor of 1 is accepted and leaves kforward at 1.
    EXPECT_DOUBLE_EQ(runPassiveDesign(folder_, input_, {}, {{1, 1}}).kforward, 1);
    const auto plain = runPassiveDesign(folder_, input_, {}, {});
    // Naming section 3 a second time with 0.5 undoes the first transform. Circuit and report then
    // equal those of a run with no transforms.
    const auto twice = runPassiveDesign(folder_, input_, {}, {{3, 0.5}, {3, 0.5}});
    EXPECT_FALSE(twice.failure);
    EXPECT_EQ(twice.circuit, plain.circuit);
    EXPECT_EQ(twice.report, plain.report);
}

TEST(PassiveDriverFiles, MissingDesignFileIsAFailure) {
    TempFolder temp;
    std::string failure;
    // A fresh temporary folder holds no design file. Reading fails and puts the message into the
    // out-parameter.
    EXPECT_FALSE(readLadderInput(WorkFolder(temp.path()), failure));
    EXPECT_EQ(failure, "Cannot read TFILE");
}

}  // namespace
