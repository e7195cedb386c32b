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
        EllipticInput in{lowpassFrame(row.order, 1000, 1.5, 40, 50), "50", "50"};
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
    EllipticInput in{lowpassFrame(7, 1000, 1.5, 60, 50), "50", "50"};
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
        EllipticInput in{lowpassFrame(5, 1000, 1.5, 40, 50), row.source, row.load};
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
