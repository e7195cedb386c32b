#include "core/tools/phase/phase_splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/common/number_text.h"
#include "core/common/text_lines.h"
#include "core/workfiles/tfl_file.h"
#include "support/temp_folder.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::tools::phase;

PhaseSpec spec(PhaseGiven given, double value, double f1 = 300, double f2 = 3000) {
    return PhaseSpec{given, value, f1, f2};
}

// The nome of modulus k is exp(−π K(k')/K(k)) (Abramowitz & Stegun 17.3.17). The series used
// stop at k^24 (the binomial series for k <= 0.7) and at 15 q^9 (A&S 17.3.21, for k > 0.7);
// their truncation is worst at the switch k = 0.7 (ten parts per million) and near k = 1.
TEST(PhaseSplitterNome, AgreesWithTheCompleteEllipticIntegrals) {
    for (double k : {0.001, 0.05, 0.1, 0.3, 0.5, 0.7, 0.7000001, 0.8, 0.9, 0.99}) {
        const double kp = std::sqrt(1 - k * k);
        const double exact = std::exp(-M_PI * std::comp_ellint_1(kp) / std::comp_ellint_1(k));
        EXPECT_NEAR(nomeOf(k), exact, 1.5e-5 * exact) << k;
    }
}

TEST(PhaseSplitterCheck, MessagesOfTheChosenQuantityThenTheBand) {
    using F = PhaseField;
    struct Case {
        PhaseSpec spec;
        std::vector<PhaseMessage> messages;
    };
    // clang-format off
    const Case cases[] = {
        {spec(PhaseGiven::Poles, 0),              {{"Number Of Poles Must Be One Or Greater", F::Poles}}},
        {spec(PhaseGiven::Poles, 31),             {{"Too Many Poles", F::Poles}}},
        {spec(PhaseGiven::Tolerance, 0.0005),     {{"Phase Tolerance Too Tight", F::Tolerance}}},
        {spec(PhaseGiven::Tolerance, 11),         {{"Phase Tolerance Too Loose", F::Tolerance}}},
        {spec(PhaseGiven::Rejection, 9),          {{"Sideband Tolerance Too Low", F::Rejection}}},
        {spec(PhaseGiven::Rejection, 101),        {{"Sideband Tolerance Too Tight", F::Rejection}}},
        {spec(PhaseGiven::Poles, 31, 0, 0),       {{"Too Many Poles", F::Poles}}},
        {spec(PhaseGiven::Poles, 4, 0, 3000),     {{"Lower Frequency Must Be Greater Than Zero", F::F1}}},
        {spec(PhaseGiven::Poles, 4, 300, 300),    {{"Upper Frequency Must Be Greater Than Lower Frequency", F::F2}}},
        {spec(PhaseGiven::Poles, 2.6),            {}},
        {spec(PhaseGiven::Rejection, 40),         {}},
        // Beyond these edges the nome of F1/F2 underflows and every pole is Inf or NaN.
        {spec(PhaseGiven::Poles, 6, 300, 1e300),  {{"Upper Frequency Must Be Between 1E-06 And 1E+12 Hertz", F::F2}}},
        {spec(PhaseGiven::Poles, 6, 1e-300, 300), {{"Lower Frequency Must Be Between 1E-06 And 1E+12 Hertz", F::F1}}},
        {spec(PhaseGiven::Poles, 6, 1e-6, 1e12),  {}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(checkPhaseSpec(c.spec), c.messages) << c.spec.value;
}

// The pole count of a typed count (rounded), of a tolerance and of a rejection (40 dB typed is
// −40 dB; the count is the smallest integer not below Nr − 0.000001).
TEST(PhaseSplitterDesign, PoleCountFromEachGivenQuantity) {
    const double q = nomeOf(0.1);
    const auto countFor = [q](double tolerance) {
        return static_cast<int>(std::ceil(std::log(q) * std::log(tolerance / 229.183) / 9.869799 -
                                          0.000001));
    };
    const double rejectionTolerance = 114.592 * std::atan(std::exp(-40 / 8.68589));
    struct Case {
        PhaseSpec spec;
        int n;
    };
    // clang-format off
    const Case cases[] = {
        {spec(PhaseGiven::Poles, 2.6),        3},
        {spec(PhaseGiven::Poles, 6),          6},
        {spec(PhaseGiven::Poles, 30),         30},
        {spec(PhaseGiven::Tolerance, 0.5),    countFor(0.5)},
        {spec(PhaseGiven::Tolerance, 0.001),  countFor(0.001)},
        {spec(PhaseGiven::Rejection, 40),     countFor(rejectionTolerance)},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto d = designPhaseSplitter(c.spec);
        EXPECT_EQ(d.n, c.n) << c.spec.value;
        EXPECT_EQ(d.p.size(), static_cast<std::size_t>(c.n));
        // The computed tolerance meets the one asked for.
        if (c.spec.given == PhaseGiven::Tolerance) {
            EXPECT_LE(d.tolerance, c.spec.value * 1.0001);
        }
        if (c.spec.given == PhaseGiven::Rejection) {
            EXPECT_LE(d.rejection, -40 + 0.01);
        }
    }
}

// 300 Hz to 3 kHz with six poles: R 10, k 0.1, F 948.7 Hz; A takes poles 1, 3, 5 and B 2, 4, 6,
// three table rows; an odd count leaves the last row with A columns only.
TEST(PhaseSplitterDesign, SplitAndTableRows) {
    for (int n : {6, 5, 1}) {
        const auto d = designPhaseSplitter(spec(PhaseGiven::Poles, n));
        EXPECT_EQ(d.r, 10);
        EXPECT_EQ(d.k, 0.1);
        EXPECT_NEAR(d.f, 948.683, 0.001);
        std::vector<int> a, b;
        for (int i = 1; i <= n; ++i) (i % 2 ? a : b).push_back(i);
        EXPECT_EQ(d.networkA.poleNumbers, a);
        EXPECT_EQ(d.networkB.poleNumbers, b);
        for (double f : d.frequencies) EXPECT_GT(f, 0);
        const auto lines = splitLines(phaseTable(d));
        ASSERT_EQ(lines.size(), 4u + (n + 1) / 2) << n;
        EXPECT_EQ(lines.back().substr(0, 5), "TOL= ");
        const auto& last = lines[lines.size() - 2];
        EXPECT_EQ(last.size() > 41, n % 2 == 0) << last;
        EXPECT_EQ(last.substr(29, 5), ".01uf");
        // Each network's poles are geometrically symmetric about F in the complete design:
        // the product of the lowest and highest pole frequencies is F².
        if (n == 6) {
            EXPECT_NEAR(d.frequencies.front() * d.frequencies.back() / (d.f * d.f), 1, 1e-3);
        }
    }
}

// With more poles than the band needs the summed pole angles are rounding noise (for 20 poles
// over 300..1000 Hz they came out negative, and the table printed "DB=  NaN", found by the
// option fuzzer): the table then reports the closed-form figures, finite on both lines.
TEST(PhaseSplitterDesign, ErrorBelowRoundingReportsTheClosedFormFigures) {
    for (const auto& [f1, f2, n] : {std::tuple{300.0, 1000.0, 20}, {300.0, 3000.0, 30},
                                    {1000.0, 1001.0, 30}}) {
        const auto d = designPhaseSplitter(spec(PhaseGiven::Poles, n, f1, f2));
        ASSERT_TRUE(d.messages.empty()) << f1 << ".." << f2 << " " << n;
        EXPECT_TRUE(std::isfinite(d.tolerance) && d.tolerance > 0) << d.tolerance;
        EXPECT_TRUE(std::isfinite(d.rejection)) << d.rejection;
        const std::string table = phaseTable(d);
        EXPECT_EQ(quarnel::core::nonFiniteNumberLine(table), 0u) << table;
    }
}

// Each network's text has n + 1 numerator and n + 1 denominator lines; an all-pass network's
// numerator constant is (−1)^n times the denominator's.
TEST(PhaseSplitterDesign, TransferFunctionTexts) {
    for (int n : {1, 2, 5, 6, 9}) {
        const auto d = designPhaseSplitter(spec(PhaseGiven::Poles, n));
        for (const auto* net : {&d.networkA, &d.networkB}) {
            const auto m = net->a.size();
            ASSERT_EQ(net->numerator.size(), m + 1);
            ASSERT_EQ(net->denominator.size(), m + 1);
            EXPECT_DOUBLE_EQ(net->numerator[0], (m % 2 ? -1 : 1) * net->denominator[0]);
            const auto lines = splitLines(networkText(*net, "A-NETWORK", d.f));
            ASSERT_EQ(lines.size(), 2 * (m + 1) + 4);
            EXPECT_EQ(lines[0], "TRANSFER FUNCTION FOR A-NETWORK");
            EXPECT_EQ(lines[1], "THE NORMALIZED NUMERATOR COEFFICIENTS ARE");
            EXPECT_EQ(lines[2].substr(16), " S^ 0");
            EXPECT_EQ(lines[m + 3], "THE NORMALIZED DENOMINATOR COEFFICIENTS ARE");
            EXPECT_EQ(lines.back(), "THE NORMALIZATION FACTOR IS  948.683298050514");
        }
    }
}

TEST(PhaseSplitterFiles, NetworksAreWrittenAndARefusedRunLeavesThemEmpty) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    const auto d = runPhaseSplitter(folder, spec(PhaseGiven::Poles, 4));
    const auto a = workfiles::parseTransferFunctionFile(*folder.readLines("DEFAULT1.NET"));
    EXPECT_TRUE(a.complete);
    ASSERT_TRUE(a.file.poleZero);
    EXPECT_EQ(a.file.poleZero->zeros.size(), 2u);
    EXPECT_EQ(a.file.poleZero->poles[0], -a.file.poleZero->zeros[0]);
    EXPECT_DOUBLE_EQ(a.file.poleZero->omegaN, d.f);

    runPhaseSplitter(folder, spec(PhaseGiven::Poles, 4, 300, 200));
    EXPECT_TRUE(folder.readLines("default1.net")->empty());
    EXPECT_TRUE(folder.readLines("default2.net")->empty());
}

// The phase difference of the two networks, evaluated at the stages' own phases, against the
// tolerance the design reports (its last TOL line). The design is equiripple: over F1..F2 the
// deviation from ±90° stays within the reported tolerance and reaches it (at the band edges and
// at every interior peak), and just outside the band it exceeds it. A design whose poles are
// computed with rounded π constants fails here: its interior peaks exceed the band-edge error
// by up to a per cent (12 poles over 10 Hz..100 kHz) and, for a thousandth of a degree over a
// narrow band, the ripple sits off-centre at less than half the reported figure.
TEST(PhaseSplitterCurves, DifferenceStaysWithinTheReportedToleranceOnlyInsideTheBand) {
    struct Case {
        PhaseSpec spec;
        double nominal;  // +90 when A leads B in the band, −90 when it lags
    };
    // clang-format off
    const Case cases[] = {
        {spec(PhaseGiven::Poles, 6),                        90},
        {spec(PhaseGiven::Poles, 5),                       -90},
        {spec(PhaseGiven::Poles, 1),                       -90},   // A alone, B a plain wire
        {spec(PhaseGiven::Poles, 2, 1000, 1500),            90},
        {spec(PhaseGiven::Poles, 12, 10, 100e3),            90},
        {spec(PhaseGiven::Tolerance, 0.001, 900, 1100),     90},
        {spec(PhaseGiven::Tolerance, 0.01, 200, 4000),     -90},
        {spec(PhaseGiven::Rejection, 40, 20, 20000),       -90},
        {spec(PhaseGiven::Poles, 30, 1, 1e6),               90},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto d = designPhaseSplitter(c.spec);
        ASSERT_TRUE(d.messages.empty());
        SCOPED_TRACE(testing::Message() << d.n << " poles, " << c.spec.f1 << ".." << c.spec.f2);
        std::vector<double> band;
        const int points = 20000;
        for (int i = 0; i <= points; ++i)
            band.push_back(c.spec.f1 * std::pow(d.r, static_cast<double>(i) / points));
        const auto inside = phaseCurves(d, band);
        ASSERT_EQ(inside.nominal, c.nominal);
        double largest = 0;
        for (double e : inside.error) largest = std::max(largest, std::fabs(e));
        // The nome's series are cut off at ten parts per million (near k = 0.7).
        EXPECT_LE(largest, d.tolerance * (1 + 2e-5));
        EXPECT_GE(largest, d.tolerance * (1 - 2e-5));

        // A hundredth of the band's width (in decades) beyond either edge.
        const double step = std::pow(d.r, 0.01);
        const auto outside = phaseCurves(d, {c.spec.f1 / step, c.spec.f2 * step});
        for (double e : outside.error) EXPECT_GT(std::fabs(e), d.tolerance * 1.001);
    }
}

}  // namespace
