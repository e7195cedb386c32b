// The switched-capacitor window's model: stage texts, the user gain, the table and the
// hand-over of the finished design.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/app/sc_synthesis.h"
#include "core/common/text_lines.h"
#include "core/synthesis/switched_capacitor/sc_design_support.h"
#include "core/workfiles/design_file.h"

namespace quarnel::core::app {
namespace {

using test::ScSpec;

// MAG(VOLTS) of every table row (the text from column 34 on).
std::vector<double> tableVolts(const std::string& table) {
    std::vector<double> volts;
    const auto lines = splitLines(table);
    // Starts at 1 to skip the heading row. substr(33) starts at the 34th column, and std::stod
    // reads the number that begins there.
    for (std::size_t i = 1; i < lines.size(); ++i)
        volts.push_back(std::stod(lines[i].substr(33)));
    return volts;
}

TEST(ScSynthesis, StageReportShowsTheFunctionInZAndTheCapacitors) {
    TempFolder folder;
    ScSynthesis window{workfiles::WorkFolder(folder.path())};
    // activate returns nothing when it accepts the design and an error text otherwise, as the last
    // test shows.
    ASSERT_FALSE(window.activate(test::scDesign({Band::Lowpass, Family::Butterworth, 4})));
    const auto lines = splitLines(window.view().reportText());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], " THE QUADRATIC FUNCTION FOR STAGE  1 OF 2 IS ");
    EXPECT_TRUE(lines[1].starts_with(" ( ")) << lines[1];
    EXPECT_NE(lines[1].find("Z^(-2)+"), std::string::npos);
    EXPECT_NE(lines[1].find(") /( 1 Z^(-2)+"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[2].empty() && lines[3].empty());
    EXPECT_TRUE(lines[4].starts_with(" C2= ")) << lines[4];
    // Capacitor entries sit in fixed-width columns: the second starts at index 24 and the third at
    // 49.
    EXPECT_EQ(lines[4].substr(24, 4), "C5= ");
    EXPECT_EQ(lines[4].substr(49, 4), "C7= ");
    EXPECT_TRUE(lines[6].starts_with(" C8= "));
    EXPECT_EQ(lines[6].substr(24, 4), "C3= ");
    EXPECT_EQ(window.view().circuit.kind, synthesis::sc::ScStageKind::BiquadWithInputSwitch);
}

TEST(ScSynthesis, TableOfTheUngainedCascadePeaksAtOne) {
    TempFolder folder;
    ScSynthesis window{workfiles::WorkFolder(folder.path())};
    ASSERT_FALSE(window.activate(test::scDesign({Band::Lowpass, Family::Tchebyscheff, 4})));
    window.commit();
    const auto table = window.tableText();
    const auto lines = splitLines(table);
    // One heading plus 101 rows; row 1 is at 0 Hz and row 51 at 1000 Hz.
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines[0], "FREQUENCY       MAG(dB)        MAG(VOLTS)");
    EXPECT_TRUE(lines[1].starts_with(" 0               ")) << lines[1];
    EXPECT_TRUE(lines[51].starts_with(" 1000            ")) << lines[51];
    const auto volts = tableVolts(table);
    // With no user gain, the largest magnitude in the cascade table is 1 volt to within 1e-6.
    EXPECT_NEAR(*std::max_element(volts.begin(), volts.end()), 1, 1e-6);
}

TEST(ScSynthesis, GainOfTwoForStageOneDoublesItsNumeratorTableAndTheDesignGain) {
    const auto design = test::scDesign({Band::Lowpass, Family::Butterworth, 4});
    TempFolder a, b;
    ScSynthesis plain{workfiles::WorkFolder(a.path())}, gained{workfiles::WorkFolder(b.path())};
    ASSERT_FALSE(plain.activate(design));
    ASSERT_FALSE(gained.activate(design));
    // submitGain returns nothing when it accepts the text. A gain of 2 scales every numerator
    // coefficient of stage one: N2, n1 and N0.
    ASSERT_FALSE(gained.submitGain("2"));
    EXPECT_DOUBLE_EQ(gained.view().polynomial.N2, 2 * plain.view().polynomial.N2);
    EXPECT_DOUBLE_EQ(gained.view().polynomial.n1, 2 * plain.view().polynomial.n1);
    EXPECT_DOUBLE_EQ(gained.view().polynomial.N0, 2 * plain.view().polynomial.N0);
    const auto v1 = tableVolts(plain.tableText()), v2 = tableVolts(gained.tableText());
    for (std::size_t i = 0; i < v1.size(); ++i)
        EXPECT_NEAR(v2[i], 2 * v1[i], 2e-6 * v1[i] + 1e-30);
    plain.commit();
    gained.commit();
    // Each window is committed twice in all. The second commit's result is the one that reports a
    // finished design with its file.
    const auto p = plain.commit(), g = gained.commit();
    ASSERT_TRUE(p.finished && g.finished);
    // The design file's overall gain carries the factor of 2, up to rounding.
    EXPECT_NEAR(g.file.gain / p.file.gain, 2, 1e-14);
    // Reading the design file back from folder b shows that the committed gain was written there
    // unchanged.
    const auto reread = workfiles::readDesignFile(workfiles::WorkFolder(b.path()));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->gain, g.file.gain);
}

TEST(ScSynthesis, GainEntryRefusesZeroAndTextAndKeepsTheStage) {
    TempFolder folder;
    ScSynthesis window{workfiles::WorkFolder(folder.path())};
    ASSERT_FALSE(window.activate(test::scDesign({Band::Highpass, Family::Butterworth, 3})));
    ASSERT_FALSE(window.submitGain("3"));
    const auto before = window.view().reportText();
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> refusals = {
        {"0", "Gain Cannot Be Zero"},
        {"", "Gain Cannot Be Zero"},
        {"abc", "Gain"},
    };
    // clang-format on
    for (const auto& [text, message] : refusals) {
        // Each refusal returns a message containing the expected text, and empty text is refused
        // as a zero gain. The stage's gain u and its report stay as the accepted 3 left them.
        const auto answer = window.submitGain(text);
        ASSERT_TRUE(answer) << text;
        EXPECT_NE(answer->find(message), std::string::npos) << *answer;
        EXPECT_EQ(window.view().u, 3);
        EXPECT_EQ(window.view().reportText(), before);
    }
}

TEST(ScSynthesis, FinishedDesignKeepsTheReorderedZerosAndHighpassEdge) {
    TempFolder folder;
    const workfiles::WorkFolder work(folder.path());
    const auto design = test::scDesign({Band::Lowpass, Family::Elliptic, 3, 1000, 0, 8000, 1, 40});
    // runScDesign takes the design through all its stages in one call and returns the collected
    // result.
    const auto result = runScDesign(work, design, {});
    ASSERT_FALSE(result.failure);
    ASSERT_EQ(result.design.zeros.size(), 3u);
    // Of the three zeros, the real one is first after reordering.
    EXPECT_EQ(result.design.zeros[0].imag(), 0);
    EXPECT_EQ(result.design.fh, 0);
    EXPECT_EQ(result.stageReports.size(), 2u);
    // This third-order design still gives two stages, with one report and one table for each.
    EXPECT_EQ(result.stageTables.size(), 2u);
    EXPECT_TRUE(work.exists("DEFAULT.SW"));
}

TEST(ScSynthesis, DesignWithoutSamplingFrequencyIsRefused) {
    TempFolder folder;
    ScSynthesis window{workfiles::WorkFolder(folder.path())};
    auto design = test::scDesign({Band::Lowpass, Family::Butterworth, 2});
    design.fs = 0;
    // A zero sampling frequency is refused with this text, and the window does not start a design.
    EXPECT_EQ(window.activate(design), "TFILE holds no sampling frequency");
    EXPECT_FALSE(window.inProgress());
}

}  // namespace
}  // namespace quarnel::core::app
