#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>

#include "active_test_designs.h"
#include "core/app/active_driver.h"
#include "core/common/number_text.h"
#include "core/synthesis/active/highq_stages.h"
#include "core/synthesis/active/stage_framework.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "nodal_analysis.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::synthesis;
using namespace quarnel::core::synthesis::active;
using quarnel::core::app::runActiveDesign;
using cd = std::complex<double>;

using quarnel::test::butterworth5Poles;
using quarnel::test::denorm1k;
using quarnel::test::design;

// A second-order stage of pole frequency √D0 and pole Q q.
StagePolynomial stage(double N2, double n1, double N0, double D0, double q) {
    StagePolynomial p;
    p.N2 = N2;
    p.n1 = n1;
    p.N0 = N0;
    p.D2 = 1;
    p.D0 = D0;
    p.D1 = std::sqrt(D0) / q;
    p.q = q;
    return p;
}

StageCircuit designStage(const StagePolynomial& p, double g) {
    static const auto file = design(Band::Lowpass, 0, {}, {{-1, 0}});
    static const auto active = activeDesignFrom(file);
    const std::vector<double> held(7, 0.0);
    return HighQStages{}.design(StageInput{active, p, g, 1, held});
}

// ---- The biquad realises σ·g·(N2 s² − n1 s + N0)/D on its own elements ----
//
// Worked out from the elements: the nodes of the all-pass loop carry −(x + 1)², −(x² − 1) and
// (x − 1)² over 2q·(x² + x/q + 1), x = s/ω0, and the weights map N2, N0 onto them exactly
// while the s term comes out with the opposite sign; σ = −1 when e3 is negative (the whole
// stage inverted to keep R9 positive). Magnitudes are therefore the stage's exactly.

using quarnel::test::PrintTo;

struct BiquadCase {
    const char* name;
    StagePolynomial polynomial;
    double g;
    double sigma;  // the stage's sign as realised
};

class HighQBiquadRealisesPolynomial : public ::testing::TestWithParam<BiquadCase> {};

TEST_P(HighQBiquadRealisesPolynomial, ExactlyWithIdealAmplifiersAndCloselyWithTheirs) {
    const auto& c = GetParam();
    const auto circuit = designStage(c.polynomial, c.g);
    ASSERT_EQ(circuit.kind, classifyStage(c.polynomial));
    ASSERT_EQ(circuit.outputNode, 12);
    // A resistor of 0 ohms (q = 1/2) is taken as 1 milliohm, as the simulator does.
    auto elements = circuit.elements;
    for (auto& e : elements)
        if (e.kind == ElementKind::Resistor && e.value == 0) e.value = 1e-3;
    // The same circuit with practically ideal amplifiers (the unity inverters stay as they are).
    auto ideal = elements;
    for (auto& e : ideal)
        if (e.kind == ElementKind::OpAmp && e.value > 1) e.value = 1e12;
    const auto& p = c.polynomial;
    const double w0 = std::sqrt(p.D0);
    for (const double w : {0.05 * w0, 0.5 * w0, 0.97 * w0, w0, 1.03 * w0, 2 * w0, 20 * w0}) {
        const cd s(0, w);
        const cd want =
            c.sigma * c.g * (p.N2 * s * s - p.n1 * s + p.N0) / (s * s + p.D1 * s + p.D0);
        const double scale = std::max(1.0, std::abs(want));
        const cd exact = quarnel::test::nodalGain(ideal, circuit.outputNode, w * denorm1k);
        EXPECT_NEAR(std::abs(exact - want), 0, 1e-6 * scale) << c.name << " w=" << w;
        // The amplifiers' gain of 100000 (each follower and the input amplifier lose about
        // 1/100000 around a loop of gain q) moves the response by well under 10^-4·(1 + q).
        const cd got = quarnel::test::nodalGain(elements, circuit.outputNode, w * denorm1k);
        EXPECT_NEAR(std::abs(got - want), 0, 1e-4 * (1 + p.q) * scale) << c.name << " w=" << w;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryNumerator, HighQBiquadRealisesPolynomial, ::testing::Values(
    BiquadCase{"lowpass",            stage(0, 0, 2.0, 2.0, 0.7071), 1.0,  -1},
    BiquadCase{"lowpass high Q",     stage(0, 0, 0.9, 0.9, 25.0),   0.04, -1},
    BiquadCase{"bandpass",           stage(0, 0.3, 0, 1.2, 8.0),    1.0,  -1},
    BiquadCase{"highpass",           stage(1, 0, 0, 0.5, 1.3),      0.7,  -1},
    BiquadCase{"notch zero above",   stage(1, 0, 4.0, 1.0, 3.0),    0.25,  -1},
    BiquadCase{"notch zero below",   stage(1, 0, 0.3, 1.0, 3.0),    1.0,  -1},
    BiquadCase{"quadratic numerator", stage(1, 1.5, 0.8, 1.0, 2.0), 1.0,  -1},
    BiquadCase{"negative gain",      stage(0, 0, 1.0, 1.0, 0.9),    -2.0, 1},
    BiquadCase{"q of one half",      stage(0, 0, 1.0, 1.0, 0.5),    1.0,  -1},
    BiquadCase{"q below one half",   stage(0, 0, 1.0, 1.0, 0.4),    1.0,  -1}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });
// clang-format on

// ---- The values and texts of the biquad ----

TEST(HighQBiquad, QOfOneHalfGivesZeroR1AndR3AndBelowNegative) {
    const auto half = highQBiquadValues(stage(0, 0, 1, 1, 0.5), 1, denorm1k);
    EXPECT_EQ(half.R[0], 0);
    EXPECT_EQ(half.R[2], 0);
    const auto below = highQBiquadValues(stage(0, 0, 1, 1, 0.4), 1, denorm1k);
    EXPECT_NEAR(below.R[0], -470, 1e-9);
    EXPECT_EQ(below.R[2], below.R[0]);
    const auto lines = highQBiquadLines(below);
    EXPECT_EQ(lines[0], "R1= -470 ");
    EXPECT_EQ(lines[2], "R3= -470 ");
}

TEST(HighQBiquad, LowpassUsesAllThreeTapsWithE2MinusTwiceE1) {
    const auto v = highQBiquadValues(stage(0, 0, 2.0, 2.0, 0.7071), 1, denorm1k);
    EXPECT_NEAR(v.e[1], -2 * v.e[0], 1e-14);
    EXPECT_NEAR(v.e[2], -v.e[0], 1e-14);
    for (const double r : {v.R[6], v.R[7], v.R[8]}) {
        EXPECT_GT(r, 0);
        EXPECT_LT(r, highQOpenTap);
    }
    // e3 < 0 inverts the stage: R9 positive, e1 moved to the inverse node, e2 stays.
    EXPECT_LT(v.e[2], 0);
    EXPECT_TRUE(v.taps.e1FromInverse);
    EXPECT_FALSE(v.taps.e2FromInverse);
}

TEST(HighQBiquad, BandpassHasAnOpenR8AndFlipsOnlyTheE2Tap) {
    const auto v = highQBiquadValues(stage(0, 0.3, 0, 1.2, 8.0), 1, denorm1k);
    EXPECT_EQ(v.e[1], highQZeroWeight);
    EXPECT_EQ(v.e[0], v.e[2]);
    EXPECT_LT(v.e[0], 0);
    EXPECT_FALSE(v.taps.e1FromInverse);  // "-e1"
    EXPECT_TRUE(v.taps.e2FromInverse);   // "-e2"
    const auto lines = highQBiquadLines(v);
    EXPECT_EQ(lines[7], "R8= INFINITY");
    EXPECT_NE(lines[6], "R7= INFINITY");
    EXPECT_EQ(lines[9], "R10= 100000 ");
    // Written with its huge value all the same.
    const auto elements = highQBiquadElements(v, 1);
    EXPECT_NEAR(elements[8].value, 100000 / highQZeroWeight, 1);
}

TEST(HighQBiquad, WeightsAreTheirFifteenDigitText) {
    // q = 1/3·(...) makes weights with more than 15 significant digits.
    const auto v = highQBiquadValues(stage(1, 0, 1.0 / 3, 1.0 / 7, 1.0 / 0.7), 1, denorm1k);
    for (const double e : v.e)
        EXPECT_EQ(e, numericValue(numberText(e)));
    const double k1 = 2 / (2 * v.q + 1), k2 = (2 * v.q - 1) / (2 * v.q + 1);
    const double raw = (k2 + 1) * (1 - (1.0 / 3) / (1.0 / 7)) / (2 * k1);
    EXPECT_NE(v.e[1], raw);
    EXPECT_NEAR(v.e[1], raw, 1e-14 * std::fabs(raw));
}

TEST(HighQBiquad, AllPassResistorsAreRaisedByDecadesToAtLeastOneKiloohm) {
    for (const double D0 : {0.01, 0.3, 1.0, 7.0, 400.0}) {
        const auto v = highQBiquadValues(stage(0, 0, D0, D0, 2), 1, denorm1k);
        EXPECT_GE(v.R[4], 1000) << D0;
        EXPECT_LT(v.R[4], 10000) << D0;
        EXPECT_EQ(v.R[5], v.R[4]);
        EXPECT_EQ(v.C2, v.C1);
        // τ = R5·C1 (µF) = 1/(denorm·ω0)
        EXPECT_NEAR(v.R[4] * v.C1 * 1e-6 * denorm1k * std::sqrt(D0), 1, 1e-12) << D0;
    }
}

// ---- The records: field orders of the six amplifiers and their simulator form ----

TEST(HighQBiquad, RecordsKeepTheirFieldOrdersAndBecomeSourcesOfTheRightSign) {
    const auto circuit = designStage(stage(0, 0, 1, 1, 2), 1);
    const auto lines = defaultNetLines({";", circuit.elements});
    std::vector<std::string> amplifiers;
    for (std::size_t i = 1; i + 1 < lines.size(); i += 2)
        if (lines[i] == "O") amplifiers.push_back(lines[i + 1]);
    // clang-format off
    const std::vector<std::string> expected = {
        " 2, 4,0, 3, 100000, 1",   // input amplifier: output field 0, drives n+2 as reference
        " 7, 6,0, 7, 100000, 1",   // follower of n+5 driving n+6 the same way
        " 9, 10, 10,0, 100000, 1", // follower of n+8
        " 11,0,0, 12, 100000, 1",  // summing amplifier driving the stage output n+11
        "0, 3, 5,0, 1, 1E-05",     // n+4 = −V(n+2)
        "0, 7, 8,0, 1, 1E-05",     // n+7 = −V(n+6)
    };
    // clang-format on
    EXPECT_EQ(amplifiers, expected);
    // Read back, the inverter mark survives.
    const auto parsed = parseDefaultNet(lines);
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.circuit.elements.back().finalField, opAmpInverterMark);

    // E<n> out ref in+ in− gain: the input amplifier is V(0) − V(3) = A·(V(2) − V(4)).
    const auto cir = cirFromElements(parsed.circuit.elements, {});

    // The summing amplifier: V(12) = −A·V(11); the first inverter: V(5) = −V(3).
    EXPECT_NE(cir.find("EAMP1  0  3  2  4  100000"), std::string::npos) << cir;
    EXPECT_NE(cir.find("EAMP4  0  12  11  0  100000"), std::string::npos) << cir;
    EXPECT_NE(cir.find("EAMP5  5  0  0  3  1"), std::string::npos) << cir;
    EXPECT_NE(cir.find(".PRINT AC VM( 12 )"), std::string::npos) << cir;
}

TEST(HighQStages, StandardResistorReportNamesR1ToR10AndNoRaOrRb) {
    const auto circuit = designStage(stage(0, 0.3, 0, 1.2, 8.0), 1);
    ASSERT_EQ(circuit.reportResistors.size(), 10u);
    ASSERT_EQ(circuit.reportNames.size(), 10u);
    const auto text = standardResistorReport(1, circuit.reportResistors, circuit.reportNames);
    EXPECT_NE(text.find("\nR10"), std::string::npos) << text;
    EXPECT_NE(text.find("\nR9"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nR8"), std::string::npos) << text;  // 1E+15 ohms: no row
    EXPECT_EQ(text.find("\nRA"), std::string::npos) << text;
}

TEST(HighQStages, FirstOrderStagesAreTheIntegratorWithAmplifierGain100000) {
    StagePolynomial p;
    p.N0 = 1;
    p.D1 = 1;
    p.D0 = 0.6;
    const auto circuit = designStage(p, 1);
    EXPECT_EQ(circuit.kind, StageKind::FirstOrderLowpass);
    EXPECT_EQ(defaultNetLines({";", circuit.elements}).back(), "0, 2, 3,0, 100000, 1");
}

// ---- Forming and gaining the stages of a whole design ----

TEST(HighQDesign, OddLowpassWhoseRealPoleIsNotFirstPairsItWithTheNextPole) {
    const std::vector<cd> poles = {{-0.5, 0.8}, {-0.5, -0.8}, {-0.9, 0}};
    const auto active = activeDesignFrom(design(Band::Lowpass, 0, {}, poles));
    PairingCursor cursor;
    const auto first = HighQStages{}.formStage(active, cursor);
    EXPECT_TRUE(first.secondOrder());
    const auto second = HighQStages{}.formStage(active, cursor);
    EXPECT_TRUE(second.secondOrder());  // the real pole with the (missing) pole 4
    EXPECT_EQ(cursor.IT, 5);
}

struct WholeDesignCase {
    const char* name;
    design::Design file;
    std::map<int, double> userGains;
};

class HighQWholeDesign : public ::testing::TestWithParam<WholeDesignCase> {};

TEST_P(HighQWholeDesign, NetlistRealisesTheFinalDesignFile) {
    const auto& c = GetParam();
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    workfiles::writeDesignFile(folder, c.file);
    const auto run = runActiveDesign(folder, c.file, c.userGains, Topology::HighQ);
    ASSERT_FALSE(run.failure);
    EXPECT_EQ(folder.readLines("DEFAULT.NET").value().front().rfind(";ACTIVE STATE-VARIABLE ", 0),
              0u);
    const auto finalDesign = workfiles::readDesignFile(folder).value();
    const auto parsed = parseDefaultNet(folder.readLines("DEFAULT.NET").value());
    ASSERT_FALSE(parsed.error);
    int output = 0;
    for (const auto& e : parsed.circuit.elements)
        for (const auto& node : e.nodes)
            output = std::max(output, static_cast<int>(node.number));
    for (const double w : {0.2, 0.6, 0.9, 1.0, 1.1, 1.7, 3.0}) {
        cd h = finalDesign.gain;
        for (const auto& z : finalDesign.zeros)
            h *= cd(0, w) - z;
        for (const auto& p : finalDesign.poles)
            h /= cd(0, w) - p;
        const auto got = quarnel::test::nodalGain(parsed.circuit.elements, output, w * denorm1k);
        if (std::abs(h) < 1e-4) continue;  // near a zero: relative error means nothing
        EXPECT_NEAR(std::abs(got) / std::abs(h), 1.0, 2e-3) << c.name << " w=" << w;
    }
}

// The design with the gain constant the approximation hands on: its response peaks at 1 over
// the grid.
design::Design peakingAtOne(design::Design d) {
    const auto grid = frequencyGrid(d.bandRatio == 0 ? 1 : d.bandRatio);
    double peak = 0;
    for (std::size_t i = 0; i < grid.W.size(); ++i) {
        cd h = 1;
        for (const auto& z : d.zeros)
            h *= cd(0, grid.W[i]) - z;
        for (const auto& p : d.poles)
            h /= cd(0, grid.W[i]) - p;
        peak = std::max(peak, std::abs(h));
    }
    d.gain = 1 / peak;
    return d;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Designs, HighQWholeDesign, ::testing::Values(
    WholeDesignCase{"Butterworth5Lowpass",
                    peakingAtOne(design(Band::Lowpass, 0, {}, butterworth5Poles())), {}},
    WholeDesignCase{"Butterworth5HighpassUserGain",
                    peakingAtOne(design(Band::Highpass, 0, {0, 0, 0, 0, 0}, butterworth5Poles())),
                    {{2, 3.0}}},
    WholeDesignCase{"InverseTchebyscheffLowpass",
                    peakingAtOne(design(Band::Lowpass, 2, {{0, 2.0}, {0, -2.0}},
                                        {{-0.9, 0}, {-0.3, 0.9}, {-0.3, -0.9}})), {}},
    WholeDesignCase{"HighQBandpass",
                    peakingAtOne(design(Band::Bandpass, 1, {0, 0},
                           {{-0.01, 0.95}, {-0.01, -0.95}, {-0.012, 1.05}, {-0.012, -1.05}},
                           1, 2.0)),
                    {{1, 0.5}}},
    // Peaking at 0 Hz, 5 dB above its band edges: the stage gain counts the grid point next
    // to 0 Hz, so the circuit keeps the design's gain constant.
    WholeDesignCase{"BandstopPeakingAtZeroHertzKeepsTheDesignsGain",
                    design(Band::Bandstop, 0, {{0, 1.58113883008419}, {0, -1.58113883008419}},
                           {{-0.0166693526039126, 0}, {-149.975830459887, 0}}, 1, 2.5),
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
