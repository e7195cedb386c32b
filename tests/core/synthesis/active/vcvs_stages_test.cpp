/*
 * Checks that each stage VcvsStages::design builds from a StagePolynomial and a gain realises that
 * polynomial when its elements are solved by nodal analysis. It also checks how vcvsValues chooses
 * values: ladder capacitor ratios, resistor scaling, gain resistors, and dividers for gains below
 * one. Last, whole designs go through runActiveDesign, and the parsed DEFAULT.NET must follow the
 * design's zeros over poles, scaled by the user gains. Every call passes the same shared lowpass
 * design and the seven-entry resistor vector as its context, so only the polynomial, the gain and
 * the first node change between cases.
 */
#include "core/synthesis/active/vcvs_stages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <optional>

#include "core/app/active_driver.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "active_test_designs.h"
#include "nodal_analysis.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::synthesis;
using namespace quarnel::core::synthesis::active;
using quarnel::core::app::runActiveDesign;
using cd = std::complex<double>;
using quarnel::test::denorm1k;
using quarnel::test::design;
using quarnel::test::stageResponse;

// Built once on first use from the pole pair −0.7071 ± 0.7071j; every stage and value call below
// shares it, so the tests vary only the polynomial and gain.
const ActiveDesign& lowpassDesign() {
    static const ActiveDesign active =
        activeDesignFrom(design(Band::Lowpass, 0, {}, {{-0.7071, 0.7071}, {-0.7071, -0.7071}}));
    return active;
}

// Seven zeros in the last design argument; the regain test swaps the first for 600000 and gets a
// different capacitor, so this slot does change the result.
const std::vector<double> freshResistors(7, 0.0);

// Builds the stage with its first node at firstNode, so tests can check how the node numbers are
// offset.
StageCircuit stage(const StagePolynomial& p, double g, int firstNode = 1) {
    return VcvsStages{}.design({lowpassDesign(), p, g, firstNode, freshResistors});
}
// Returns the raw component values for a stage starting at node 1, without building elements.
VcvsValues values(const StagePolynomial& p, double g) {
    return vcvsValues({lowpassDesign(), p, g, 1, freshResistors});
}

// The seven fields read as numerator s², s and constant, denominator s², s and constant, then Q;
// bandpassPoly(5.477, 1.1) gives denominator s² + 0.2008 s + 1.21.
StagePolynomial lowpass(double q, double N0 = 1) { return {0, 0, N0, 1, 1 / q, 1, q}; }
StagePolynomial highpass(double q) { return {1, 0, 0, 1, 1 / q, 1, q}; }
StagePolynomial bandpassPoly(double q, double w0 = 1) { return {0, 1, 0, 1, w0 / q, w0 * w0, q}; }

// Counts elements of one kind, for checks such as "only R1 and R2".
int count(const std::vector<Element>& elements, ElementKind kind) {
    return static_cast<int>(std::count_if(elements.begin(), elements.end(),
                                          [kind](const Element& e) { return e.kind == kind; }));
}

// Precondition: the list holds an op-amp, since the found iterator is dereferenced directly.
const Element& theOpAmp(const std::vector<Element>& elements) {
    return *std::find_if(elements.begin(), elements.end(),
                         [](const Element& e) { return e.kind == ElementKind::OpAmp; });
}

// ---- Every stage kind, in every form, realises its polynomial (nodal analysis) ----

using quarnel::test::PrintTo;

// One stage case: the polynomial and gain in, the stage kind and variant expected out.
struct KindCase {
    const char* name;
    StagePolynomial polynomial;
    double g;
    StageKind kind;
    // 1 marks the divider form, as the table heading notes; 0 the other forms.
    int variant;
    // −1 for the inverting circuits; it is multiplied into the phase ratio so the check still
    // expects zero phase.
    double polarity = 1;
};

class VcvsStageRealisesPolynomial : public ::testing::TestWithParam<KindCase> {};

TEST_P(VcvsStageRealisesPolynomial, MagnitudeAndPhaseMatchAcrossTheBand) {
    const auto& c = GetParam();
    // Starting at node 4 rather than 1 proves that the stage honours firstNode.
    const auto circuit = stage(c.polynomial, c.g, 4);
    ASSERT_EQ(circuit.kind, c.kind);
    EXPECT_EQ(circuit.variant, c.variant);
    const auto& e = circuit.elements;
    EXPECT_TRUE(std::any_of(e.begin(), e.end(), [](const Element& x) {
        return std::find(x.nodes.begin(), x.nodes.end(), NetNode(4)) != x.nodes.end();
    })) << "the stage starts at its input node";
    // The frequencies span the band below, at and above the normalised centre 1.
    for (const double w : {0.05, 0.3, 0.9, 1.0, 1.1, 2.5, 8.0}) {
        const cd wanted = stageResponse(c.polynomial, c.g, w);
        // Skips points where the expected response vanishes, such as a notch zero, where the ratio
        // got/wanted means nothing.
        if (std::abs(wanted) < 1e-6) continue;
        // The nodal analysis drives node 1: put a wire in front of a stage starting at 4.
        auto elements = circuit.elements;
        elements.push_back(resistor(1, 4, 1e-6));
        // Every nodalGain call in this file scales the normalised w by denorm1k.
        const cd got = quarnel::test::nodalGain(elements, circuit.outputNode, w * denorm1k);
        // A 10^6 op-amp and a 1 µΩ wire: agreement to about 10^-4 even at Q = 10.
        EXPECT_NEAR(std::abs(got / wanted), 1.0, 2e-3) << c.name << " at w=" << w;
        // Sallen-Key sections do not invert; the multiple-feedback circuits do.
        EXPECT_NEAR(std::arg(got / wanted * c.polarity), 0.0, 2e-3) << c.name << " at w=" << w;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(AllKinds, VcvsStageRealisesPolynomial, ::testing::Values(
    //        name                     polynomial                 g      kind                             variant (1: divider)
    KindCase{"lowpass follower",     lowpass(0.7071),            1.0,   StageKind::SecondOrderLowpass,  0},
    KindCase{"lowpass gain 3",       lowpass(2.449, 2),          1.5,   StageKind::SecondOrderLowpass,  0},
    KindCase{"lowpass divider 0.5",  lowpass(0.7071),            0.5,   StageKind::SecondOrderLowpass,  1},
    KindCase{"lowpass Q 10",         lowpass(10),                1.0,   StageKind::SecondOrderLowpass,  0},
    KindCase{"lowpass Q 0.52 gain 8",lowpass(0.52),              8.0,   StageKind::SecondOrderLowpass,  0},
    KindCase{"lowpass negative",     lowpass(1.3),               -2.0,  StageKind::SecondOrderLowpass,  1},
    KindCase{"bandpass",             bandpassPoly(5.477, 1.1),   0.2,   StageKind::Bandpass,            0},
    KindCase{"bandpass high gain",   bandpassPoly(2, 0.8),       3.0,   StageKind::Bandpass,            0},
    KindCase{"bandpass negative",    bandpassPoly(3),            -2.0,  StageKind::Bandpass,            0},
    KindCase{"highpass follower",    highpass(1.307),            1.0,   StageKind::SecondOrderHighpass, 0},
    KindCase{"highpass gain 2.5",    highpass(3.0),              2.5,   StageKind::SecondOrderHighpass, 0},
    KindCase{"highpass divider 0.4", highpass(0.541),            0.4,   StageKind::SecondOrderHighpass, 1},
    KindCase{"highpass negative",    highpass(0.9),              -0.7,  StageKind::SecondOrderHighpass, 1},
    // First-order stages and notch sections are the multiple-feedback circuits.
    KindCase{"first-order lp",       {0, 0, 1, 0, 1, 0.8, 0},    0.8,   StageKind::FirstOrderLowpass,   0, -1},
    KindCase{"first-order hp",       {0, 1, 0, 0, 1, 0.6, 0},    2.0,   StageKind::FirstOrderHighpass,  0, -1},
    KindCase{"notch divider",        {1, 0, 4, 1, 1.0, 0.89, 0.943}, 0.2, StageKind::Notch,             0},
    KindCase{"notch amplifier",      {1, 0, 4, 1, 1.0, 0.89, 0.943}, 5.0, StageKind::Notch,             1}));
// clang-format on

// ---- The lowpass capacitor ladder ----

TEST(VcvsLadder, RunsThroughTheSeriesSkippingTenToTwentyTwo) {
    // Starting from 1, the ladder steps 2.2, 3.3, 4.7, 6.8 and then jumps to 22, skipping 10 to 22
    // in each decade.
    const double expected[] = {2.2, 3.3, 4.7, 6.8, 22, 33, 47, 68, 220, 330, 470, 680, 2200};
    double c = 1;
    for (const double next : expected) {
        c = nextLadderCapacitor(c);
        EXPECT_NEAR(c, next, next * 1e-12);
    }
    // The same skip holds a decade below: 0.068 is followed by 0.22.
    EXPECT_NEAR(nextLadderCapacitor(0.068), 0.22, 1e-15);
}

TEST(VcvsLowpass, CapacitorRatioIsTheFirstLadderValueAboveTheMinimum) {
    // clang-format off
    const struct { double q; double g; double ratio; } cases[] = {
        {0.7071, 1.0, 2.2},   // needs C1 >= 2 C2
        {10,     1.0, 470},   // needs 400: 1, 2.2, ..., 68, 220, 330, 470
        {0.5,    1.0, 1},     // needs exactly 1: the start already holds
        {0.5412, 1.0, 2.2},   // needs 1.17
        {2,      3.0, 1},     // gain 3: 16/(1 + 32) < 1
    };
    // clang-format on
    for (const auto& c : cases) {
        // C[0]/C[1] is C1/C2, the ratio the stage chose.
        const auto v = values(lowpass(c.q), c.g);
        EXPECT_NEAR(v.C[0] / v.C[1], c.ratio, c.ratio * 1e-9) << "Q=" << c.q << " g=" << c.g;
    }
}

// Checks the resistor floor across a wide range of Q and gain, including gains below, at and above
// one.
TEST(VcvsLowpass, ResistorsAreScaledToAtLeastOneKiloOhm) {
    for (const double q : {0.5, 0.6, 0.7071, 1.3, 3.0, 10.0, 40.0}) {
        for (const double g : {0.3, 1.0, 4.0}) {
            const auto v = values(lowpass(q), g);
            EXPECT_GE(std::fabs(v.R[1]), 1000) << "Q=" << q << " g=" << g;
            // R1 before the divider is R1·H0 (H0 < 1) or R1.
            const double source = v.divider ? v.R[0] * v.H0 : v.R[0];
            EXPECT_GE(std::fabs(source), 1000) << "Q=" << q << " g=" << g;
            // Together with the two floors, this keeps the smaller of the source resistor and R2
            // in [1 kΩ, 10 kΩ).
            EXPECT_LT(std::min(std::fabs(source), std::fabs(v.R[1])), 10000) << "Q=" << q;
        }
    }
}

TEST(VcvsLowpass, UnityGainIsAFollowerWithoutGainResistors) {
    // 1.0005 is within 0.001 of 1 and counts as unity.
    const auto circuit = stage(lowpass(0.7071), 1.0005, 5);
    // The follower form is the Direct variant, with no amplifier resistors.
    EXPECT_EQ(circuit.variant, static_cast<int>(VcvsForm::Direct));
    // The follower's output is firstNode + 3, here 8; the amplifier form ends one node later.
    EXPECT_EQ(circuit.outputNode, 5 + 3);
    const auto& amp = theOpAmp(circuit.elements);
    EXPECT_EQ(amp.nodes[1], amp.nodes[2]) << "inverting input tied to the output";
    // The op-amp's first node is firstNode + 2, the node between the capacitors.
    EXPECT_EQ(amp.nodes[0], NetNode(5 + 2));
    EXPECT_EQ(count(circuit.elements, ElementKind::Resistor), 2) << "only R1 and R2";
    ASSERT_EQ(circuit.componentLines.size(), 4u);
    // The table still prints R3 and R4, as an open and a short, in fixed-width columns.
    EXPECT_EQ(circuit.componentLines[1], " R3 = INFINITY                    R4 = 0 ");
    // The second column of a component line starts at character 34; later tests rely on the same
    // column.
    EXPECT_EQ(circuit.componentLines[1].find("R4"), 34u);
}

TEST(VcvsLowpass, HalfGainDividerSplitsTheSourceResistor) {
    // At g = 0.5 the divider takes the whole gain, so the values can be compared with the unity
    // case.
    const auto unity = values(lowpass(1.2), 1.0);
    const auto half = values(lowpass(1.2), 0.5);
    ASSERT_TRUE(half.divider);
    // R5 = R1/(1 − H0) and R1 ← R1/H0: both twice the unity-gain R1, in parallel equal to it.
    EXPECT_DOUBLE_EQ(half.R[4], 2 * unity.R[0]);
    EXPECT_DOUBLE_EQ(half.R[0], 2 * unity.R[0]);
    // The divider's parallel resistance equals the unity R1, so the filter sees the same source
    // resistance.
    EXPECT_NEAR(half.R[0] * half.R[4] / (half.R[0] + half.R[4]), unity.R[0], 1e-9 * unity.R[0]);
    // The divider ratio R5/(R1 + R5) gives the half gain.
    EXPECT_NEAR(half.R[4] / (half.R[0] + half.R[4]), 0.5, 1e-12);
    // R2 and the amplifier gain k are unchanged, because the divider alone sets the gain.
    EXPECT_DOUBLE_EQ(half.R[1], unity.R[1]);
    EXPECT_EQ(half.k, 1);
    const auto lines = vcvsComponentLines(half);
    // R5 is printed in a third column at character 56.
    EXPECT_EQ(lines[1].find("R5 ="), 56u) << lines[1];
    EXPECT_EQ(lines[0].find("R2 ="), 34u) << lines[0];
}

TEST(VcvsLowpass, GainAboveOneSetsTheAmplifierNetwork) {
    // With g = 2.5 the amplifier network is used, and the output moves to firstNode + 4 = 5.
    const auto circuit = stage(lowpass(1.0), 2.5, 1);
    const auto v = values(lowpass(1.0), 2.5);
    // R4/R3 = 15000/10000 = 1.5 = g − 1.
    EXPECT_DOUBLE_EQ(v.R[2], 10000);
    EXPECT_DOUBLE_EQ(v.R[3], 15000);
    EXPECT_EQ(circuit.outputNode, 5);
    // R1, R2, R4, op-amp, R3, C1, C2.
    const ElementKind order[] = {ElementKind::Resistor, ElementKind::Resistor,
                                 ElementKind::Resistor, ElementKind::OpAmp,
                                 ElementKind::Resistor, ElementKind::Capacitor,
                                 ElementKind::Capacitor};
    ASSERT_EQ(circuit.elements.size(), std::size(order));
    for (std::size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(circuit.elements[i].kind, order[i]) << i;
    // elements[5] is C1; its second node is the stage output, where it feeds back.
    EXPECT_EQ(circuit.elements[5].nodes[1], NetNode(5)) << "C1 goes to the stage output";
}

// ---- Bandpass ----

TEST(VcvsBandpass, AmplifierGainOfExactlyOneWritesNoR5AndUsesAFollower) {
    // D0 = 1, D1 = 2.5 and a centre gain n1·g = 0.5 make k = 3 + n1·g − D1 = 1.
    const StagePolynomial p{0, 1, 0, 1, 2.5, 1, 0.4};
    // This is the case where the amplifier needs no gain, so R5 is written as 0.
    const auto v = values(p, 0.5);
    EXPECT_EQ(v.k, 1);
    EXPECT_EQ(v.R[4], 0);
    const auto circuit = stage(p, 0.5, 1);
    // The follower output is firstNode + 3 = 4.
    EXPECT_EQ(circuit.outputNode, 4);
    const auto& amp = theOpAmp(circuit.elements);
    EXPECT_EQ(amp.nodes[1], amp.nodes[2]);
    EXPECT_EQ(count(circuit.elements, ElementKind::Resistor), 4) << "R1, R2, R4, R3";
    // At w = 1 the response is n1·g·j/(D1·j) = 0.5/2.5 = 0.2.
    const auto gain = quarnel::test::nodalGain(circuit.elements, 4, 1.0 * denorm1k);
    EXPECT_NEAR(std::abs(gain), 0.5 / 2.5, 1e-5);
}

TEST(VcvsBandpass, GainNetworkAndResistorFloor) {
    for (const double q : {0.7, 2.0, 8.0, 30.0}) {
        // A gain of 1/q gives a centre gain n1·g/D1 = (1/q)/(1/q) = 1 for every Q.
        const auto v = values(bandpassPoly(q), 1.0 / q);  // centre gain 1
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(std::fabs(v.R[i]), 1000) << "Q=" << q << " R" << i + 1;
        // R4 is fixed at 10 kΩ, and R5 = (k − 1)·R4 sets the amplifier gain to k.
        EXPECT_DOUBLE_EQ(v.R[3], 10000);
        EXPECT_NEAR(v.R[4], (v.k - 1) * 10000, 1e-9 * std::fabs(v.R[4]));
        EXPECT_EQ(v.C[0], v.C[1]);
    }
}

// ---- Highpass ----

TEST(VcvsHighpass, EqualCapacitorsWithAStandardSeriesCapacitor) {
    // Gain 2 uses the amplifier, so C3 is unused and stays zero.
    const auto v = values(highpass(0.7071), 2.0);
    EXPECT_EQ(v.C[0], v.C[1]);
    EXPECT_EQ(v.C[2], 0);
    EXPECT_NEAR(v.C[0], 0.000000001, 1e-20) << "1e-5/(2π·1k) = 1.59 nF rounds to 1.0 nF";
    const auto lines = vcvsComponentLines(v);
    ASSERT_EQ(lines.size(), 4u);
    // R3 sits in the second column of the third line.
    EXPECT_EQ(lines[2].substr(34), "R3 = 10000 ohms ");
}

TEST(VcvsHighpass, GainBelowOneSplitsTheSeriesCapacitor) {
    // A gain of 0.25 splits the series capacitor into a capacitive divider.
    const auto v = values(highpass(0.7071), 0.25);
    ASSERT_TRUE(v.divider);
    EXPECT_NEAR(v.C[0] + v.C[2], v.C[1], 1e-12 * v.C[1]) << "C1 + C3 is the computed capacitor";
    // C1/(C1 + C3) = 0.25 is the divider ratio.
    EXPECT_NEAR(v.C[0] / v.C[1], 0.25, 1e-12);
    EXPECT_NEAR(v.C[0], 0.00000000033, 1e-20) << "0.25·1.59 nF = 0.40 nF rounds to 0.33 nF";
    const auto lines = vcvsComponentLines(v);
    EXPECT_EQ(lines[1].find("C3= "), 34u) << lines[1];
    // With the divider, the amplifier is a follower: R3 is open and R4 is shorted.
    EXPECT_EQ(lines[2].substr(34), "R3 = INFINITY ");
    EXPECT_EQ(lines[3].substr(34), "R4 = 0 ohms   ");
}

TEST(VcvsHighpass, LargeResistorsAfterRegainMoveTheCapacitorOneDecadeUp) {
    const StagePolynomial p = highpass(1.0);
    // The first value here is 600000, far above the floor, where the fresh vector holds zero.
    const std::vector<double> large = {600000, 0, 0, 0, 0, 0, 0};
    const auto first = values(p, 1.0);
    const auto again = vcvsValues({lowpassDesign(), p, 1.0, 1, large});
    // The capacitor steps up a decade and R1 down a decade, so their product is unchanged.
    EXPECT_DOUBLE_EQ(again.C[0], 10 * first.C[0]);
    EXPECT_DOUBLE_EQ(again.R[0], first.R[0] / 10);
}

// ---- Whole designs: the written netlist realises the final design file ----

struct DesignCase {
    // The case label, also used, with non-alphanumerics replaced, as the test name.
    const char* name;
    Band band;
    // Passed through to design() with the band, zeros and poles.
    int family;
    std::vector<cd> zeros;
    std::vector<cd> poles;
    // Passed to design(); only the bandpass case sets it non-zero.
    double bandRatio;
    // User gains keyed by stage number; the expected effect is their product.
    std::map<int, double> gains;
};

std::vector<cd> butterworth(int n) {
    std::vector<cd> poles;
    if (n % 2) poles.push_back(-1.0);
    for (int k = n / 2; k >= 1; --k) {  // ascending Q
        const double a = std::numbers::pi * (2 * k - 1) / (2 * n);
        poles.push_back({-std::sin(a), std::cos(a)});
        poles.push_back({-std::sin(a), -std::cos(a)});
    }
    return poles;
}

class VcvsDesign : public ::testing::TestWithParam<DesignCase> {};

// The cascade realises the design's zeros over its poles with the automatic stage gains (the
// peak on the response grid is 1) times the user gains: its gain over the transfer function
// is the same at every frequency, and the user gains scale it by their product.
TEST_P(VcvsDesign, DefaultNetRealisesTheDesignTimesTheUserGains) {
    // Each response call writes the design and runs it in a fresh temporary folder, so a run with
    // gains and a run without gains do not share files.
    const auto& c = GetParam();
    const auto d = design(c.band, c.family, c.zeros, c.poles, 1, c.bandRatio);
    const auto response = [&](const std::map<int, double>& gains, double w) {
        TempFolder temp;
        workfiles::WorkFolder folder(temp.path());
        EXPECT_TRUE(folder.ensureExists());
        workfiles::writeDesignFile(folder, d);
        const auto run = runActiveDesign(folder, d, gains, Topology::Vcvs);
        EXPECT_FALSE(run.failure);
        // DEFAULT.NET must exist; value() is taken without a check.
        const auto lines = folder.readLines("DEFAULT.NET").value();
        EXPECT_EQ(lines[0].substr(0, 15), "; ACTIVE VCVS  ");
        const auto parsed = parseDefaultNet(lines);
        EXPECT_FALSE(parsed.error);
        // The highest node number in the parsed netlist is taken as the cascade output.
        int output = 0;
        for (const auto& e : parsed.circuit.elements)
            for (const auto& node : e.nodes)
                output = std::max(output, static_cast<int>(node.number));
        return quarnel::test::nodalGain(parsed.circuit.elements, output, w * denorm1k);
    };
    double product = 1;
    for (const auto& [stage, gain] : c.gains)
        product *= gain;
    // The scale is fixed at the first frequency whose response is usable; every later point must
    // match it.
    std::optional<double> scale;
    for (const double w : {0.02, 0.4, 0.8, 0.95, 1.0, 1.05, 1.3, 2.0, 4.0}) {
        cd h = 1;
        for (const auto& z : d.zeros)
            h *= cd(0, w) - z;
        for (const auto& p : d.poles)
            h /= cd(0, w) - p;
        const double gained = std::abs(response(c.gains, w));
        const double plain = std::abs(response({}, w));
        if (plain < 1e-4) continue;  // deep in a stopband or at a notch
        if (!scale) scale = plain / std::abs(h);
        EXPECT_NEAR(plain / std::abs(h) / *scale, 1.0, 2e-3) << c.name << " w=" << w;
        // Only magnitudes are compared, so the −2.0 gain in the bandpass case still expects a
        // factor of 2.
        EXPECT_NEAR(gained / plain, std::fabs(product), 2e-3 * std::fabs(product))
            << c.name << " w=" << w;
    }
}

// Two conjugate zero pairs, at ±1.8j and ±3.2j, for the notch stages.
const std::vector<cd> ellipticZeros = {{0, 1.8}, {0, -1.8}, {0, 3.2}, {0, -3.2}};
const std::vector<cd> ellipticPoles = {{-0.45, 0}, {-0.32, 0.7}, {-0.32, -0.7},
                                       {-0.08, 1.0}, {-0.08, -1.0}};
// Three conjugate pole pairs around the bandpass centre.
const std::vector<cd> bandpassPoles = {{-0.08, 0.9}, {-0.08, -0.9}, {-0.1, 1.3},
                                       {-0.1, -1.3}, {-0.05, 1.6}, {-0.05, -1.6}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Designs, VcvsDesign, ::testing::Values(
    DesignCase{"butterworth lp 5",      Band::Lowpass,  0, {}, butterworth(5), 0, {}},
    DesignCase{"butterworth lp 6 gains",Band::Lowpass,  0, {}, butterworth(6), 0, {{1, 0.5}, {3, 4.0}}},
    DesignCase{"butterworth hp 5",      Band::Highpass, 0, {0, 0, 0, 0, 0}, butterworth(5), 0, {{2, 0.3}}},
    DesignCase{"bandpass 6",            Band::Bandpass, 1, {0, 0, 0}, bandpassPoles, 2.0, {{2, -2.0}}},
    DesignCase{"elliptic lp 5 notches", Band::Lowpass,  2, ellipticZeros, ellipticPoles, 0, {{3, 3.0}}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Test names may hold only letters, digits and underscores, so "butterworth lp 5" becomes
        // "butterworth_lp_5".
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });
// clang-format on

}  // namespace
