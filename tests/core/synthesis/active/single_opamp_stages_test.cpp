#include "core/synthesis/active/single_opamp_stages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "active_test_designs.h"
#include "core/app/active_driver.h"
#include "core/app/active_synthesis.h"
#include "core/common/number_text.h"
#include "core/synthesis/netlist.h"
#include "core/synthesis/standard_values.h"
#include "nodal_analysis.h"
#include "support/temp_folder.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::synthesis;
using namespace quarnel::core::synthesis::active;
using cd = std::complex<double>;
using quarnel::core::app::runActiveDesign;
using quarnel::test::denorm1k;

std::vector<cd> butterworth3() {
    const double s = std::sin(std::numbers::pi / 3);
    return {{-1, 0}, {-0.5, s}, {-0.5, -s}};
}

// Tchebyscheff poles of order 3 for a ripple in dB (real pole first).
std::vector<cd> tchebyscheff3(double rippleDb) {
    const double eps = std::sqrt(std::pow(10, rippleDb / 10) - 1);
    const double a = std::asinh(1 / eps) / 3;
    const double th = std::numbers::pi / 6;
    return {{-std::sinh(a), 0},
            {-std::sinh(a) * std::sin(th), std::cosh(a) * std::cos(th)},
            {-std::sinh(a) * std::sin(th), -std::cosh(a) * std::cos(th)}};
}

ActiveDesign activeDesign(Band band, int family, std::vector<cd> poles, double denorm = denorm1k) {
    auto d = quarnel::test::design(band, family, {}, std::move(poles));
    d.denorm = denorm;
    return activeDesignFrom(d);
}

ThirdOrderValues valuesOf(const ActiveDesign& d) {
    const auto cubic = thirdOrderCubic(d);
    EXPECT_TRUE(cubic.has_value());
    const auto result = thirdOrderDesign(*cubic, d.file.band == Band::Highpass, d.file.denorm);
    EXPECT_TRUE(result.values.has_value()) << result.error;
    return result.values.value_or(ThirdOrderValues{});
}

TEST(ThirdOrderCubic, FromOneRealPoleAndOnePairInAnyOrder) {
    const auto cubic = thirdOrderCubic(activeDesign(Band::Lowpass, 0, butterworth3()));
    ASSERT_TRUE(cubic);
    EXPECT_NEAR(cubic->D2, 2, 1e-12);
    EXPECT_NEAR(cubic->D1, 2, 1e-12);
    EXPECT_NEAR(cubic->D0, 1, 1e-12);
    auto poles = butterworth3();
    std::rotate(poles.begin(), poles.begin() + 1, poles.end());  // the real pole last
    const auto moved = thirdOrderCubic(activeDesign(Band::Lowpass, 0, poles));
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->D1, 2, 1e-12);
    // Not a third-order design of one real pole and one pair.
    EXPECT_FALSE(thirdOrderCubic(activeDesign(Band::Lowpass, 0, {{-1, 0}, {-2, 0}, {-3, 0}})));
    EXPECT_FALSE(thirdOrderCubic(activeDesign(Band::Lowpass, 0, {{-0.5, 1}, {-0.5, -1}})));
}

// Butterworth: equal resistors give capacitors of 1.393 : 3.547 : 0.2025; equal capacitors
// give the reciprocals 0.718, 0.282, 4.94 as resistors.
TEST(ThirdOrderDesign, ButterworthRatios) {
    const auto low = valuesOf(activeDesign(Band::Lowpass, 0, butterworth3()));
    EXPECT_EQ(low.R[0], low.R[1]);
    EXPECT_EQ(low.R[1], low.R[2]);
    EXPECT_EQ(low.fact, 1);
    const double unit = low.C[0] / 1.393;
    EXPECT_NEAR(low.C[1] / unit, 3.547, 0.005);
    EXPECT_NEAR(low.C[2] / unit, 0.2025, 0.0005);
    // Normalised R·C = c: R·C·denorm gives the normalised capacitor itself.
    EXPECT_NEAR(low.R[0] * low.C[0] * denorm1k, 1.393, 0.001);

    const auto high = valuesOf(activeDesign(Band::Highpass, 0, butterworth3()));
    EXPECT_EQ(high.C[0], high.C[1]);
    EXPECT_EQ(high.C[1], high.C[2]);
    EXPECT_DOUBLE_EQ(standardCapacitor(high.C[0]), high.C[0]);
    const double scale = high.R[0] * high.C[0] * denorm1k / 0.718;
    EXPECT_NEAR(scale, 1, 0.002);
    EXPECT_NEAR(high.R[1] * high.C[0] * denorm1k, 0.282, 0.001);
    EXPECT_NEAR(high.R[2] * high.C[0] * denorm1k, 4.94, 0.01);
}

// The decade loops: capacitors at most 1 µF, then resistors at least 1 kOhm, over a wide range
// of edge frequencies.
TEST(ThirdOrderDesign, DecadeScalingKeepsPracticalValues) {
    for (const double hz : {0.1, 10.0, 1000.0, 100000.0, 10000000.0}) {
        for (const Band band : {Band::Lowpass, Band::Highpass}) {
            SCOPED_TRACE(testing::Message() << hz << " Hz, band " << static_cast<int>(band));
            const auto v =
                valuesOf(activeDesign(band, 1, tchebyscheff3(0.5), 2 * std::numbers::pi * hz));
            // The highpass rounding to a standard capacitor moves all values by `fact` after
            // the loops.
            for (int i = 0; i < 3; ++i) {
                EXPECT_GE(v.R[i] * v.fact, 1000 * 0.999999);
                EXPECT_LE(v.C[i] / v.fact, 1e-6 * 1.000001);
            }
        }
    }
}

// The whole section against the design's transfer function by nodal analysis (the op-amp of
// gain 10^6 at its netlist value): D0/D(s) for lowpass, s³/D(s) for highpass.
TEST(ThirdOrderDesign, CircuitRealisesTheCubic) {
    struct Case {
        Band band;
        int family;
        std::vector<cd> poles;
        double denorm;
    };
    const Case cases[] = {
        {Band::Lowpass, 0, butterworth3(), denorm1k},
        {Band::Highpass, 0, butterworth3(), denorm1k},
        {Band::Lowpass, 1, tchebyscheff3(0.1), 2 * std::numbers::pi * 50},
        {Band::Highpass, 1, tchebyscheff3(1), 2 * std::numbers::pi * 20000},
        {Band::Lowpass, 1, tchebyscheff3(3), 2 * std::numbers::pi * 3e5},
        {Band::Highpass, 1, tchebyscheff3(3), 2 * std::numbers::pi * 3},
    };
    for (const auto& c : cases) {
        const auto d = activeDesign(c.band, c.family, c.poles, c.denorm);
        const auto cubic = *thirdOrderCubic(d);
        const auto v = valuesOf(d);
        const auto elements = thirdOrderElements(v);
        for (const double w : {0.05, 0.5, 0.9, 1.0, 1.3, 2.0, 8.0}) {
            SCOPED_TRACE(testing::Message()
                         << "band " << static_cast<int>(c.band) << " ripple case, w " << w);
            const cd s(0, w);
            const cd D = s * s * s + cubic.D2 * s * s + cubic.D1 * s + cubic.D0;
            const cd target = (c.band == Band::Lowpass ? cd(cubic.D0) : s * s * s) / D;
            const cd got = quarnel::test::nodalGain(elements, 5, w * c.denorm);
            // The root is kept to the iteration's 0.1 % step: within 0.01 dB near the peaks.
            EXPECT_NEAR(std::abs(got - target) / std::abs(target), 0, 1e-3);
        }
    }
}

TEST(ThirdOrderDesign, RecordsInFixedNodes) {
    const auto low = valuesOf(activeDesign(Band::Lowpass, 0, butterworth3()));
    const auto e = thirdOrderElements(low);
    ASSERT_EQ(e.size(), 7u);
    const ElementKind kinds[] = {ElementKind::Resistor,  ElementKind::Resistor,
                                 ElementKind::Resistor,  ElementKind::Capacitor,
                                 ElementKind::Capacitor, ElementKind::Capacitor,
                                 ElementKind::OpAmp};
    const int nodes[7][2] = {{1, 2}, {2, 3}, {3, 4}, {2, 0}, {3, 5}, {4, 0}, {4, 5}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(e[i].kind, kinds[i]) << i;
        EXPECT_EQ(e[i].nodes[0].number, nodes[i][0]) << i;
        EXPECT_EQ(e[i].nodes[1].number, nodes[i][1]) << i;
    }
    EXPECT_EQ(e[6].nodes[2].number, 5);
    EXPECT_EQ(e[6].value, opAmpOpenLoopGain);
    EXPECT_EQ(e[0].value, low.R[0]);
    EXPECT_EQ(e[3].value, low.C[0]);

    const auto high = thirdOrderElements(valuesOf(activeDesign(Band::Highpass, 0, butterworth3())));
    EXPECT_EQ(high[0].kind, ElementKind::Capacitor);
    EXPECT_EQ(high[3].kind, ElementKind::Resistor);
    EXPECT_EQ(high[4].nodes[1].number, 5);  // R2 to the output
}

TEST(ThirdOrderDesign, Texts) {
    const auto d = activeDesign(Band::Lowpass, 0, butterworth3());
    const auto cubic = *thirdOrderCubic(d);
    const std::string low = thirdOrderTransferLine(cubic, false, denorm1k);
    EXPECT_EQ(low.rfind(" " + printedSingle(std::pow(denorm1k, 3)) + "/[ s^3 +", 0), 0u) << low;
    EXPECT_EQ(thirdOrderTransferLine(cubic, true, 1), " s^3/[ s^3 + 2 s^2 + 2 s + 1 ]");
    const auto lines = thirdOrderLines(valuesOf(d));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind(" R1= ", 0), 0u);
    EXPECT_TRUE(lines[0].ends_with(" ohms"));
    EXPECT_EQ(lines[5].rfind(" C3= ", 0), 0u);
    EXPECT_TRUE(lines[5].ends_with(" uf"));
}

// A design the one section cannot realise gets a message, never values: a nearly lossless pole
// pair beside a real pole drives C2 (lowpass) and R3 (highpass) negative; an unstable
// denominator is refused before any iteration.
TEST(ThirdOrderDesign, UnrealisableDesignsGiveAMessage) {
    const std::vector<cd> sharp = {{-1, 0}, {-0.01, 1}, {-0.01, -1}};
    for (const bool highpass : {false, true}) {
        const auto cubic = *thirdOrderCubic(activeDesign(Band::Lowpass, 0, sharp));
        const auto r = thirdOrderDesign(cubic, highpass, denorm1k);
        EXPECT_FALSE(r.values);
        EXPECT_NE(r.error.find("NEGATIVE COMPONENT"), std::string::npos) << r.error;
    }
    const auto unstable = thirdOrderDesign({-1, 2, 1}, false, denorm1k);
    EXPECT_FALSE(unstable.values);
    EXPECT_NE(unstable.error.find("NOT THAT OF A STABLE"), std::string::npos);
}

// The window's whole session: one report headed by the cubic, the seven records in
// DEFAULT.NET after its comment line, TFILE's gain unchanged; a user gain is refused (the
// section's gain is fixed) and an unrealisable design commits nothing.
TEST(SingleOpAmpSession, OneSectionEndToEnd) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    auto d = quarnel::test::design(Band::Highpass, 1, {}, tchebyscheff3(0.5), 2.5);
    workfiles::writeDesignFile(folder, d);
    const auto run = runActiveDesign(folder, d, {{1, 3.0}}, Topology::SingleOpAmp);
    ASSERT_FALSE(run.failure) << *run.failure;
    ASSERT_EQ(run.stageReports.size(), 1u);
    EXPECT_TRUE(run.stageTables.empty());
    EXPECT_EQ(run.stageReports[0].rfind(" THE TRANSFER FUNCTION IS\n s^3/[ s^3 +", 0), 0u)
        << run.stageReports[0];
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], quarnel::core::app::noStageGain);
    EXPECT_EQ(run.design.gain, 2.5);
    const auto lines = folder.readLines("DEFAULT.NET").value();
    EXPECT_EQ(lines[0], "; ACTIVE   HIGHPASS  TCHEBYSCHEFF TYPE I ");
    EXPECT_EQ(run.circuit.elements, thirdOrderElements(valuesOf(activeDesignFrom(d))));

    auto sharp = quarnel::test::design(Band::Lowpass, 1, {}, {{-1, 0}, {-0.01, 1}, {-0.01, -1}});
    const auto refused = runActiveDesign(folder, sharp, {}, Topology::SingleOpAmp);
    ASSERT_TRUE(refused.failure);
    EXPECT_NE(refused.failure->find("NEGATIVE COMPONENT"), std::string::npos);
    EXPECT_TRUE(refused.circuit.elements.empty());
}

// The circuit the window shows: the highpass reports its three computed resistors for
// "&Std-Res", the lowpass (all resistors equal) none; a design this section does not cover
// gets a failure and no schematic kind.
TEST(SingleOpAmpStages, CircuitKindsAndReports) {
    const std::vector<double> fresh(7, 0.0);
    const SingleOpAmpStages designer;
    for (const Band band : {Band::Lowpass, Band::Highpass}) {
        const auto d = activeDesign(band, 0, butterworth3());
        const auto c = designer.design({d, {}, 1, 1, fresh});
        EXPECT_EQ(c.kind, StageKind::ThirdOrder);
        EXPECT_EQ(c.variant, band == Band::Highpass ? 1 : 0);
        EXPECT_TRUE(c.failure.empty());
        EXPECT_EQ(c.outputNode, 5);
        if (band == Band::Lowpass) {
            EXPECT_TRUE(c.reportResistors.empty());
        } else {
            ASSERT_EQ(c.reportResistors.size(), 9u);
            EXPECT_GT(c.reportResistors[2], 0);
            EXPECT_EQ(c.reportResistors[3], 0);
        }
    }
    const auto bandpass = quarnel::test::design(Band::Bandpass, 0, {}, butterworth3(), 1, 2);
    const auto c = designer.design({activeDesignFrom(bandpass), {}, 1, 1, fresh});
    EXPECT_EQ(c.kind, StageKind::Other);
    EXPECT_FALSE(c.failure.empty());
    EXPECT_TRUE(c.elements.empty());
}

}  // namespace
