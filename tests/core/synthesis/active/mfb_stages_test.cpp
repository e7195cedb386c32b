/*
 * Tests of the multiple-feedback active stages. Each stage kind's elements are checked by nodal
 * analysis against its polynomial, and the notch and lowpass value rules and the named resistor
 * report are checked directly. An ActiveSynthesis session is then driven over whole designs, and
 * runActiveDesign is run end to end. The session fixture must write a design file into a temporary
 * work folder before activate, then commit stage by stage until finished. DEFAULT.NET is read back
 * and parsed so its circuit can be compared with the final design file's transfer function.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "core/app/active_driver.h"
#include "core/app/active_synthesis.h"
#include "core/common/number_text.h"
#include "core/synthesis/active/mfb_stages.h"
#include "core/synthesis/active/stage_framework.h"
#include "core/workfiles/design_file.h"
#include "active_test_designs.h"
#include "nodal_analysis.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::synthesis;
using namespace quarnel::core::synthesis::active;
using quarnel::core::app::ActiveSynthesis;
using quarnel::core::app::runActiveDesign;
using cd = std::complex<double>;
using quarnel::test::denorm1k;
using quarnel::test::design;
using quarnel::test::stageResponse;

// The session test below expects this design to split into a first-order stage and two pairs of Q
// 0.618 and 1.618, the Q of a pair at angle θ from the negative real axis being 1/(2·cos θ) for θ
// = 36° and 72°.
std::vector<cd> butterworth5() {
    return quarnel::test::butterworth5Poles();
}

// A second-order Butterworth pair: ω0 = 1 and Q = 1/√2. It only supplies the design a stage is
// taken from; each case's own polynomial is what the circuit must realise.
const std::vector<cd> butterworth2 = {{-0.7071067811865476, 0.7071067811865476},
                                      {-0.7071067811865476, -0.7071067811865476}};

// ---- Every MFB stage kind realises its polynomial (nodal analysis of its elements) ----

using quarnel::test::PrintTo;

// One stage to realise: the braces fill N2, n1, N0, D2, D1, D0, q in that order, g is the wanted
// gain, and kind and variant are what the designer is expected to choose.
struct KindCase {
    const char* name;
    StagePolynomial polynomial;
    double g;
    StageKind kind;
    int variant;
};

class MfbStageRealisesPolynomial : public ::testing::TestWithParam<KindCase> {};

TEST_P(MfbStageRealisesPolynomial, MagnitudeMatchesAtSeveralFrequencies) {
    const auto& c = GetParam();
    const auto file = design(Band::Lowpass, 0, {}, butterworth2);
    const auto active = activeDesignFrom(file);
    // Seven zeros as the held resistor values; the capacitor test further down shows that a large
    // first entry changes the values chosen.
    const std::vector<double> held(7, 0.0);
    const StageInput input{active, c.polynomial, c.g, 1, held};
    const auto circuit = MultipleFeedbackStages{}.design(input);
    ASSERT_EQ(circuit.kind, c.kind);
    EXPECT_EQ(circuit.variant, c.variant);
    for (const double w : {0.05, 0.3, 0.9, 1.0, 1.1, 2.5, 8.0}) {
        const double wanted = std::abs(stageResponse(c.polynomial, c.g, w));
        const double got =
            std::abs(quarnel::test::nodalGain(circuit.elements, circuit.outputNode, w * denorm1k));
        // Near a transmission zero the wanted magnitude is tiny and a ratio against it would mean
        // nothing, so such frequencies are skipped.
        if (wanted < 1e-6) continue;
        // Double-precision values and a 10^6 op-amp: agreement to about 10^-4.
        EXPECT_NEAR(got / wanted, 1.0, 2e-3) << c.name << " at w=" << w;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AllKinds, MfbStageRealisesPolynomial, ::testing::Values(
    //        name                    N2  n1   N0    D2  D1      D0     q      g     kind                             variant
    KindCase{"lowpass",            {0,  0,   1,    1,  1.4142, 1,     0.7071}, 1.0, StageKind::SecondOrderLowpass, 0},
    KindCase{"lowpass gain 3",     {0,  0,   2,    1,  0.5,    1.5,   2.449},  1.5, StageKind::SecondOrderLowpass, 0},
    KindCase{"first-order lp",     {0,  0,   1,    0,  1,      0.8,   0},      0.8, StageKind::FirstOrderLowpass,  0},
    KindCase{"bandpass",           {0,  1,   0,    1,  0.2,    1.2,   5.477},  0.2, StageKind::Bandpass,           0},
    KindCase{"first-order hp",     {0,  1,   0,    0,  1,      0.6,   0},      2.0, StageKind::FirstOrderHighpass, 0},
    KindCase{"highpass",           {1,  0,   0,    1,  0.765,  1,     1.307},  1.0, StageKind::SecondOrderHighpass,0},
    KindCase{"highpass gain 0.4",  {1,  0,   0,    1,  1.848,  1,     0.541},  0.4, StageKind::SecondOrderHighpass,0},
    // Notch, k1 > 1 (pole Q 1.06, zeros at 2): the section's gain G is above the wanted 0.2.
    KindCase{"notch divider",      {1,  0,   4,    1,  1.0,    0.89,  0.943},  0.2, StageKind::Notch,              0},
    // Notch with a wanted gain above G: amplifier form.
    KindCase{"notch amplifier",    {1,  0,   4,    1,  1.0,    0.89,  0.943},  5.0, StageKind::Notch,              1},
    // Notch with k1 <= 1 (pole Q 0.71, zeros at 2): R7-R4 divider and a follower.
    KindCase{"notch k1<=1",        {1,  0,   4,    1,  1.4,    0.9898,0.711},  0.01, StageKind::Notch,             0},
    // Highpass-type notch (zeros below the poles).
    KindCase{"notch zeros below",  {1,  0,   0.25, 1,  0.3,    1.0,   3.333},  1.0, StageKind::Notch,              0}));
// clang-format on

TEST(MfbNotch, KOneAtMostOnePrintsInfinityAndWritesNoR5OrR6) {
    const auto active = activeDesignFrom(design(Band::Lowpass, 2, {}, butterworth2));
    const std::vector<double> held(7, 0.0);
    const StagePolynomial p{1, 0, 4, 1, 1.4, 0.9898, 0.711};
    // A wanted gain of 0.01 with k1 ≤ 1 must give the divider form, checked before the texts and
    // network are examined.
    const auto values = mfbValues({active, p, 0.01, 1, held});
    ASSERT_LE(values.k1, 1.0);
    ASSERT_EQ(values.notchForm, NotchForm::Divider);
    const auto lines = mfbComponentLines(values);
    EXPECT_NE(lines[1].find("R5= INFINITY"), std::string::npos) << lines[1];
    const auto net = mfbNetwork(values, 1);
    const auto& elements = net.elements;
    // Divider RA, rb, follower, then R1, R2, R3, R7, R4: five resistors before the capacitors,
    // none of them R5 (to ground from the inverting input) or R6.
    const auto resistors = std::count_if(elements.begin(), elements.end(), [](const Element& e) {
        return e.kind == ElementKind::Resistor;
    });
    // Two divider resistors plus the five section resistors; adding R5 or R6 would make this count
    // fail.
    EXPECT_EQ(resistors, 2 + 5);
    const auto& amplifier = elements.back();
    ASSERT_EQ(amplifier.kind, ElementKind::OpAmp);
    // The inverting input (node 1) tied to the output (node 2) makes the section amplifier a
    // follower, and that output is the stage output.
    EXPECT_EQ(amplifier.nodes[1], amplifier.nodes[2]) << "section op-amp is a follower";
    EXPECT_EQ(amplifier.nodes[2], NetNode(net.outputNode));
    // The report hides the open R5 (10^10 x 5 kOhm).
    const auto report = standardResistorReport(1, std::vector<double>{values.R[4]});
    EXPECT_EQ(report.find('\n', report.find('\n') + 1), std::string::npos);
}

// The report once listed bare values, so a reader could not tell which resistor a row was
// for; each row now starts with the name, and an open resistor (0 or beyond 10^12) has none.
TEST(StandardResistorReport, EveryRowNamesItsResistor) {
    // R1, R2, R3 (open), R4..R7 (R5 open), RA, RB
    const std::vector<double> resistors{1580, 10000, 0, 47000, 2e13, 2200, 330, 5100, 7500};
    // Nine values for stage 2 give two heading lines and seven rows, because R3 (0) and R5 (2e13)
    // count as open and get no row.
    const auto report = standardResistorReport(2, resistors);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits the report on newlines; the text after the last newline is pushed as the final line.
    for (std::size_t end; (end = report.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(report.substr(start, end - start));
    lines.push_back(report.substr(start));
    ASSERT_EQ(lines.size(), 2u + 7u);
    EXPECT_EQ(lines[0], "   RESISTOR VALUES FOR STAGE 2 ");
    // The exact-value column starts right after the six-character name field.
    EXPECT_EQ(lines[1].find("EXACT VALUE"), 6u);
    // clang-format off
    const struct { const char* name; const char* exact; } rows[] = {
        {"R1", " 1580"}, {"R2", " 10000"}, {"R4", " 47000"}, {"R6", " 2200"},
        {"R7", " 330"},  {"RA", " 5100"},  {"RB", " 7500"},
    };
    // clang-format on
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& line = lines[i + 2];
        // Each row's name is left-aligned in a six-character field, such as "R1" followed by four
        // spaces.
        EXPECT_EQ(line.substr(0, 6), std::string(rows[i].name) + "    ") << line;
        EXPECT_EQ(line.substr(6, std::string(rows[i].exact).size()), rows[i].exact) << line;
    }
    // 1580 Ohm: E12 1500, E24 1600, E96 1580 in the columns under their headings.
    EXPECT_EQ(lines[2].substr(lines[1].find("CLOSEST 10%"), 5), " 1500");
    EXPECT_EQ(lines[2].substr(lines[1].find("CLOSEST 5%"), 5), " 1600");
    EXPECT_EQ(lines[2].substr(lines[1].find("CLOSEST 1%"), 5), " 1580");
}

TEST(MfbNotch, SectionGainEqualToWantedGainNeedsNoDivider) {
    const auto active = activeDesignFrom(design(Band::Lowpass, 2, {}, butterworth2));
    const std::vector<double> held(7, 0.0);
    const StagePolynomial p{1, 0, 4, 1, 1.0, 0.89, 0.943};
    // The first call, with a gain of 1, only reads the section gain G; asking for exactly G then
    // needs neither divider nor amplifier.
    const double G = mfbValues({active, p, 1.0, 1, held}).sectionGain;
    const auto values = mfbValues({active, p, G, 1, held});
    EXPECT_EQ(values.notchForm, NotchForm::Direct);
    // An rb of 0 counts as open and is printed as INFINITY.
    EXPECT_EQ(values.rb, 0);
    const auto lines = mfbComponentLines(values);
    EXPECT_EQ(lines.back(), " RB= INFINITY");
    const auto net = mfbNetwork(values, 1);
    EXPECT_EQ(net.elements.front().nodes[0], NetNode(1)) << "the network starts at the stage input";
    // At w = 100 the stage is far above both poles and zeros, and with N2 = D2 = 1 its response
    // tends to G itself.
    const auto gain = quarnel::test::nodalGain(net.elements, net.outputNode, 100 * denorm1k);
    EXPECT_NEAR(std::abs(gain), G, 1e-3 * G);
}

// For each Q the lowpass pair with ω0 = 1 must put a power of ten on the grounded capacitor, the
// one power in (8·q²·C2, 80·q²·C2]; for q = 0.5 that range is (2·C2, 20·C2].
TEST(MfbLowpass, CapacitorNextToGroundIsAPowerOfTen) {
    const auto active = activeDesignFrom(design(Band::Lowpass, 0, {}, butterworth5()));
    const std::vector<double> held(7, 0.0);
    for (const double q : {0.5, 0.618, 1.618, 5.0, 20.0}) {
        const StagePolynomial p{0, 0, 1, 1, 1 / q, 1, q};
        const auto values = mfbValues({active, p, 1.0, 1, held});
        const double exponent = std::log10(values.C[0]);
        EXPECT_NEAR(exponent, std::round(exponent), 1e-12) << "Q=" << q;
        const double minimum = 4 * q * q * 2 * values.C[1];
        EXPECT_GT(values.C[0], minimum);
        EXPECT_LE(values.C[0], 10 * minimum);
    }
}

// A first-order lowpass designed again with a held first resistor of 600000 ohms gets ten times
// the capacitor and a tenth of the resistor, so their product, the time constant, stays the same.
TEST(MfbStandardCapacitor, LargeResistorsAfterRegainMoveTheCapacitorOneDecadeUp) {
    const auto active = activeDesignFrom(design(Band::Lowpass, 0, {}, butterworth5()));
    const StagePolynomial p{0, 0, 1, 0, 1, 1, 0};
    const std::vector<double> fresh(7, 0.0);
    const std::vector<double> large = {600000, 0, 0, 0, 0, 0, 0};
    const auto first = mfbValues({active, p, 1.0, 1, fresh});
    const auto again = mfbValues({active, p, 1.0, 1, large});
    EXPECT_DOUBLE_EQ(again.C[0], 10 * first.C[0]);
    EXPECT_DOUBLE_EQ(again.R[0], first.R[0] / 10);
}

// ---- The window's session on whole designs ----

class ActiveSession : public ::testing::Test {
  protected:
    TempFolder temp;
    workfiles::WorkFolder folder{temp.path()};
    MultipleFeedbackStages mfb;

    void SetUp() override { ASSERT_TRUE(folder.ensureExists()); }
    void start(const design::Design& d) {
        workfiles::writeDesignFile(folder, d);
        // activate returns an error text, so an empty optional means the session started.
        ASSERT_FALSE(session.activate().has_value());
    }
    // Largest MAG of the current table.
    double tablePeak() const {
        // The table's largest magnitude; the gain tests compare it with 1 or with the user gain.
        const auto data = session.plotData();
        return *std::max_element(data.magnitude.begin(), data.magnitude.end());
    }
    // Declared after folder and mfb, so both are constructed before the session that takes them,
    // since members are initialised in declaration order.
    ActiveSynthesis session{folder, mfb};
};

// commit moves to the next stage and reports finished on the last one, after which the session is
// no longer in progress.
TEST_F(ActiveSession, FifthOrderLowpassHasThreeStagesWithTheRealPoleFirst) {
    start(design(Band::Lowpass, 0, {}, butterworth5()));
    EXPECT_EQ(session.view().total, 3);
    EXPECT_EQ(session.view().heading, " THE  QUADRATIC FUNCTION FOR STAGE 1 OF 3 IS ");
    EXPECT_EQ(session.view().circuit.kind, StageKind::FirstOrderLowpass);
    session.commit();
    EXPECT_EQ(session.view().circuit.kind, StageKind::SecondOrderLowpass);
    EXPECT_NEAR(session.view().polynomial.q, 0.618034, 1e-6);
    session.commit();
    EXPECT_NEAR(session.view().polynomial.q, 1.618034, 1e-6);
    EXPECT_TRUE(session.commit().finished);
    EXPECT_FALSE(session.inProgress());
}

// With automatic gains, each stage's table must peak at exactly 1 even though the cascade's peak
// lies away from the band centre.
TEST_F(ActiveSession, EveryAutomaticallyGainedStagePeaksAtZeroDecibels) {
    // A Tchebyscheff-like bandpass whose cascade peaks away from the band centre.
    const std::vector<cd> poles = {{-0.08, 0.9}, {-0.08, -0.9}, {-0.1, 1.3},
                                   {-0.1, -1.3}, {-0.05, 1.6},  {-0.05, -1.6}};
    start(design(Band::Bandpass, 1, {0, 0, 0}, poles, 1, 2.0));
    for (int stage = 1; stage <= 3; ++stage) {
        EXPECT_NEAR(tablePeak(), 1.0, 1e-12) << "stage " << stage;
        session.commit();
    }
}

// addStageGain folds a stage into the cumulative response and returns the gain g for which M
// scaled by g² peaks at exactly 1 over the whole grid.
TEST(StageGain, CascadeTimesGainSquaredPeaksAtExactlyOneOnTheWholeGrid) {
    const auto grid = frequencyGrid(1.0);
    CumulativeResponse response;
    const StagePolynomial stages[] = {
        {0, 0, 1, 0, 1, 0.3, 0}, {0, 0, 1, 1, 0.2, 1.1, 0}, {1, 0, 0, 1, 0.5, 0.7, 0}};
    for (const auto& p : stages) {
        const double g = addStageGain(response, grid, p);
        double peak = 0;
        for (const double m : response.M)
            peak = std::max(peak, m * g * g);
        EXPECT_DOUBLE_EQ(peak, 1.0);
    }
    // A highpass cascade peaks at the extra point W = 100, which the gain includes.
    CumulativeResponse highpass;
    // A highpass cascade keeps rising, so its peak is the last grid point, W = 100; the gain must
    // include it or the peak would exceed 1.
    const double g = addStageGain(highpass, grid, {1, 0, 0, 1, 1.4142, 1, 0});
    EXPECT_EQ(std::max_element(highpass.M.begin(), highpass.M.end()) - highpass.M.begin(),
              gridPoints - 1);
    EXPECT_DOUBLE_EQ(highpass.M[gridPoints - 1] * g * g, 1.0);
}

// Gain 2 typed for stage 1 rewrites its polynomial line and doubles its table peak; later stages
// and the final design gain (started at 1.0) carry the factor.
TEST_F(ActiveSession, UserGainOfTwoDoublesTheStageAndLaterTablesAndTheFinalGain) {
    start(design(Band::Lowpass, 0, {}, butterworth5(), 1.0));
    const auto before = session.view().polynomialLine;
    EXPECT_FALSE(session.submitGain("2").has_value());
    EXPECT_EQ(session.view().u, 2);
    EXPECT_NE(session.view().polynomialLine, before);
    EXPECT_NEAR(tablePeak(), 2.0, 1e-9);
    session.commit();
    EXPECT_NEAR(tablePeak(), 2.0, 1e-9) << "later stages carry the committed gain";
    session.commit();
    const auto outcome = session.commit();
    ASSERT_TRUE(outcome.finished);
    EXPECT_DOUBLE_EQ(outcome.file.gain, 2.0);
    EXPECT_DOUBLE_EQ(workfiles::readDesignFile(folder)->gain, 2.0);
}

// An empty text and "0k" read as zero, while trailing letters or units are not numbers; after any
// refusal the previous gain of 3 is kept.
TEST_F(ActiveSession, ZeroOrNonNumericGainIsRefusedAndKeepsThePreviousGain) {
    start(design(Band::Lowpass, 0, {}, butterworth2));
    ASSERT_FALSE(session.submitGain("3").has_value());
    const auto notANumber = [](const std::string& text) {
        return "Gain: \"" + text +
               "\" is not a number. Type a number with an optional multiplier p, n, u, m, k, M (or "
               "Meg) or G, such as 4.7k or 2.2Meg.";
    };
    // clang-format off
    const struct { const char* text; std::string message; } cases[] = {
        {"0",     "Gain Cannot Be Zero"},
        {"",      "Gain Cannot Be Zero"},
        {"0k",    "Gain Cannot Be Zero"},
        {"abc",   notANumber("abc")},
        {"0.5 V", notANumber("0.5 V")},
        {"2x",    notANumber("2x")},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(session.submitGain(c.text), std::optional<std::string>(c.message)) << c.text;
        EXPECT_EQ(session.view().u, 3) << c.text;
    }
}

// The multipliers scale the number: k by 1000 and m by 1/1000.
TEST_F(ActiveSession, GainWithAMultiplierIsItsValue) {
    start(design(Band::Lowpass, 0, {}, butterworth2));
    EXPECT_FALSE(session.submitGain("1.5k").has_value());
    EXPECT_EQ(session.view().u, 1500);
    EXPECT_FALSE(session.submitGain("250m").has_value());
    EXPECT_EQ(session.view().u, 0.25);
}

// The table's columns start at 0, 17 and 33. Its first row is 0 Hz with a magnitude of 1.
TEST_F(ActiveSession, TableRowOneShowsZeroHertzAndRowsFollowTheColumns) {
    start(design(Band::Lowpass, 0, {}, butterworth2));
    const auto table = session.tableText();
    const auto firstRow = table.substr(
        table.find('\n') + 1, table.find('\n', table.find('\n') + 1) - table.find('\n') - 1);
    EXPECT_EQ(table.substr(0, table.find('\n')), "FREQUENCY         MAG            MAG(dB)");
    EXPECT_EQ(firstRow.substr(0, 17), " 0               ");
    EXPECT_EQ(firstRow.substr(17, 2), " 1");
    // Row 51 is 1000 Hz, -3.01 dB for the Butterworth pair.
    std::size_t pos = 0;
    for (int i = 0; i < 51; ++i)
        pos = table.find('\n', pos) + 1;
    const auto row51 = table.substr(pos, table.find('\n', pos) - pos);
    EXPECT_NEAR(numericValue(row51.substr(0, 17)), 1000, 1e-3);
    // -3.0103 dB is 20·log10(1/√2), the Butterworth pair's magnitude at its pole frequency.
    EXPECT_NEAR(numericValue(row51.substr(33)), -3.0103, 1e-3);
}

// Each stage's first element starts on the node where the previous stage ended, starting from node
// 1, so the last stage's output is the highest node in the written netlist.
TEST_F(ActiveSession, DefaultNetChainsStagesFromNodeOneToTheHighestNode) {
    start(design(Band::Lowpass, 0, {}, butterworth5()));
    int expectedInput = 1;
    while (session.inProgress()) {
        const auto& elements = session.view().circuit.elements;
        EXPECT_EQ(elements.front().nodes[0], NetNode(expectedInput));
        expectedInput = session.view().circuit.outputNode;
        session.commit();
    }
    const auto lines = folder.readLines("DEFAULT.NET").value();
    EXPECT_EQ(lines[0], ";ACTIVE MULTIPLE-FEEDBACK  LOWPASS  BUTTERWORTH ");
    EXPECT_EQ(lines[1], "R");
    const auto parsed = parseDefaultNet(lines);
    ASSERT_FALSE(parsed.error);
    int highest = 0;
    for (const auto& e : parsed.circuit.elements)
        for (const auto& node : e.nodes)
            highest = std::max(highest, static_cast<int>(node.number));
    EXPECT_EQ(highest, expectedInput);
    // The first-order stage's op-amp is written with a gain of 1000000, unlike the 100000 of the
    // high-Q stages.
    EXPECT_EQ(lines[8], "0, 2, 3,0, 1000000, 1");  // the first-order stage's op-amp
}

TEST(ActiveDriver, WholeDesignMatchesTheDesignFileAndAppliesUserGains) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    // Inverse-Tchebyscheff-like lowpass: a notch stage and a first-order stage.
    const std::vector<cd> zeros = {{0, 2.0}, {0, -2.0}};
    const std::vector<cd> poles = {{-0.9, 0}, {-0.7, 0.5}, {-0.7, -0.5}};
    // At s = 0 the zeros give (2j)(−2j) = 4 and the poles 0.9·(0.49 + 0.25) = 0.666, so a gain
    // constant of 0.9·0.74/4 makes the DC gain 1.
    auto d = design(Band::Lowpass, 2, zeros, poles, 0.9 * 0.74 / 4);
    workfiles::writeDesignFile(folder, d);
    // A user gain of 3 for stage 2 must multiply both the written design file's gain and the
    // returned design's gain by 3.
    const auto run = runActiveDesign(folder, d, {{2, 3.0}});
    ASSERT_FALSE(run.failure);
    ASSERT_EQ(run.stageReports.size(), 2u);
    ASSERT_EQ(run.stageTables.size(), 2u);
    EXPECT_NE(run.stageReports[1].find("RA= 4700 ohms"), std::string::npos);
    const auto finalDesign = workfiles::readDesignFile(folder).value();
    EXPECT_DOUBLE_EQ(finalDesign.gain, d.gain * 3);
    EXPECT_DOUBLE_EQ(run.design.gain, d.gain * 3);
    // The netlist handed on is the one written.
    EXPECT_EQ(defaultNetLines(run.circuit), folder.readLines("DEFAULT.NET").value());
    // The netlist realises the design file's transfer function (DC gain 1 here, times 3).
    const auto parsed = parseDefaultNet(folder.readLines("DEFAULT.NET").value());
    int output = 0;
    for (const auto& e : parsed.circuit.elements)
        if (e.kind == ElementKind::OpAmp) output = static_cast<int>(e.nodes[2].number);
    for (const double w : {0.01, 0.5, 1.5, 3.0}) {
        cd h = finalDesign.gain;
        for (const auto& z : zeros)
            h *= cd(0, w) - z;
        for (const auto& p : poles)
            h /= cd(0, w) - p;
        const auto got = quarnel::test::nodalGain(parsed.circuit.elements, output, w * denorm1k);
        EXPECT_NEAR(std::abs(got) / std::abs(h), 1.0, 2e-3) << "w=" << w;
    }
}

// A topology with no stages is a failure, and a design with no poles fails with its own message.
TEST(ActiveDriver, TopologyWithoutStagesIsAFailure) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    const auto d = design(Band::Lowpass, 0, {}, {{-1, 0}}, 1);
    EXPECT_TRUE(runActiveDesign(folder, d, {}, Topology::SkipSynthesis).failure.has_value());
    EXPECT_EQ(runActiveDesign(folder, design::Design{}, {}).failure,
              std::optional<std::string>("TFILE holds no poles"));
}

}  // namespace
