// The permutation synthesis: terminations, the reflection polynomial, the extraction order and
// the ladder's response between unequal terminations by nodal analysis.
#include "core/synthesis/passive/permutation_synthesis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/design/approximation.h"
#include "ladder_fixture.h"

namespace quarnel::core::synthesis::passive {
namespace {

double db(double x) {
    return 20 * std::log10(x);
}

// The normalised lowpass function ("tfile2") of a passive elliptic lowpass at 1 kHz, 50 ohms.
design::Design prototypeOf(int order, int dual1 = 1) {
    test::PassiveCase c;
    c.family = Family::Elliptic;
    c.order = order;
    c.dual1 = dual1;
    c.asDb = 40;
    auto outcome = design::approximate(test::analogRequest(c));
    return outcome.prototype;
}

TEST(Amstutz, SourceTextsAndTheirMessages) {
    // clang-format off
    const struct { const char* r1; const char* r2; const char* shownR1; bool aboveMessage; } rows[] = {
        {"25", "50", "25", false},
        {"0", "50", ".5", false},     // below a hundredth of the load: R2/100
        {"0.1", "50", ".5", false},
        {"75", "50", "75", true},     // told, and the synthesis goes on
    };
    // clang-format on
    for (const auto& row : rows) {
        const auto result = amstutz({prototypeOf(5), row.r1, row.r2}, {}, {});
        EXPECT_EQ(result.equations.r1, row.shownR1) << row.r1;
        const bool told = !result.messages.empty() && result.messages.front() == r1AboveR2Message;
        EXPECT_EQ(told, row.aboveMessage) << row.r1;
        EXPECT_FALSE(result.stopped);
    }
}

TEST(Amstutz, RefusesADesignThatIsNotPassive) {
    auto prototype = prototypeOf(5);
    prototype.kind = Kind::Active;
    const auto result = amstutz({prototype, "25", "50"}, {}, {});
    EXPECT_TRUE(result.stopped);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages.front(), notPassiveMessage);
}

TEST(Amstutz, EqualTerminationsTakeTheCharacteristicPolynomialWithoutRoots) {
    const auto result = amstutz({prototypeOf(5), "50", "50.0"}, {}, {});
    EXPECT_TRUE(result.polynomials.roots.empty());
    EXPECT_EQ(result.polynomials.m, result.polynomials.f);
}

TEST(Amstutz, TrapsExtractOddPlacesUpEvenPlacesDownThenThePseudoInfiniteOne) {
    // clang-format off
    const struct { int order; std::vector<int> places; double infinite; } rows[] = {
        {5, {1, 2}, 100},
        {7, {1, 3, 2}, 20},
        {11, {1, 3, 5, 4, 2}, 10},
    };
    // clang-format on
    for (const auto& row : rows) {
        const auto prototype = prototypeOf(row.order);
        std::vector<double> traps;
        for (const auto& z : prototype.zeros)
            if (z.imag() > 0) traps.push_back(z.imag());
        const auto result = amstutz({prototype, "50", "50.0"}, {}, {});
        ASSERT_EQ(result.trapOrder.size(), row.places.size() + 1) << row.order;
        for (std::size_t i = 0; i < row.places.size(); ++i)
            EXPECT_EQ(result.trapOrder[i], traps[row.places[i] - 1]) << row.order;
        EXPECT_EQ(result.trapOrder.back(), row.infinite);
    }
}

// The normalised lowpass function ("tfile2") and the band function it is converted to (TFILE)
// of a passive elliptic design at 1 kHz (1 to 2 kHz for bandpass and bandstop) whose
// termination is the load, as the main window hands unequal terminations on.
struct BandFunctions {
    design::Design prototype, band;
};

BandFunctions bandFunctions(int order, Band band, int dual1, double load) {
    test::PassiveCase c{Family::Elliptic, band, order, load, load, dual1};
    c.asDb = 40;
    const auto outcome = design::approximate(test::analogRequest(c));
    if (order % 2 == 1) return {outcome.prototype, outcome.design};
    EllipticExtras extras;
    even({outcome.design, "x", "y", outcome.prototype}, {}, {}, extras);
    return {*extras.prototypeFile, *extras.designFile};
}

// The normalised lowpass function the ladder realises: the elliptic one for odd orders, the
// type-C function the even ladder writes for even orders.
design::Design ladderFunction(int order, int dual1) {
    return bandFunctions(order, Band::Lowpass, dual1, 50).prototype;
}

// Between a source of q·R and the load R the ladder passes |H|/(1 + q), in the series-first
// form and in its dual alike: the design's own function, by nodal analysis, within 0.05 dB
// down to 60 dB below the passband (single-precision elements).
TEST(Amstutz, LadderRealisesTheFunctionBetweenUnequalTerminations) {
    for (const int order : {3, 4, 5, 7, 8, 9}) {
        for (const int dual1 : {0, 1}) {
            const auto function = ladderFunction(order, dual1);
            for (const double source : {5.0, 25.0}) {
                SCOPED_TRACE(std::to_string(order) + " dual1 " + std::to_string(dual1) + " " +
                             std::to_string(source));
                const auto result = amstutz({function, fieldText(source), "50"}, {}, {});
                ASSERT_FALSE(result.ladder.failure);
                EXPECT_FALSE(result.negativeSeriesInductor);
                const double q = source / 50;
                const double level = 1 / (1 + q);
                double worst = 0;
                for (double f = 50; f < 3000; f *= 1.003) {
                    const double target = level * test::designMagnitude(function, f);
                    if (db(target / level) < -60) continue;
                    const double got = std::abs(test::ladderGain(result.ladder.circuit, f));
                    worst = std::max(worst, std::abs(db(got / target)));
                }
                EXPECT_LT(worst, 0.05);
            }
        }
    }
}

// The report's lines, without the leading empty one.
std::vector<std::string> reportLines(const std::string& report) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while ((at = report.find("\r\n", at)) != std::string::npos) {
        at += 2;
        lines.push_back(report.substr(at, report.find("\r\n", at) - at));
    }
    return lines;
}

// The parallel-first form is the dual of the extracted ladder. Built as it comes from the
// extraction it sat between R/q and R (112.5 ohms at the source for 50/75) and lost 2 dB at
// the passband edge between the typed terminations. Every written form (circuit, report,
// "synthesis.cir") must run from the typed source to the typed load, and the band ladder pass
// the band function times 1/(1 + q) between them, as the series-first form does, within
// 0.05 dB down to 60 dB below the passband (single-precision elements). Odd and even orders:
// the even dual turned end for end begins with a series element.
TEST(Amstutz, ParallelFirstLadderSitsBetweenTheTypedTerminations) {
    // clang-format off
    const struct { const char* r1; const char* r2; double source; double load; } terminations[] = {
        {"50", "75", 50, 75},
        {"50", "100", 50, 100},
        {"10", "100", 10, 100},
        {"0", "50", 0.5, 50},  // raised to a hundredth of the load
    };
    // clang-format on
    for (const Band band : {Band::Lowpass, Band::Highpass, Band::Bandpass, Band::Bandstop}) {
        for (const int order : {5, 6}) {
            for (const auto& row : terminations) {
                SCOPED_TRACE(std::to_string(static_cast<int>(band)) + " order " +
                             std::to_string(order) + " " + row.r1 + "/" + row.r2);
                const auto functions = bandFunctions(order, band, 0, row.load);
                const auto result = amstutz({functions.prototype, row.r1, row.r2}, {}, {});
                ASSERT_FALSE(result.ladder.failure);
                EXPECT_FALSE(result.ladder.message);
                const auto& elements = result.ladder.circuit.elements;
                ASSERT_GE(elements.size(), 3u);
                EXPECT_EQ(elements.front().kind, ElementKind::Resistor);
                EXPECT_FLOAT_EQ(elements.front().value, row.source);
                EXPECT_EQ(elements.back().kind, ElementKind::Resistor);
                EXPECT_FLOAT_EQ(elements.back().value, row.load);

                const auto report = reportLines(result.ladder.report);
                ASSERT_GE(report.size(), 3u);
                EXPECT_EQ(report[0], "                   INPUT");
                EXPECT_EQ(report[1], std::string(17, ' ') + numberText(row.source) + " ohms");
                EXPECT_EQ(report.back(), std::string(17, ' ') + singleText(row.load) + " ohms");

                const auto& deck = result.synthesisCir;
                ASSERT_GE(deck.size(), 7u);
                EXPECT_EQ(deck[3], "R1 1 2 " + numberText(row.source));
                const std::string loadCard = deck[deck.size() - 4];
                const std::string loadNode = loadCard.substr(loadCard.find(' ') + 1);
                EXPECT_EQ(loadCard.substr(0, 1), "R");
                EXPECT_EQ(loadNode.substr(loadNode.find(' ')), " 0 " + numberText(row.load));
                EXPECT_EQ(deck[deck.size() - 3],
                          ".PRINT AC VM(" + loadNode.substr(0, loadNode.find(' ')) + " )");

                const double level = 1 / (1 + row.source / row.load);
                double worst = 0;
                for (double f = 100; f < 10000; f *= 1.002) {
                    const double target = level * test::designMagnitude(functions.band, f);
                    if (db(target / level) < -60) continue;
                    const double got = std::abs(test::ladderGain(result.ladder.circuit, f));
                    worst = std::max(worst, std::abs(db(got / target)));
                }
                EXPECT_LT(worst, 0.05);
            }
        }
    }
}

// V(load)/V(source) of the extracted lowpass ladder (henries and farads as computed, series
// inductor first, traps to ground, source q·R, load R) by chain matrices at f Hz.
double lowpassGain(const TrapLadder& ladder, double q, double r, double f) {
    using C = std::complex<double>;
    const C jw(0, 2 * M_PI * f);
    C a = 1, b = 0, c = 0, d = 1;  // chain matrix from the source side
    const auto series = [&](C z) { b += a * z, d += c * z; };
    const auto shunt = [&](C y) { a += b * y, c += d * y; };
    for (std::size_t i = 0; i < ladder.seriesL.size(); ++i) {
        series(jw * ladder.seriesL[i]);
        if (i < ladder.trapC.size())
            shunt(1.0 / (jw * ladder.trapL[i] + 1.0 / (jw * ladder.trapC[i])));
    }
    if (ladder.lastShuntC > 0) shunt(jw * ladder.lastShuntC);
    return 1 / std::abs(a + b / r + q * r * (c + d / r));
}

// The order-15 lowpass between 25 and 50 ohms (As = 40 dB, 1 kHz), whose zeros and poles crowd
// the passband edge (zeros 2.5E-04 above it, poles 6E-05 from the jω axis). The reference is
// the same extraction carried out with mpmath at 60 digits from the function's 15-digit
// zeros and poles (V's roots by mpmath.polyroots); the reactance taken from expanded
// coefficients in double precision was wrong in the fourth digit there, the third series
// inductor was 1E-04 off, the fifth trap negative and the ladder 0.7 dB off its function.
// The extraction amplifies the last digits of the function by about 1E+05.
TEST(Amstutz, Order15ElementsMatchAHighPrecisionExtraction) {
    // clang-format off
    const std::vector<double> seriesL = {0.0114927874745366, 0.00901873525858596, 0.00268675756114901,
        0.000748426909721354, 0.000485765782151346, 0.00129083179171829, 0.00473490401431533,
        0.00305640482243051};
    const std::vector<double> trapC = {4.02217480644643e-6, 1.21386255668933e-6, 3.02662695844433e-7,
        9.99775954339217e-8, 1.34951026967998e-7, 4.74979449679222e-7, 1.55781336814265e-6};
    const std::vector<double> trapL = {0.00230291213153285, 0.0196528255579432, 0.0833702907269485,
        0.253235075451935, 0.187489055553962, 0.0525387403556313, 0.0127507551689677};
    // clang-format on
    const auto result = amstutz({prototypeOf(15), "25", "50"}, {}, {});
    const auto expectClose = [](const std::vector<double>& got, const std::vector<double>& want,
                                const char* what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_NEAR(got[i] / want[i], 1, 1e-7) << what << " " << i + 1;
    };
    expectClose(result.lowpass.seriesL, seriesL, "series L");
    expectClose(result.lowpass.trapC, trapC, "trap C");
    expectClose(result.lowpass.trapL, trapL, "trap L");
}

// The high orders by their response. The pseudo-infinite trap (a finite trap standing in for
// the zero at infinity) realises the function only approximately: on the steep edge of these
// orders, where the level falls 20 dB within 0.5 % of the edge, and beyond the last zero the
// ladder differs from the function by up to 0.2 dB (the 60-digit extraction gives the same
// elements). The ladder as computed (before the band ladder rounds its elements to single
// precision) is swept finely through the edge, down to 60 dB below the passband, with no
// negative element. The sources run from the smallest the window takes (R2/100) to next to the
// load (q = 0.99, reflection zeros 4E-07 off the axis) and the load typed differently
// ("50.0": q = 1, no root finding).
TEST(Amstutz, HighOrderLaddersRealiseTheFunctionAcrossTheTerminationRatios) {
    for (const int order : {10, 11, 12, 13, 14, 15}) {
        const auto function = ladderFunction(order, 1);
        for (const char* source : {"0.5", "5", "25", "49.5", "50.0"}) {
            SCOPED_TRACE(std::to_string(order) + " " + source);
            const auto result = amstutz({function, source, "50"}, {}, {});
            ASSERT_FALSE(result.ladder.failure);
            EXPECT_FALSE(result.ladder.message);  // no negative element anywhere
            const double q = std::atof(source) / 50;
            double worst = 0;
            for (double f = 50; f < 3000; f *= 1.0002) {
                const double target = test::designMagnitude(function, f) / (1 + q);
                if (db(target * (1 + q)) < -60) continue;
                const double got = lowpassGain(result.lowpass, q, 50, f);
                worst = std::max(worst, std::abs(db(got / target)));
            }
            EXPECT_LT(worst, 0.25);
        }
    }
}

// The reflection zeros between unequal terminations: n of them, all in the left half-plane,
// and |M(jω)|² = |E(jω)|² − 4q/(1+q)²·|P(jω)|²/k on the axis (the power the load does not
// take is reflected), checked against the factored E and P at frequencies through the
// passband edge where the roots crowd. The reflection zeros come from the characteristic
// polynomial F, which agrees with the function's own poles to about 1E-08 of |E|² there.
TEST(Amstutz, ReflectionZerosSplitTheReflectedPower) {
    for (const int order : {5, 9, 12, 15}) {
        for (const char* source : {"0.5", "25", "49.5"}) {
            SCOPED_TRACE(std::to_string(order) + " " + source);
            const auto function = ladderFunction(order, 1);
            const auto result = amstutz({function, source, "50"}, {}, {});
            const auto& poly = result.polynomials;
            ASSERT_EQ(poly.roots.size(), 2 * function.poles.size());
            std::vector<std::complex<double>> left;
            for (std::size_t i = 0; i < poly.roots.size(); i += 2) {
                EXPECT_LT(poly.roots[i].real(), 0) << poly.roots[i];
                EXPECT_EQ(poly.roots[i + 1], -std::conj(poly.roots[i]));
                left.push_back(poly.roots[i]);
            }
            const double q = poly.q;
            for (const double w : {0.3, 0.9, 0.999, 1.0, 1.0001, 1.001, 1.01, 1.5}) {
                const std::complex<double> s(0, w);
                std::complex<double> e = 1, m = 1, p = 1;
                for (const auto& r : function.poles)
                    e *= s - r;
                for (const auto& r : left)
                    m *= s - r;
                for (const auto& z : function.zeros)
                    p *= s - z;
                const double expected =
                    std::norm(e) - 4 * q / std::pow(1 + q, 2) * std::norm(p) / poly.k;
                EXPECT_NEAR(std::norm(m), expected, 1e-7 * std::norm(e)) << w;
            }
        }
    }
}

}  // namespace
}  // namespace quarnel::core::synthesis::passive
