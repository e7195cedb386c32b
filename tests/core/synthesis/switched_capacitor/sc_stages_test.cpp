// Switched-capacitor stages: netlist layout of the section kinds, the biquad's coefficients
// and capacitor scaling, and every realised design proved by simulating its DEFAULT.SW
// against the bilinear design's own response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/common/text_lines.h"
#include "core/simulation/sc_simulator.h"
#include "core/synthesis/switched_capacitor/sc_design_support.h"
#include "core/synthesis/switched_capacitor/sc_netlist.h"
#include "core/synthesis/switched_capacitor/sc_stages.h"
#include "support/print_fields.h"

namespace quarnel::core::synthesis::sc {
namespace {

using test::ScSpec;
using B = Band;
using F = Family;

// The element lines of the stages (the load capacitor before "V1" left out).
std::vector<std::string> circuitLines(const std::string& netlist) {
    const auto lines = splitLines(netlist);
    const auto begin = std::find(lines.begin(), lines.end(), "CIRCUIT;");
    const auto end = std::find(begin, lines.end(), "     V1 (1 0);");
    return {begin + 1, end - 1};
}

// The line without its value: "     C1 ( 5 6 )".
std::string withoutValue(const std::string& line) {
    return line.substr(0, line.find(')') + 1);
}

double valueOf(const std::string& line) {
    return std::stod(line.substr(line.find(')') + 1));
}

TEST(ScNetlist, SecondOrderDesignHasAnInputSwitchAndTheBiquadFromNodeTwo) {
    const auto run = test::runSc(test::scDesign({B::Lowpass, F::Butterworth, 2}));
    const auto lines = circuitLines(run.netlist);
    ASSERT_EQ(lines.size(), 22u);
    // clang-format off
    const std::vector<std::string> expected = {
        "     S1 ( 1 2 ) #CLK;", "     S2 ( 2 3 ) #CLK;", "     S3 ( 3 0 ) CLK;",
        "     S4 ( 4 0 ) CLK;", "     S5 ( 4 5 ) #CLK;", "     S6 ( 6 7 ) #CLK;",
        "     S7 ( 7 0 ) CLK;", "     S8 ( 8 0 ) #CLK;", "     S9 ( 8 9 ) CLK;",
        "     S10 ( 10 11 ) #CLK;", "     S11 ( 10 0 ) CLK;", "     S12 ( 11 12 ) #CLK;",
        "     C1 ( 5 6 )", "     C2 ( 9 11 )", "     C3 ( 5 2 )", "     C4 ( 4 10 )",
        "     C5 ( 7 8 )", "     C6 ( 5 11 )", "     C7 ( 2 9 )", "     C8 ( 3 4 )",
        "     E1 ( 6 0 0 5 ) 100000;", "     E2 ( 11 0 0 9 ) 100000;",
    };
    // clang-format on
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (lines[i].starts_with("     C"))
            EXPECT_EQ(withoutValue(lines[i]), expected[i]);
        else
            EXPECT_EQ(lines[i], expected[i]);
    }
    // A lowpass biquad has no C3.
    EXPECT_EQ(lines[14], "     C3 ( 5 2 ) 0;");
    const auto all = splitLines(run.netlist);
    EXPECT_EQ(all[12 + 22], "     C9 ( 12 0 ) 1.0000;");
    EXPECT_NE(std::find(all.begin(), all.end(), "     PRINT VM( 12 ) VDB( 12 ) VP( 12 );"),
              all.end());
}

TEST(ScNetlist, HeadingAndAnalysisLinesAndCrLfEnds) {
    const auto run = test::runSc(test::scDesign({B::Lowpass, F::Butterworth, 2, 1000, 0, 100000}));
    const auto lines = splitLines(run.netlist);
    // clang-format off
    const std::vector<std::string> head = {
        "TITLE: SWITCHED CAPACITOR  LOWPASS  BUTTERWORTH  ORDER =  2 ", "OPTIONS;",
        "     CHKCLK;", "     REPORT;", "     END;", "   ", "TIMING;", "     PERIOD  1E-05 ;",
        "     CLOCK CLK 1 (0 1/2);", "     END;", "  ", "CIRCUIT;"};
    const std::vector<std::string> tail = {
        "     C9 ( 12 0 ) 1.0000;", "     V1 (1 0);", "     END;", " ", "ANALYZE SSS;",
        "     INFREQ 0.0 2000  LIN 101;", "     SET V1 AC 1.0 0.0;",
        "     PRINT VM( 12 ) VDB( 12 ) VP( 12 );", "     END;", "END;"};
    // clang-format on
    ASSERT_EQ(lines.size(), head.size() + 22 + tail.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 12), head);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 10, lines.end()), tail);
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i + 1 < run.netlist.size(); ++i)
        if (run.netlist[i] == '\r' && run.netlist[i + 1] == '\n') ++lineEnds;
    EXPECT_EQ(lineEnds, lines.size());
    EXPECT_EQ(std::count(run.netlist.begin(), run.netlist.end(), '\n'),
              static_cast<std::ptrdiff_t>(lines.size()));
}

TEST(ScNetlist, OddLowpassStartsWithTheSwappedFirstOrderSection) {
    const auto run = test::runSc(test::scDesign({B::Lowpass, F::Butterworth, 3}));
    const auto lines = circuitLines(run.netlist);
    ASSERT_EQ(lines.size(), 15u + 21u);
    EXPECT_EQ(lines[0], "     S1 ( 1 2 ) CLK;");
    EXPECT_EQ(lines[1], "     S2 ( 2 0 ) #CLK;");
    EXPECT_EQ(lines[3], "     S4 ( 1 3 ) CLK;");
    EXPECT_EQ(lines[9], "     S10 ( 8 9 ) #CLK;");
    EXPECT_EQ(lines[14], "     E1 ( 8 0 0 5 ) 100000;");
    // The zero at x = −1 asks for C1 = 2·C3.
    EXPECT_NEAR(valueOf(lines[10]) / valueOf(lines[12]), 2, 1e-6);
    // The biquad follows at node 9 without an input switch.
    EXPECT_EQ(lines[15], "     S11 ( 9 10 ) #CLK;");
    EXPECT_EQ(run.result.stageReports.size(), 2u);
}

TEST(ScNetlist, OddHighpassStartsWithTheNineLineSection) {
    const auto run = test::runSc(test::scDesign({B::Highpass, F::Butterworth, 3}));
    const auto lines = circuitLines(run.netlist);
    ASSERT_EQ(lines.size(), 9u + 21u);
    // clang-format off
    const std::vector<std::string> expected = {
        "     S1 ( 1 2 ) #CLK;", "     S2 ( 4 0 ) CLK;", "     S3 ( 5 0 ) CLK;",
        "     S4 ( 3 4 ) #CLK;", "     S5 ( 5 6 ) #CLK;", "     C1 ( 2 3 )", "     C2 ( 4 5 )",
        "     C3 ( 3 6 )", "     E1 ( 6 0 0 3 ) 100000;"};
    // clang-format on
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].starts_with("     C") ? withoutValue(lines[i]) : lines[i], expected[i]);
    EXPECT_EQ(lines[9], "     S6 ( 6 7 ) #CLK;");
}

using quarnel::test::PrintTo;

struct ZeroCase {
    const char* name;
    StagePolynomial p;
    bool k1Zero, k2Zero;
};

class BiquadZeros : public testing::TestWithParam<ZeroCase> {};

TEST_P(BiquadZeros, VanishingCoefficientsFollowTheZeros) {
    const auto& c = GetParam();
    const auto k = biquadCoefficients(c.p, 0.1);
    EXPECT_EQ(k.k1 == 0, c.k1Zero) << k.k1;
    EXPECT_EQ(k.k2 == 0, c.k2Zero) << k.k2;
    const auto C = scaleBiquad(k).C;
    EXPECT_EQ(C[7] == 0, c.k1Zero);  // C8
    EXPECT_EQ(C[2] == 0, c.k2Zero);  // C3
}

// Denominator x² − 2.5x + 2: complex roots outside the unit circle.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Stages, BiquadZeros, testing::Values(
    ZeroCase{"LowpassZerosAtMinusOne", {1, 2, 1, 1, -2.5, 2}, false, true},
    ZeroCase{"HighpassZerosAtPlusOne", {1, -2, 1, 1, -2.5, 2}, true, true},
    ZeroCase{"BandpassZerosAtPlusAndMinusOne", {1, 0, -1, 1, -2.5, 2}, true, false},
    ZeroCase{"NotchZerosOnTheCircle", {1, -1.2, 1, 1, -2.5, 2}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(BiquadScaling, GroupARaisesTheSmallerOfC5AndC7ToOnePicofarad) {
    BiquadCoefficients k{1, 1, 0.5, 1, 1.2, 1};
    auto C = scaleBiquad(k).C;
    EXPECT_NEAR(C[1] * 1e12, 2, 1e-12);
    EXPECT_NEAR(C[4] * 1e12, 2.4, 1e-12);
    EXPECT_NEAR(C[6] * 1e12, 1, 1e-12);
    k.k5 = 2;
    k.k3 = 3;
    C = scaleBiquad(k).C;
    EXPECT_NEAR(C[1] * 1e12, 1, 1e-12);
    EXPECT_NEAR(C[4] * 1e12, 2, 1e-12);
    EXPECT_NEAR(C[6] * 1e12, 3, 1e-12);
}

TEST(BiquadScaling, GroupBDividesByTheSmallestNonZeroRatio) {
    const auto C = scaleBiquad({4, 0, 1, 2, 1, 0.5}).C;
    EXPECT_NEAR(C[0] * 1e12, 2, 1e-12);  // C1
    EXPECT_NEAR(C[3] * 1e12, 4, 1e-12);  // C4
    EXPECT_NEAR(C[7] * 1e12, 8, 1e-12);  // C8
    EXPECT_EQ(C[2], 0);                  // C3
    EXPECT_NEAR(C[5] * 1e12, 1, 1e-12);  // C6
}

TEST(ScStages, OddNumberOfZerosPutsARealZeroFirst) {
    std::vector<std::complex<double>> zeros = {{0.5, 0.8}, {0.5, -0.8}, {-1, 0}};
    reorderOddZeros(zeros);
    EXPECT_EQ(zeros[0], std::complex<double>(-1, 0));
    EXPECT_EQ(zeros[1], std::complex<double>(0.5, 0.8));
    EXPECT_EQ(zeros[2], std::complex<double>(0.5, -0.8));
}

TEST(ScStages, CascadeGainPeaksAtOneOnTheGrid) {
    const auto design = scDesignFrom(test::scDesign({B::Bandpass, F::Tchebyscheff, 3, 900, 1100}));
    ScResponse response;
    PairingCursor cursor;
    while (!allPolesUsed(design.file, cursor)) {
        addScStageGain(response, design, formScStage(design.file, cursor));
        EXPECT_DOUBLE_EQ(*std::max_element(response.M.begin(), response.M.end()), 1.0);
    }
}

// ---- Every design proved by simulation ----

// The largest dB difference between the simulated netlist and the finished design wherever
// the design is above −60 dB of its peak (finite amplifier gain errs most next to zeros).
double worstDeviation(const test::ScRun& run, int points = 201) {
    const auto sim = simulation::simulateScText(run.netlist, "DEFAULT.SW", points);
    EXPECT_FALSE(sim.error) << *sim.error;
    if (sim.error) return 1e9;
    double peak = 0;
    std::vector<double> target;
    for (const auto& p : sim.points) {
        target.push_back(std::abs(test::designResponse(run.result.design, p.frequency)));
        peak = std::max(peak, target.back());
    }
    double worst = 0;
    for (std::size_t i = 0; i < target.size(); ++i)
        if (target[i] > peak * 1e-3)
            worst = std::max(worst, std::abs(sim.points[i].dB() - 20 * std::log10(target[i])));
    return worst;
}

struct ProvedCase {
    const char* name;
    ScSpec spec;
    std::map<int, double> gains;
};

class ScDesignsProved : public testing::TestWithParam<ProvedCase> {};

TEST_P(ScDesignsProved, SimulatedNetlistFollowsTheDesign) {
    const auto& c = GetParam();
    const auto run = test::runSc(test::scDesign(c.spec), c.gains);
    ASSERT_FALSE(run.result.failure);
    EXPECT_LT(worstDeviation(run), 0.1) << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Designs, ScDesignsProved, testing::Values(
    ProvedCase{"ButterworthLowpass4", {B::Lowpass, F::Butterworth, 4}, {}},
    ProvedCase{"TchebyscheffHighpass5", {B::Highpass, F::Tchebyscheff, 5, 1000, 0, 20000}, {}},
    ProvedCase{"EllipticLowpass5", {B::Lowpass, F::Elliptic, 5, 1000, 0, 16000, 0.5, 50}, {}},
    ProvedCase{"InverseBandstop4", {B::Bandstop, F::InverseTchebyscheff, 4, 800, 1250, 10000, 1, 40}, {}},
    ProvedCase{"BiquadUserGain", {B::Lowpass, F::Butterworth, 4}, {{2, -3}}},
    // A first-order stage takes its input from the stage before it: with a prewarped band
    // ratio above about 5.8 an odd bandpass has two real poles, so stages 1 and 2 are both
    // first order (the second used to read node s+1, which nothing drives: output 0).
    ProvedCase{"WideOddBandpassChainsTwoFirstOrderSections", {B::Bandpass, F::Butterworth, 3, 100, 1000}, {}},
    // The second real pole of a wide order-1 bandpass gets its own stage rather than being
    // dropped when the cursor reaches the last pole.
    ProvedCase{"WideBandpassOfOrderOneKeepsItsSecondPole", {B::Bandpass, F::Butterworth, 1, 100, 1000}, {}},
    // A user gain on a first-order stage scales the stage, not its zero.
    ProvedCase{"UserGainOnFirstOrderStageKeepsItsZero", {B::Lowpass, F::Butterworth, 3}, {{1, 2}}},
    ProvedCase{"NegativeUserGainOnFirstOrderStageKeepsItsType", {B::Lowpass, F::Butterworth, 3}, {{1, -1}}},
    // The stages peak at 1 on their own grid, which misses the upper passband ripple of a
    // wide Tchebyscheff bandstop: the design's gain is the circuit's, not the approximation's
    // (which sat 0.5 dB below it).
    ProvedCase{"DesignGainIsTheCircuitsWhenTheGridMissesARipplePeak", {B::Bandstop, F::Tchebyscheff, 4, 600, 6000, 48000}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ScFaults, WideOddBandpassSecondSectionIsFedByTheFirst) {
    const auto run = test::runSc(test::scDesign({B::Bandpass, F::Butterworth, 3, 100, 1000}));
    const auto lines = circuitLines(run.netlist);
    // Stages 1 and 2 are highpass-type sections (9 lines each): the second's input switch
    // starts at the first's output node 6.
    ASSERT_GE(lines.size(), 18u);
    EXPECT_EQ(lines[8], "     E1 ( 6 0 0 3 ) 100000;");
    EXPECT_EQ(lines[9], "     S6 ( 6 7 ) #CLK;");
    EXPECT_EQ(run.result.stageReports.size(), 4u);
}

TEST(ScFaults, WideBandpassOfOrderOneHasTwoStages) {
    const auto design = test::scDesign({B::Bandpass, F::Butterworth, 1, 100, 1000});
    ASSERT_EQ(design.order(), 2);
    ASSERT_EQ(design.poles[1].imag(), 0);
    EXPECT_EQ(scStageCount(design), 2);
    const auto run = test::runSc(design);
    EXPECT_EQ(run.result.stageReports.size(), 2u);
    EXPECT_NE(run.result.stageReports[0].find("STAGE  1 OF 2 IS"), std::string::npos);
}

TEST(ScFaults, UserGainOnFirstOrderStageRealisesTheGainAtDc) {
    const auto spec = ScSpec{B::Lowpass, F::Butterworth, 3};
    const auto plain = test::runSc(test::scDesign(spec));
    const auto doubled = test::runSc(test::scDesign(spec), {{1, 2}});
    const auto negated = test::runSc(test::scDesign(spec), {{1, -1}});
    const auto dc = [](const test::ScRun& run) {
        return simulation::simulateScText(run.netlist, "x", 1).points.at(0).magnitude();
    };
    EXPECT_NEAR(dc(doubled) / dc(plain), 2, 1e-4);
    EXPECT_NEAR(dc(negated) / dc(plain), 1, 1e-4);
    // u = −1 leaves the section lowpass type (15 lines with C1).
    EXPECT_EQ(circuitLines(negated.netlist)[10].substr(0, 15), "     C1 ( 2 4 )");
    EXPECT_NEAR(doubled.result.design.gain / plain.result.design.gain, 2, 1e-14);
}

}  // namespace
}  // namespace quarnel::core::synthesis::sc
