// The switched-capacitor simulator against circuits whose z-domain transfer functions follow
// from charge conservation by hand (R. Gregorian and G. C. Temes, "Analog MOS Integrated
// Circuits for Signal Processing", Wiley 1986, sections 5.2 and 5.4), and its refusals of
// broken netlists.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <string>

#include "core/simulation/sc_simulator.h"
#include "support/print_fields.h"

namespace quarnel::core::simulation {
namespace {

using C = std::complex<double>;
constexpr double fs = 8000;

// A netlist around the given element lines: period 1/fs, source on node 1, print `out`.
std::string netlist(const std::string& elements, int out, const std::string& infreq = "0 4000 LIN 9") {
    return "TITLE: TEST\r\nTIMING;\r\n     PERIOD  .000125 ;\r\n     CLOCK CLK 1 (0 1/2);\r\n"
           "     END;\r\nCIRCUIT;\r\n" +
           elements + "     V1 (1 0);\r\n     END;\r\nANALYZE SSS;\r\n     INFREQ " + infreq +
           ";\r\n     SET V1 AC 1.0 0.0;\r\n     PRINT VM( " + std::to_string(out) + " ) VDB( " +
           std::to_string(out) + " ) VP( " + std::to_string(out) + " );\r\n     END;\r\nEND;\r\n";
}

// A large amplifier gain, so that the ideal formulas hold to about 1E-7.
constexpr const char* gain = "1E9";

using quarnel::test::PrintTo;

struct ClosedForm {
    const char* name;
    std::string elements;
    int out;
    // H(z) with z = e^{jωT}, relative to the source at the end of #CLK.
    std::function<C(C)> h;
};

C halfDelay(C z) {
    return std::sqrt(z);  // e^{jωT/2}: the source sampled half a period earlier
}

std::vector<ClosedForm> closedForms() {
    const std::string amp = std::string(gain) + ";\r\n";
    return {
        // Parasitic-insensitive inverting integrator: C1 charges from the source during #CLK
        // straight into the summing node; H = −(C1/C2)/(1 − z⁻¹).
        {"InvertingIntegrator",
         "S1 ( 1 2 ) #CLK;\r\nS2 ( 2 0 ) CLK;\r\nS3 ( 3 0 ) CLK;\r\nS4 ( 3 4 ) #CLK;\r\n"
         "C1 ( 2 3 ) 1.5;\r\nC2 ( 4 5 ) 6;\r\nE1 ( 5 0 0 4 ) " + amp,
         5, [](C z) { return -0.25 / (1.0 - 1.0 / z); }},
        // Parasitic-insensitive non-inverting integrator: C1 samples the source during CLK
        // and is turned over into the summing node; H = (C1/C2)·z^(−1/2)/(1 − z⁻¹).
        {"NonInvertingIntegrator",
         "S1 ( 1 2 ) CLK;\r\nS2 ( 2 0 ) #CLK;\r\nS3 ( 3 0 ) CLK;\r\nS4 ( 3 4 ) #CLK;\r\n"
         "C1 ( 2 3 ) 1.5;\r\nC2 ( 4 5 ) 6;\r\nE1 ( 5 0 0 4 ) " + amp,
         5, [](C z) { return 0.25 / halfDelay(z) / (1.0 - 1.0 / z); }},
        // Toggle-switch integrator (sensitive to strays): C1 to ground samples during CLK and
        // dumps into the summing node; H = −(C1/C2)·z^(−1/2)/(1 − z⁻¹).
        {"ToggleIntegrator",
         "S1 ( 1 2 ) CLK;\r\nS2 ( 2 3 ) #CLK;\r\nC1 ( 2 0 ) 2;\r\nC2 ( 3 4 ) 5;\r\n"
         "E1 ( 4 0 0 3 ) " + amp,
         4, [](C z) { return -0.4 / halfDelay(z) / (1.0 - 1.0 / z); }},
        // First-order lowpass: input C1 and unswitched C3, integrating C4 damped by C2
        // (discharged each CLK); H = (C3 z⁻¹ − (C1 + C3))/(C2 + C4 − C4 z⁻¹).
        {"FirstOrderLowpass",
         "S1 ( 1 2 ) #CLK;\r\nS2 ( 2 0 ) CLK;\r\nS3 ( 4 0 ) CLK;\r\nS4 ( 1 3 ) #CLK;\r\n"
         "S5 ( 4 5 ) #CLK;\r\nS6 ( 5 6 ) #CLK;\r\nS7 ( 6 0 ) CLK;\r\nS8 ( 7 0 ) CLK;\r\n"
         "S9 ( 7 8 ) #CLK;\r\nS10 ( 8 9 ) #CLK;\r\nC1 ( 2 4 ) 1;\r\nC2 ( 6 7 ) 1;\r\n"
         "C3 ( 3 5 ) 2;\r\nC4 ( 5 8 ) 4;\r\nC5 ( 9 0 ) 1;\r\nE1 ( 8 0 0 5 ) " + amp,
         9, [](C z) { return (2.0 / z - 3.0) / (5.0 - 4.0 / z); }},
    };
}

class ScClosedForms : public testing::TestWithParam<ClosedForm> {};

TEST_P(ScClosedForms, MatchTheirZDomainTransferFunction) {
    const auto& c = GetParam();
    // 250 Hz to 3750 Hz: the integrators have their pole at z = 1 (0 Hz).
    const auto sim = simulateScText(netlist(c.elements, c.out, "250 3750 LIN 15"), "test.SW");
    ASSERT_FALSE(sim.error) << *sim.error;
    ASSERT_EQ(sim.points.size(), 15u);
    for (const auto& p : sim.points) {
        const C z = std::polar(1.0, 2 * std::numbers::pi * p.frequency / fs);
        const C expected = c.h(z);
        EXPECT_NEAR(std::abs(p.h - expected), 0.0, 1e-6 * std::abs(expected))
            << c.name << " at " << p.frequency << " Hz: " << p.h << " vs " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Circuits, ScClosedForms, testing::ValuesIn(closedForms()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScSimulator, FiniteAmplifierGainLowersTheIntegratorByOneOverA) {
    // With A = 100000 the inverting integrator's DC-adjacent gain falls short of the ideal by
    // about (1 + C1/C2 + ...)/A: small, but there.
    const std::string elements =
        "S1 ( 1 2 ) #CLK;\r\nS2 ( 2 0 ) CLK;\r\nS3 ( 3 0 ) CLK;\r\nS4 ( 3 4 ) #CLK;\r\n"
        "C1 ( 2 3 ) 1;\r\nC2 ( 4 5 ) 1;\r\nE1 ( 5 0 0 4 ) 100000;\r\n";
    const auto sim = simulateScText(netlist(elements, 5, "1000 1000 LIN 1"), "test.SW");
    ASSERT_FALSE(sim.error) << *sim.error;
    const C z = std::polar(1.0, 2 * std::numbers::pi * 1000 / fs);
    const double ideal = std::abs(1.0 / (1.0 - 1.0 / z));
    const double error = std::abs(sim.points[0].magnitude() / ideal - 1);
    EXPECT_GT(error, 1e-6);
    EXPECT_LT(error, 1e-4);
}

TEST(ScSimulator, PointsOptionSpreadsTheFileRange) {
    const std::string elements =
        "S1 ( 1 2 ) #CLK;\r\nS2 ( 2 0 ) CLK;\r\nS3 ( 3 0 ) CLK;\r\nS4 ( 3 4 ) #CLK;\r\n"
        "C1 ( 2 3 ) 1;\r\nC2 ( 4 5 ) 1;\r\nE1 ( 5 0 0 4 ) 100000;\r\n";
    const auto sim = simulateScText(netlist(elements, 5, "100 300 LIN 101"), "test.SW", 3);
    ASSERT_FALSE(sim.error) << *sim.error;
    ASSERT_EQ(sim.points.size(), 3u);
    EXPECT_DOUBLE_EQ(sim.points[0].frequency, 100);
    EXPECT_DOUBLE_EQ(sim.points[1].frequency, 200);
    EXPECT_DOUBLE_EQ(sim.points[2].frequency, 300);
    const auto p = sim.points[1];
    EXPECT_NEAR(p.dB(), 20 * std::log10(p.magnitude()), 1e-12);
    EXPECT_NEAR(p.phaseDegrees(), std::arg(p.h) * 180 / std::numbers::pi, 1e-12);
}

struct BrokenNetlist {
    const char* name;
    std::string text;
    std::string message;  // expected within the error
};

std::vector<BrokenNetlist> brokenNetlists() {
    const std::string integrator =
        "S1 ( 1 2 ) #CLK;\r\nS2 ( 2 0 ) CLK;\r\nS3 ( 3 0 ) CLK;\r\nS4 ( 3 4 ) #CLK;\r\n"
        "C1 ( 2 3 ) 1;\r\nC2 ( 4 5 ) 1;\r\nE1 ( 5 0 0 4 ) 100000;\r\n";
    const std::string good = netlist(integrator, 5);
    const auto replace = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // clang-format off
    return {
        {"UnknownElement", replace("C2 ( 4 5 ) 1;", "R2 ( 4 5 ) 1000;"), "test.SW line 12: unknown element R2"},
        {"MissingNode", replace("C2 ( 4 5 ) 1;", "C2 ( 4 ) 1;"), "line 12: C2 needs 2 nodes, found 1"},
        {"MissingValue", replace("C2 ( 4 5 ) 1;", "C2 ( 4 5 );"), "line 12: C2 has no capacitance value"},
        {"NodeNotANumber", replace("C2 ( 4 5 ) 1;", "C2 ( 4 x ) 1;"), "line 12: C2: \"X\" is not a node number"},
        {"SwitchWithoutPhase", replace("S1 ( 1 2 ) #CLK;", "S1 ( 1 2 );"), "line 7: S1 has no clock phase"},
        {"UndefinedClock", replace("S1 ( 1 2 ) #CLK;", "S1 ( 1 2 ) #PHI;"), "line 7: switch on an undefined clock PHI"},
        {"UnsupportedClock", replace("(0 1/2)", "(0 1/3)"), "line 4: only a clock of one period"},
        {"NoPeriod", replace("     PERIOD  .000125 ;\r\n", ""), "no PERIOD"},
        {"NoSource", replace("     V1 (1 0);\r\n", ""), "no source"},
        {"NoRange", replace("     INFREQ 0 4000 LIN 9;\r\n", ""), "no frequency range"},
        {"BadRange", replace("INFREQ 0 4000 LIN 9", "INFREQ 4000 0 LIN 9"), "INFREQ needs"},
        {"PrintedNodeMissing", replace("VM( 5 )", "VM( 42 )"), "the printed node 42 is not in the circuit"},
        {"FloatingNode", replace("C1 ( 2 3 ) 1;", "C1 ( 2 3 ) 1;\r\nS9 ( 6 7 ) CLK;"), "node 6 floats during CLK: no capacitor, source or amplifier holds it"},
        {"SourceShortedToGround", replace("S2 ( 2 0 ) CLK;", "S2 ( 1 0 ) CLK;"), "during CLK the switches join node"},
        {"SingularIsland", replace("C1 ( 2 3 ) 1;", "C1 ( 2 3 ) 1;\r\nC7 ( 6 7 ) 1;"), "singular during CLK"},
        {"OtherAnalysis", replace("ANALYZE SSS;", "ANALYZE TRAN;"), "only the sinusoidal steady-state analysis"},
        {"TooManyPoints", replace("INFREQ 0 4000 LIN 9", "INFREQ 0 4000 LIN 10001"), "line 17: INFREQ asks for 10001 points; the simulator takes at most 10000"},
        {"AboveTheFrequencyLimit", replace("INFREQ 0 4000 LIN 9", "INFREQ 0 2E12 LIN 9"), "the simulator sweeps up to 1E+12 Hz"},
        // Without S1 the source reaches nothing but its own capacitor: VDB would be -Inf.
        {"DeadCircuit", replace("S1 ( 1 2 ) #CLK;", "C9 ( 1 0 ) 1;"), "the source never reaches the printed node 5: its response is 0 at every frequency"},
    };
    // clang-format on
}

class ScBrokenNetlists : public testing::TestWithParam<BrokenNetlist> {};

TEST_P(ScBrokenNetlists, AreRefusedWithAMessageNamingTheFault) {
    const auto& c = GetParam();
    const auto sim = simulateScText(c.text, "test.SW");
    ASSERT_TRUE(sim.error) << c.name;
    EXPECT_NE(sim.error->find(c.message), std::string::npos) << *sim.error;
    EXPECT_TRUE(sim.points.empty());
}

INSTANTIATE_TEST_SUITE_P(Netlists, ScBrokenNetlists, testing::ValuesIn(brokenNetlists()),
                         [](const auto& info) { return std::string(info.param.name); });

// A transmission zero at 0 Hz (every switched-capacitor bandpass and highpass has one) is an
// exact 0: its level reads as the floor, a finite number, as does anything below the floor.
TEST(ScSimulator, LevelOfAnExactZeroIsTheFloor) {
    const struct { std::complex<double> h; double dB; } cases[] = {
        {{0, 0}, scLevelFloorDb}, {{1e-30, 0}, scLevelFloorDb}, {{0, -1}, 0}, {{0.1, 0}, -20},
    };
    for (const auto& c : cases)
        EXPECT_NEAR((ScResponsePoint{0, c.h}.dB()), c.dB, 1e-12) << c.h;
}

// A chain of `count` capacitors to ground joined by switches of alternating phase, after the
// elements of a working circuit.
std::string switchChain(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) {
        const std::string a = std::to_string(100 + k), b = std::to_string(101 + k);
        text += "S" + a + " ( " + a + " " + b + " ) " + (k % 2 ? "CLK" : "#CLK") + ";\r\n";
        text += "C" + a + " ( " + b + " 0 ) 1;\r\n";
    }
    return "C99 ( 100 0 ) 1;\r\n" + text;
}

TEST(ScSimulator, SizeLimitsAreStatedInTheirMessages) {
    const std::string integrator =
        "S1 ( 1 2 ) #CLK;\r\nS2 ( 2 0 ) CLK;\r\nS3 ( 3 0 ) CLK;\r\nS4 ( 3 4 ) #CLK;\r\n"
        "C1 ( 2 3 ) 1;\r\nC2 ( 4 5 ) 1;\r\nE1 ( 5 0 0 4 ) 100000;\r\n";
    // 994 switches on 997 nodes are within both limits; 1001 switches are not.
    const auto large = simulateScText(netlist(integrator + switchChain(990), 5), "big.SW");
    EXPECT_FALSE(large.error) << *large.error;
    const auto switches = simulateScText(netlist(integrator + switchChain(997), 5), "big.SW");
    ASSERT_TRUE(switches.error);
    EXPECT_EQ(*switches.error, "big.SW: 1001 switches; the simulator takes at most 1000");
    std::string capacitors = integrator;
    for (int k = 0; k < 995; ++k)
        capacitors += "CX" + std::to_string(k) + " ( " + std::to_string(10 + k) + " 0 ) 1;\r\n";
    const auto nodes = simulateScText(netlist(capacitors, 5), "big.SW");
    ASSERT_TRUE(nodes.error);
    EXPECT_EQ(*nodes.error, "big.SW: 1001 nodes; the simulator takes at most 1000");
    // The points of a sweep asked for beside the file's range.
    const auto parsed = parseScNetlist(netlist(integrator, 5, "100 4000 LIN 9"), "test.SW");
    ASSERT_FALSE(parsed.error);
    const auto sweep = simulateScNetlist(parsed.netlist, maximumScPoints + 1);
    ASSERT_TRUE(sweep.error);
    EXPECT_EQ(*sweep.error, "10001 frequency points; the simulator takes at most 10000");
    EXPECT_FALSE(simulateScNetlist(parsed.netlist, maximumScPoints).error);
}

TEST(ScSimulator, PoleOnTheUnitCircleIsReportedNotPrinted) {
    const std::string elements =
        "S1 ( 1 2 ) #CLK;\r\nS2 ( 2 0 ) CLK;\r\nS3 ( 3 0 ) CLK;\r\nS4 ( 3 4 ) #CLK;\r\n"
        "C1 ( 2 3 ) 1;\r\nC2 ( 4 5 ) 1;\r\nE1 ( 5 0 0 4 ) 1E30;\r\n";
    const auto sim = simulateScText(netlist(elements, 5, "0 100 LIN 2"), "test.SW");
    ASSERT_TRUE(sim.error);
    EXPECT_NE(sim.error->find("unbounded at 0 Hz"), std::string::npos) << *sim.error;
}

}  // namespace
}  // namespace quarnel::core::simulation
