// The elliptic ladders: prototype numbers, section order, element kinds by band and
// placement, the tank transforms, and the response of the netlist by nodal analysis.
#include "core/synthesis/passive/elliptic_ladder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/design/approximation.h"
#include "ladder_fixture.h"

namespace quarnel::core::synthesis::passive {
namespace {

using test::ladderGain;
using test::topology;

double db(double x) {
    return 20 * std::log10(x);
}

// A design frame as the approximation writes it for a passive elliptic lowpass with
// passband edge fp (Hz) and stopband edge g·fp, between R-ohm terminations.
design::Design lowpassFrame(int order, double fp, double g, double as, double r, int dual1 = 0) {
    design::Design d;
    d.kind = Kind::Passive;
    d.band = Band::Lowpass;
    d.familyCode = 3;
    d.poles.assign(static_cast<std::size_t>(order), {-1, 0});
    d.denorm = 6.283185308 * fp;
    d.lowpassF1 = fp;
    d.fl = fp;
    d.frequencyScale = g;
    d.ellipticAs = as;
    d.terminationOrFs = r;
    d.dual1 = dual1;
    return d;
}

// The transmission zeros of a ladder: frequencies (Hz) of the parallel tanks in the series
// arm, in ladder order.
std::vector<double> tankResonances(const Circuit& c) {
    std::vector<double> f;
    for (std::size_t i = 0; i + 1 < c.elements.size(); ++i) {
        const auto& a = c.elements[i];
        const auto& b = c.elements[i + 1];
        if (a.kind == ElementKind::Inductor && b.kind == ElementKind::Capacitor &&
            a.nodes == b.nodes)
            f.push_back(1 / (2 * M_PI * std::sqrt(a.value * b.value)));
    }
    return f;
}

// Worked numbers of the odd-order ladder at fp = 1 kHz, fs = 1.5 kHz, As = 40 dB, 50 ohms,
// checked by nodal analysis of the written netlist: exactly As at the stopband edge, the
// zeros where the element recursion puts them, the ripple the edges and As leave.
TEST(OddEllipticLadder, LowpassMeetsItsEdgesAndPlacesItsZeros) {
    struct Row {
        int order;
        std::vector<double> zerosHz;
        double rippleDb;
        const char* shape;
    };
    // clang-format off
    const Row rows[] = {
        {3, {1675}, 9.49, "R 1 2|C 2 0|L 2 3|C 2 3|C 3 0|R 3 0"},
        {5, {2332, 1557}, 0.046, "R 1 2|C 2 0|L 2 3|C 2 3|C 3 0|L 3 4|C 3 4|C 4 0|R 4 0"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.order);
        EllipticInput in{lowpassFrame(row.order, 1000, 1.5, 40, 50), "50", "50", {}};
        EllipticExtras extras;
        const auto result = odd(in, {}, {}, extras);
        ASSERT_FALSE(result.failure);
        EXPECT_FALSE(extras.permutation);
        EXPECT_EQ(topology(result.circuit), row.shape);
        const auto zeros = tankResonances(result.circuit);
        ASSERT_EQ(zeros.size(), row.zerosHz.size());
        for (std::size_t i = 0; i < zeros.size(); ++i)
            EXPECT_NEAR(zeros[i], row.zerosHz[i], 1.0);
        // Between equal terminations the passband peak is 1/2.
        const double at = db(std::abs(ladderGain(result.circuit, 1500)) * 2);
        EXPECT_NEAR(at, -40, 0.01);
        const double edge = db(std::abs(ladderGain(result.circuit, 1000)) * 2);
        EXPECT_NEAR(edge, -row.rippleDb, row.rippleDb * 0.01);
        const auto proto = oddPrototype((row.order - 1) / 2, 1, 1.5, 40, 50);
        EXPECT_NEAR(proto.rippleDb, row.rippleDb, row.rippleDb * 0.01);
    }
}

TEST(OddEllipticLadder, SeventhOrderPlacesTanksOneThreeThenTwo) {
    EllipticInput in{lowpassFrame(7, 1000, 1.5, 60, 50), "50", "50", {}};
    EllipticExtras extras;
    const auto result = odd(in, {}, {}, extras);
    // C1, tank 1, C3, tank 3, C4, tank 2, C2: seven sections, tanks at 2, 4, 6.
    ASSERT_EQ(result.sections, 7);
    for (int s = 1; s <= 7; ++s)
        EXPECT_EQ(static_cast<int>(result.sectioncode[s]), s % 2 == 0 ? 4 : 6) << s;
    const auto proto = oddPrototype(3, 1, 1.5, 60, 50);
    const auto zeros = tankResonances(result.circuit);
    ASSERT_EQ(zeros.size(), 3u);
    EXPECT_NEAR(zeros[0], 1000 * proto.zeroKHz[1], 0.01);
    EXPECT_NEAR(zeros[1], 1000 * proto.zeroKHz[3], 0.01);
    EXPECT_NEAR(zeros[2], 1000 * proto.zeroKHz[2], 0.01);
}

TEST(OddEllipticLadder, TerminationTextsThatDifferGoToPermutation) {
    // clang-format off
    const struct { const char* source; const char* load; bool permutation; } rows[] = {
        {"50", "50", false}, {"50", "50.0", true}, {"50", "100", true},
    };
    // clang-format on
    for (const auto& row : rows) {
        EllipticInput in{lowpassFrame(5, 1000, 1.5, 40, 50), row.source, row.load, {}};
        EllipticExtras extras;
        const auto result = odd(in, {}, {}, extras);
        EXPECT_EQ(extras.permutation, row.permutation) << row.load;
        if (row.permutation) {
            // DEFAULT.NET stops at the source card, with no load card.
            EXPECT_EQ(topology(result.circuit), "R 1 2");
        }
    }
}

}  // namespace
}  // namespace quarnel::core::synthesis::passive

namespace quarnel::core::synthesis::passive {
namespace {

// The type-C zeros of Ap = 0.5 dB, As = 40 dB (normalised to the passband edge), and the
// ladder of order 4 at w1 = 1 rad/s and 1 ohm checked by nodal analysis: 0 dB at zero
// frequency (the peak of 1/2 between equal terminations), Ap down at w1, at least As down
// beyond the stopband edge wx, and a notch at its zero.
TEST(EvenEllipticLadder, TypeCZerosAndTheOrderFourLadder) {
    // clang-format off
    const struct { int h; std::vector<double> zeros; } rows[] = {
        {2, {2.006}}, {3, {1.480, 1.185}}, {4, {1.392, 1.100, 1.043}},
    };
    // clang-format on
    for (const auto& row : rows) {
        const auto proto = evenPrototype(row.h, 0.5, 40);
        ASSERT_EQ(proto.zeros.size(), row.zeros.size());
        for (std::size_t i = 0; i < row.zeros.size(); ++i)
            EXPECT_NEAR(proto.zeros[i], row.zeros[i], 0.001) << row.h;
    }

    design::Design d = lowpassFrame(4, 1 / 6.283185308, 0, 40, 1);
    d.ellipticAp = 0.5;
    EllipticInput in{d, "1", "1", {}};
    EllipticExtras extras;
    const auto result = even(in, {}, {}, extras);
    ASSERT_FALSE(result.failure);
    // Shunt C, series tank, shunt C, series L.
    EXPECT_EQ(topology(result.circuit), "R 1 2|C 2 0|L 2 3|C 2 3|C 3 0|L 3 4|R 4 0");
    const double f1 = 1 / (2 * M_PI);
    const auto gainDb = [&](double w) {
        return db(std::abs(ladderGain(result.circuit, w * f1)) * 2);
    };
    EXPECT_NEAR(gainDb(1e-4), 0, 0.001);
    EXPECT_NEAR(gainDb(1), -0.5, 0.005);
    const double wx = extras.prototypeFile->frequencyScale;
    for (double w = wx; w < 20 * wx; w *= 1.01)
        EXPECT_LE(gainDb(w), -40 + 0.01) << w;
    EXPECT_LT(gainDb(2.006), -80);
    // The files hold the function the ladder realises: 2h poles and 2(h - 1) zeros.
    EXPECT_EQ(extras.designFile->poles.size(), 4u);
    EXPECT_EQ(extras.designFile->zeros.size(), 2u);
    EXPECT_NE(extras.rational.find("   wx = "), std::string::npos);
}

TEST(EvenEllipticLadder, LadderOrderEndsInTheClosingElement) {
    // clang-format off
    const struct { int order; int dual1; const char* codes; } rows[] = {
        // capacitor positions 6, tanks 4, closing series inductor 5 (shunt capacitor 6)
        {4, 0, "6 4 6 5"},
        {6, 0, "6 4 6 4 6 5"},
        {8, 0, "6 4 6 4 6 4 6 5"},
        {4, 1, "5 6 5 6"},
    };
    // clang-format on
    for (const auto& row : rows) {
        design::Design d = lowpassFrame(row.order, 1000, 0, 40, 50, row.dual1);
        d.ellipticAp = 0.5;
        EllipticExtras extras;
        const auto result = even({d, "50", "50", {}}, {}, {}, extras);
        std::string codes;
        for (int s = 1; s <= result.sections; ++s)
            codes += (s > 1 ? " " : "") + std::to_string(static_cast<int>(result.sectioncode[s]));
        EXPECT_EQ(codes, row.codes) << row.order << " " << row.dual1;
    }
}

}  // namespace
}  // namespace quarnel::core::synthesis::passive

namespace quarnel::core::synthesis::passive {
namespace {

// Every band and placement, odd and even prototype orders, compared with the transfer function
// the design file holds (for even orders the type-C function the ladder wrote) by nodal
// analysis of the netlist. Pins the joining resistors too: at R/1000 the ladders of order 8
// and more lose 0.1 dB and more at the band edge.
TEST(EllipticLadder, EveryBandAndPlacementRealisesItsDesignFile) {
    for (const Band band : {Band::Lowpass, Band::Highpass, Band::Bandpass, Band::Bandstop}) {
        for (const int order : {3, 4, 9, 10}) {
            for (const int dual1 : {0, 1}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(band)) + " order " +
                             std::to_string(order) + " dual1 " + std::to_string(dual1));
                test::PassiveCase c;
                c.family = Family::Elliptic;
                c.band = band;
                c.order = order;
                c.dual1 = dual1;
                c.asDb = 40;
                const auto outcome = design::approximate(test::analogRequest(c));
                ASSERT_FALSE(outcome.failure);
                EllipticExtras extras;
                const EllipticInput in{outcome.design, "50", "50", {}};
                const auto result = order % 2 == 1 ? odd(in, {}, {}, extras)
                                                   : even(in, {}, {}, extras);
                ASSERT_FALSE(result.failure);
                const auto& d = extras.designFile ? *extras.designFile : outcome.design;
                double worst = 0;
                for (double f = 50; f < 4000; f *= 1.003) {
                    const double target = test::designMagnitude(d, f);
                    if (db(target) < -60) continue;
                    const double ladder = 2 * std::abs(ladderGain(result.circuit, f));
                    worst = std::max(worst, std::abs(db(ladder / target)));
                }
                EXPECT_LT(worst, 0.02);
            }
        }
    }
}

}  // namespace
}  // namespace quarnel::core::synthesis::passive
