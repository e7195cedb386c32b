/*
 * Tests the state-variable active stage designer, from the pairing of poles and zeros into stage
 * polynomials to whole netlists. Each stage netlist, or the parsed DEFAULT.NET, is solved with
 * `nodalGain` and compared with the polynomial response `stageResponse` gives or with the design's
 * own product of zeros over poles. Parameterised suites take their cases from tables. A
 * `CumulativeResponse` carries the cascade's response from one `stateVariableGain` call to the
 * next. `runActiveDesign` writes the netlist and the final design file into a temporary work
 * folder, and the tests read both back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "core/app/active_driver.h"
#include "core/app/active_synthesis.h"
#include "core/synthesis/active/state_variable_stages.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "nodal_analysis.h"
#include "stage_test_designs.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::synthesis;
using namespace quarnel::core::synthesis::active;
using quarnel::core::app::runActiveDesign;
using cd = std::complex<double>;

using quarnel::test::activeTestDesign;
using quarnel::test::denorm1k;
using quarnel::test::stageResponse;

// Butterworth of odd order n, real pole first, then conjugate pairs in ascending Q.
std::vector<cd> butterworthOdd(int n) {
    // The real pole at −1 goes first, then one pair at angle kπ/n for each k from (n−1)/2 down to
    // 1. For n = 5 the loop runs k = 2, then 1, giving −0.309 ± 0.951j and then −0.809 ± 0.588j.
    // Every pole lies on the unit circle.
    std::vector<cd> poles = {{-1, 0}};
    for (int k = (n - 1) / 2; k >= 1; --k) {
        const double a = k * std::numbers::pi / n;
        poles.push_back({-std::cos(a), std::sin(a)});
        poles.push_back({-std::cos(a), -std::sin(a)});
    }
    return poles;
}

// ---- Pairing and numerators ----

using quarnel::test::PrintTo;

// One row of the pairing table: a design's band, family, zeros and poles, and the coefficients
// expected in the first stage that `stateVariableStage` forms from them.
struct PairingCase {
    const char* name;
    Band band;
    int family;
    std::vector<cd> zeros;
    std::vector<cd> poles;
    StagePolynomial first;  // the first stage formed (q not compared)
    // The cursor's two fields are compared exactly after a single call on a fresh cursor, so they
    // show how far that one stage consumed the pole and zero lists.
    int IT, IG;             // the cursor after it
};

class StateVariablePairing : public ::testing::TestWithParam<PairingCase> {};

// N2, N0 and D2 are compared exactly and n1, D1 and D0 to 1e-12; the row's q is never read.
TEST_P(StateVariablePairing, FirstStageAndCursor) {
    const auto& c = GetParam();
    const auto active = activeDesignFrom(activeTestDesign(c.band, c.family, c.zeros, c.poles));
    PairingCursor cursor;
    const auto p = stateVariableStage(active, cursor);
    EXPECT_DOUBLE_EQ(p.N2, c.first.N2) << c.name;
    EXPECT_NEAR(p.n1, c.first.n1, 1e-12) << c.name;
    EXPECT_DOUBLE_EQ(p.N0, c.first.N0) << c.name;
    EXPECT_DOUBLE_EQ(p.D2, c.first.D2) << c.name;
    EXPECT_NEAR(p.D1, c.first.D1, 1e-12) << c.name;
    EXPECT_NEAR(p.D0, c.first.D0, 1e-12) << c.name;
    EXPECT_EQ(cursor.IT, c.IT) << c.name;
    EXPECT_EQ(cursor.IG, c.IG) << c.name;
}

// The pair −0.5 ± j multiplies out to s² + 1·s + 1.25, which is the D1 = 1 and D0 = 1.25 in the
// table's second-order rows. Zeros −0.1 ± 2j likewise give n1 = 0.2 and N0 = 0.01 + 4 = 4.01.
const std::vector<cd> pair1 = {{-0.5, 1}, {-0.5, -1}};
const std::vector<cd> pair2 = {{-0.2, 1.5}, {-0.2, -1.5}};
// `a` is taken by value, so the caller's vector is untouched and the result keeps a's poles before
// b's. The pairing rules depend on that order: a real pole first gives a first-order stage, a real
// pole later does not.
std::vector<cd> join(std::vector<cd> a, const std::vector<cd>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, StateVariablePairing, ::testing::Values(
    //           name                          band            fam zeros                              poles                                    N2 n1   N0    D2 D1    D0    q    IT IG
    PairingCase{"odd lowpass, real pole 1",    Band::Lowpass,  0, {},                                 join({{-0.7, 0}}, pair1),                {0, 0,   1,    0, 1,    0.7,  0}, 2, 1},
    PairingCase{"odd highpass, real pole 1",   Band::Highpass, 0, {},                                 join({{-0.7, 0}}, pair1),                {0, 1,   0,    0, 1,    0.7,  0}, 2, 1},
    // A real pole that is not pole 1 is paired with the next pole: no first-order stage.
    PairingCase{"real pole not first",         Band::Lowpass,  0, {},                                 join(pair1, {{-0.7, 0}}),                {0, 0,   1,    1, 1,    1.25, 0}, 3, 3},
    PairingCase{"even order",                  Band::Lowpass,  0, {},                                 join(pair1, pair2),                      {0, 0,   1,    1, 1,    1.25, 0}, 3, 3},
    PairingCase{"inverse lowpass zeros on jw", Band::Lowpass,  2, {{0, 2}, {0, -2}},                  pair1,                                   {1, 0,   4,    1, 1,    1.25, 0}, 3, 3},
    // Zeros off the imaginary axis give the s-coefficient −(re z1 + re z2).
    PairingCase{"zeros off the axis",          Band::Lowpass,  3, {{-0.1, 2}, {-0.1, -2}},            pair1,                                   {1, 0.2, 4.01, 1, 1,    1.25, 0}, 3, 3},
    PairingCase{"bandpass classical",          Band::Bandpass, 1, {{0, 0}, {0, 0}},                   pair1,                                   {0, 1,   0,    1, 1,    1.25, 0}, 3, 3},
    PairingCase{"bandstop",                    Band::Bandstop, 0, {{0, 1.2}, {0, -1.2}},              pair1,                                   {1, 0,   1.44, 1, 1,    1.25, 0}, 3, 3},
    PairingCase{"highpass classical",          Band::Highpass, 0, {{0, 0}, {0, 0}},                   pair1,                                   {1, 0,   0,    1, 1,    1.25, 0}, 3, 3}));
// clang-format on

// ---- The biquad realises its polynomial and scales its nodes ----

struct BiquadCase {
    const char* name;
    // The polynomial is used as given; its q field is 0 in every row.
    StagePolynomial polynomial;
    // `nodalGain` is solved at w·denorm rad/s, so the same normalised points check stages scaled
    // from 100 up to 10^6.
    double denorm;
};

class StateVariableBiquad : public ::testing::TestWithParam<BiquadCase> {};

TEST_P(StateVariableBiquad, RealisesThePolynomialWithEqualNodePeaks) {
    const auto& c = GetParam();
    // The design has no zeros or poles. The stage's shape comes only from `c.polynomial`, and its
    // frequency scale from `c.denorm`.
    const auto active =
        activeDesignFrom(activeTestDesign(Band::Lowpass, 0, {}, {}, 1, 0, c.denorm));
    const auto grid = frequencyGrid(1.0);
    CumulativeResponse response;
    // The response starts empty here, so the gain and node peaks come from this stage alone.
    const auto gain = stateVariableGain(response, grid, c.polynomial);
    const std::vector<double> held(7, 0.0);
    // Seven zero held values and the gain and node peaks just computed go to the designer.
    const StageInput input{active, c.polynomial, gain.g, 1, held, gain.peaks};
    const auto circuit = StateVariableStages{}.design(input);
    // Output node 10 is the netlist's last node, and the nodal solve reads the gain there.
    ASSERT_EQ(circuit.outputNode, 10);
    for (const double w : {0.05, 0.3, 0.9, 1.0, 1.1, 2.5, 8.0}) {
        const double wanted = std::abs(stageResponse(c.polynomial, gain.g, w));
        const double got =
            std::abs(quarnel::test::nodalGain(circuit.elements, circuit.outputNode, w * c.denorm));
        // Near a numerator zero the wanted magnitude vanishes and a ratio would blow up, so such
        // points are skipped rather than compared.
        if (wanted < 1e-6) continue;
        // Four op-amps of open-loop gain 10^5 in a loop: agreement to about 10^-3.
        EXPECT_NEAR(got / wanted, 1.0, 3e-3) << c.name << " at w=" << w;
    }
    // Highpass (4), bandpass (6) and lowpass (8) nodes all peak at 1 over the grid.
    for (const int node : {4, 6, 8}) {
        // The peak is searched at every grid point, not only the seven test frequencies, because
        // the scaling is defined over the whole grid.
        double peak = 0;
        for (std::size_t i = 0; i < gridPoints; ++i)
            peak = std::max(peak, std::abs(quarnel::test::nodalGain(circuit.elements, node,
                                                                    grid.W[i] * c.denorm)));
        EXPECT_NEAR(peak, 1.0, 3e-3) << c.name << " node " << node;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Numerators, StateVariableBiquad, ::testing::Values(
    //          name                  N2   n1    N0    D2 D1     D0     q   denorm
    BiquadCase{"lowpass",           {0,   0,    1,    1, 1.414, 1,     0}, denorm1k},
    BiquadCase{"lowpass high Q",    {0,   0,    1.1,  1, 0.05,  1.1,   0}, denorm1k},
    BiquadCase{"bandpass",          {0,   1,    0,    1, 0.2,   1.2,   0}, denorm1k},
    BiquadCase{"highpass",          {1,   0,    0,    1, 0.765, 1,     0}, 100},
    BiquadCase{"notch",             {1,   0,    4,    1, 1.0,   0.89,  0}, 1e6},
    BiquadCase{"general quadratic", {1,   -0.3, 2.0,  1, 0.4,   1.3,   0}, denorm1k},
    BiquadCase{"all-pass",          {1,   -0.6, 1.0,  1, 0.6,   1.0,   0}, 3e5}));
// clang-format on

TEST(StateVariableBiquad, HighpassPrintsInfinityForTheOpenSummingResistors) {
    const auto active = activeDesignFrom(activeTestDesign(Band::Highpass, 0, {}, {}));
    // A pure highpass numerator: n1 and N0 are zero, so only the highpass node feeds the summer.
    const StagePolynomial p{1, 0, 0, 1, 0.765, 1, 0};
    const std::vector<double> held(7, 0.0);
    // Gain 1 and node peaks {1, 1, 1} are given directly, without `stateVariableGain`.
    const auto circuit = StateVariableStages{}.design({active, p, 1, 1, held, {1, 1, 1}});
    ASSERT_EQ(circuit.componentLines.size(), 10u);
    EXPECT_EQ(circuit.componentLines[5].substr(0, 5), "R6=  ");
    EXPECT_EQ(circuit.componentLines[6], "R7= INFINITY");
    EXPECT_EQ(circuit.componentLines[7], "R8= INFINITY");
    // Of the summing resistors into node n+8 only R6 (from the highpass node n+3) is there.
    int into8 = 0;
    for (const auto& e : circuit.elements)
        if (e.kind == ElementKind::Resistor && e.nodes[1] == NetNode(9)) {
            ++into8;
            EXPECT_EQ(e.nodes[0], NetNode(4));
        }
    EXPECT_EQ(into8, 1);
    // The report lists no open resistor and names the eighth one.
    EXPECT_EQ(circuit.reportNames.size(), 8u);
    // The report is built from the circuit's own resistor values and names. R7 and R8 are absent
    // from it, while R6 appears.
    const auto report = standardResistorReport(1, circuit.reportResistors, circuit.reportNames);
    EXPECT_NE(report.find("\nR6    "), std::string::npos);
    EXPECT_EQ(report.find("\nR7    "), std::string::npos);
    EXPECT_EQ(report.find("\nR8    "), std::string::npos);
}

TEST(StateVariableBiquad, IntegratorResistorsStayBetweenOneKiloohmAndOneMegaohm) {
    const std::vector<double> held(7, 0.0);
    // Denorms span from 1 to about 10^8.8 rad/s, and the pole Q from 0.5 to 30, to reach the range
    // limits.
    for (const double denorm : {1.0, 62.83, denorm1k, 6.283e5, 6.283e8}) {
        for (const double q : {0.5, 2.0, 30.0}) {
            const auto active =
                activeDesignFrom(activeTestDesign(Band::Lowpass, 0, {}, {}, 1, 0, denorm));
            // D1 = 1/q with D0 = 1 sets the pole Q to exactly q. For example, q = 30 gives D1 ≈
            // 0.0333.
            const StagePolynomial p{0, 0, 1, 1, 1 / q, 1, q};
            const auto grid = frequencyGrid(1.0);
            CumulativeResponse response;
            const auto gain = stateVariableGain(response, grid, p);
            const auto v = biquadValues({active, p, gain.g, 1, held, gain.peaks});
            for (const auto& [R, c] : {std::pair{v.R[1], v.c1}, std::pair{v.R[2], v.c2}}) {
                EXPECT_GE(R, 1000) << "denorm " << denorm << " Q " << q;
                EXPECT_LE(R, 1000000) << "denorm " << denorm << " Q " << q;
                // An integral log10(c / 0.01) means c = 0.01·10^k. For example, c = 1e-6 gives −4.
                const double decade = std::log10(c / 0.01);
                EXPECT_NEAR(decade, std::round(decade), 1e-9) << "capacitor moves in decades";
            }
        }
    }
}

// A first-order numerator with a real zero, (n1·s + N0)/(s + D0), is the two-amplifier
// section; its magnitude follows the polynomial, capacitors on the standard series.
TEST(StateVariableRealZero, SectionRealisesTheMagnitudeWithStandardCapacitors) {
    const auto active = activeDesignFrom(activeTestDesign(Band::Lowpass, 0, {}, {}));
    const std::vector<double> held(7, 0.0);
    // clang-format off
    const StagePolynomial cases[] = {
        {0, 1,   0.3, 0, 1, 0.8, 0},  // zero below the pole
        {0, 0.5, 2.0, 0, 1, 0.6, 0},  // zero above the pole
        {0, 2,  -1.0, 0, 1, 1.5, 0},  // zero in the right half-plane
    };
    // clang-format on
    for (const auto& p : cases) {
        // Gain 0.7 and the 4 go in with no node peaks, and seven zero held values.
        const StageInput input{active, p, 0.7, 4, held};
        const auto circuit = StateVariableStages{}.design(input);
        ASSERT_EQ(circuit.elements.size(), 9u);
        EXPECT_EQ(circuit.outputNode, 9);
        EXPECT_EQ(circuit.componentLines.size(), 3u);
        for (const double w : {0.05, 0.5, 0.8, 1.0, 3.0, 20.0}) {
            const double wanted = std::abs(stageResponse(p, 0.7, w));
            // The source drives node 1; this section starts at node 4, so feed it through a
            // short from 1 to 4.
            auto elements = circuit.elements;
            // A 1e-6 Ω resistor ties node 1 to node 4 almost ideally, so the section sees the 1 V
            // drive.
            elements.push_back(resistor(1, 4, 1e-6));
            const double got = std::abs(quarnel::test::nodalGain(elements, 9, w * denorm1k));
            // A first-order section has no loop of four op-amps, so 1e-4 is tighter than the
            // biquad's 3e-3.
            EXPECT_NEAR(got / wanted, 1.0, 1e-4) << "N0 " << p.N0 << " w " << w;
        }
        const auto values = realZeroValues(input);
        for (const double c : {values.c1, values.c2}) {
            // The 1e-9 keeps an exact power of ten from flooring one decade low. For example, c =
            // 4.7e-8 gives log10 ≈ −7.33, floor −8, mantissa 4.7.
            const double mantissa = c / std::pow(10.0, std::floor(std::log10(c) + 1e-9));
            EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2.2) < 1e-9 ||
                        std::fabs(mantissa - 3.3) < 1e-9 || std::fabs(mantissa - 4.7) < 1e-9 ||
                        std::fabs(mantissa - 6.8) < 1e-9)
                << c;
        }
    }
}

// ---- Stage gain ----

// Leaving the first grid point (W = 0.00001) out of a second-order stage's gain made a
// stage that falls steeply from DC (a bandstop of order 1 has its poles at 0.017 and 150)
// 5 dB louder than the design file said. Every point counts now, W = 100 included.
TEST(StateVariableGain, EveryGridPointCountsAndNodePeaksComeFromTheCascadeBefore) {
    // The grid is built for a band ratio of 2.5.
    const auto grid = frequencyGrid(2.5);
    // The bandstop denominator s² + 150s + 2.5 has roots whose sum is 150 and product 2.5, that is
    // about 0.0167 and 149.98.
    const StagePolynomial stages[] = {
        {1, 0, 2.5, 1, 150, 2.5, 0},  // bandstop pair with real poles at 0.017 and 150
        {0, 0, 1, 1, 0.1, 1, 10},     // Q = 10 lowpass
        {1, 0, 0, 1, 1.4, 1, 0.71}};  // highpass, peaking at W = 100
    // One response object runs through all three stages, so each call sees the cascade of the
    // stages before it.
    CumulativeResponse response;
    for (const auto& p : stages) {
        // The test treats M·F as the squared magnitude of the cascade so far, and takes its square
        // root below.
        std::array<double, gridPoints> before;
        for (std::size_t i = 0; i < gridPoints; ++i)
            before[i] = response.M[i] * response.F;
        const auto gain = stateVariableGain(response, grid, p);
        double peak = 0, lowpass = 0, highpass = 0;
        for (std::size_t i = 0; i < gridPoints; ++i) {
            // After the call, `response.M` includes this stage; scaled by g², its largest value
            // must be exactly 1.
            peak = std::max(peak, response.M[i] * gain.g * gain.g);
            // |D0 − w² + j·D1·w| is the denominator magnitude with D2 = 1, true of all three
            // stages.
            const double d = std::abs(cd(p.D0 - grid.w2[i], p.D1 * grid.W[i]));
            // The lowpass node's peak is the cascade so far over d, and the highpass node's peak
            // has an extra w². Both are checked to a relative 1e-12.
            lowpass = std::max(lowpass, std::sqrt(before[i]) / d);
            highpass = std::max(highpass, std::sqrt(before[i]) * grid.w2[i] / d);
        }
        EXPECT_DOUBLE_EQ(peak, 1.0);
        EXPECT_NEAR(gain.peaks.lowpass, lowpass, 1e-12 * lowpass);
        EXPECT_NEAR(gain.peaks.highpass, highpass, 1e-12 * highpass);
    }
}

// ---- Whole designs ----

struct WholeCase {
    const char* name;
    design::Design file;
    std::map<int, double> userGains;
};

// The design with its gain constant set so that its response peaks at 1 on the window's grid,
// as an approximation hands it on.
design::Design peakNormalised(design::Design d) {
    // A band ratio of 0 means a one-edge band, and the grid is then built for ratio 1.
    const auto grid = frequencyGrid(d.bandRatio == 0 ? 1 : d.bandRatio);
    double peak = 0;
    for (const double w : grid.W) {
        cd h = 1;
        for (const auto& z : d.zeros)
            h *= cd(0, w) - z;
        for (const auto& p : d.poles)
            h /= cd(0, w) - p;
        peak = std::max(peak, std::abs(h));
    }
    // After this, gain·|H| has its largest grid value at exactly 1. For example, a grid peak of 4
    // gives gain 0.25.
    d.gain = 1 / peak;
    return d;
}

class StateVariableDesign : public ::testing::TestWithParam<WholeCase> {};

TEST_P(StateVariableDesign, NetlistRealisesTheFinalTransferFunction) {
    const auto& c = GetParam();
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    workfiles::writeDesignFile(folder, c.file);
    const auto run = runActiveDesign(folder, c.file, c.userGains, Topology::StateVariable);
    ASSERT_FALSE(run.failure) << *run.failure;
    const auto lines = folder.readLines("DEFAULT.NET").value();
    const auto parsed = parseDefaultNet(lines);
    ASSERT_FALSE(parsed.error);
    // The output is the highest node number anywhere in the parsed netlist.
    int output = 0;
    for (const auto& e : parsed.circuit.elements)
        for (const auto& node : e.nodes)
            output = std::max(output, static_cast<int>(node.number));
    const auto finalDesign = workfiles::readDesignFile(folder).value();
    double product = 1;
    // The product of the user gains, for example {1: 0.5, 3: 4} gives 2, must scale the file's
    // gain in the design written back.
    for (const auto& [stage, u] : c.userGains)
        product *= u;
    EXPECT_DOUBLE_EQ(finalDesign.gain, c.file.gain * product) << c.name;
    const double wh = c.file.bandRatio == 0 ? 1 : c.file.bandRatio;
    double peak = 0;
    std::vector<std::pair<double, cd>> wanted;
    // Sixty points run from 2·wh/60 up to twice the upper edge, covering passband and stopband.
    for (int i = 1; i <= 60; ++i) {
        const double w = 2 * wh * i / 60.0;
        cd h = finalDesign.gain;
        for (const auto& z : c.file.zeros)
            h *= cd(0, w) - z;
        for (const auto& p : c.file.poles)
            h /= cd(0, w) - p;
        wanted.push_back({w, h});
        peak = std::max(peak, std::abs(h));
    }
    for (const auto& [w, h] : wanted) {
        // Points below 1e-3 of the peak (−60 dB) are skipped, since there the circuit's finite
        // op-amp gain dominates.
        if (std::abs(h) < 1e-3 * peak) continue;
        const auto got =
            quarnel::test::nodalGain(parsed.circuit.elements, output, w * c.file.denorm);
        // Within the passband and the stopband above −60 dB, the netlist must match the final
        // transfer function to 0.05 dB.
        EXPECT_NEAR(20 * std::log10(std::abs(got) / std::abs(h)), 0, 0.05)
            << c.name << " at w=" << w;
    }
}

// The zeros lie on the jω axis in two conjugate pairs. With the real pole listed first, the
// cascade has one first-order stage and two biquads.
const std::vector<cd> inverseZeros = {{0, 1.8}, {0, -1.8}, {0, 3.1}, {0, -3.1}};
const std::vector<cd> inversePoles = {
    {-0.8, 0}, {-0.5, 0.6}, {-0.5, -0.6}, {-0.2, 1.0}, {-0.2, -1.0}};
const std::vector<cd> bandPoles = {{-0.08, 0.9}, {-0.08, -0.9}, {-0.1, 1.3},
                                   {-0.1, -1.3}, {-0.05, 1.6},  {-0.05, -1.6}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Designs, StateVariableDesign, ::testing::Values(
    WholeCase{"Butterworth lowpass 7",  peakNormalised(activeTestDesign(Band::Lowpass,  0, {}, butterworthOdd(7))),                                {}},
    WholeCase{"Butterworth highpass 5", peakNormalised(activeTestDesign(Band::Highpass, 0, {0, 0, 0, 0, 0}, butterworthOdd(5))),                   {{2, 2.5}}},
    WholeCase{"inverse lowpass 5",      peakNormalised(activeTestDesign(Band::Lowpass,  2, inverseZeros, inversePoles)),                       {{1, 0.5}, {3, 4}}},
    WholeCase{"bandpass 6",             peakNormalised(activeTestDesign(Band::Bandpass, 1, {0, 0, 0}, bandPoles, 1, 2.0)),                      {}},
    WholeCase{"bandstop 4",             peakNormalised(activeTestDesign(Band::Bandstop, 0, {{0, 1.2}, {0, -1.2}, {0, 1.2}, {0, -1.2}},
                                                            {{-0.3, 0.9}, {-0.3, -0.9}, {-0.35, 1.5}, {-0.35, -1.5}}, 1, 2.0)),           {{2, 0.1}}}));
// clang-format on

TEST(StateVariableNetlist, CommentLineAndOpAmpRecords) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    // Family 3 with gain 0.3 is used; the expected comment line names the band and the family.
    const auto d = activeTestDesign(Band::Lowpass, 3, inverseZeros, inversePoles, 0.3);
    workfiles::writeDesignFile(folder, d);
    ASSERT_FALSE(runActiveDesign(folder, d, {}, Topology::StateVariable).failure);
    const auto lines = folder.readLines("DEFAULT.NET").value();
    EXPECT_EQ(lines[0], ";ACTIVE STATE-VARIABLE  LOWPASS  ELLIPTIC ");
    std::vector<std::string> opAmps;
    // The records alternate between a kind line and a data line, starting after the comment line.
    // Stepping by two keeps i on kind lines, and `i + 1 < size` keeps the data line in range.
    for (std::size_t i = 1; i + 1 < lines.size(); i += 2)
        if (lines[i] == "O") opAmps.push_back(lines[i + 1]);
    // One first-order stage (nodes 1..3), then two biquads from nodes 3 and 12.
    // clang-format off
    const std::vector<std::string> expected = {
        "0, 2, 3,0, 100000, 1",
        " 5, 4, 6,0, 100000, 1",    " 0, 7, 8,0, 100000, 1",
        " 0, 9, 10,0, 100000, 1",   " 0, 11, 12,0, 100000, 1",
        " 14, 13, 15,0, 100000, 1", " 0, 16, 17,0, 100000, 1",
        " 0, 18, 19,0, 100000, 1",  " 0, 20, 21,0, 100000, 1"};
    // clang-format on
    EXPECT_EQ(opAmps, expected);
}

}  // namespace
