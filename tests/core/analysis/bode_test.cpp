/*
 * Tests the Bode path from request to output. A BodeRequest is checked by validateBodeRequest,
 * which reports only its first failing check with the field to blame. A BodeFunction, built
 * directly or by bodeFunctionFromFile, goes through evaluateBode over a BodeRange to give a
 * BodeResponse. That response feeds checkBodeResponse, bodeDecibels, bodeTable, bodePlot and
 * cascadeBode. Polynomial coefficients are listed lowest power first, so {1, 1e-3} means 1 +
 * 0.001s.
 */
#include "core/analysis/bode.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/analysis/bode_plots.h"
#include "core/design/approximation.h"
#include "core/results/analogpz.h"
#include "support/print_fields.h"

namespace quarnel::core::analysis {
namespace {

// Builds a request whose range is always in Hertz; the cascade partner stays empty unless one is
// passed.
BodeRequest request(TransferKind kind, double fs, int n, int d, double low, double high,
                    double increment, std::optional<TransferKind> cascade = std::nullopt) {
    BodeRequest r;
    r.kind = kind;
    r.fs = fs;
    r.numeratorOrder = n;
    r.denominatorOrder = d;
    r.range = {low, high, increment, FrequencyUnit::Hertz};
    r.cascadeWith = cascade;
    return r;
}

using quarnel::test::PrintTo;

// The field is compared only when a message is expected; a passing case never reads it.
struct ValidationCase {
    const char* name;
    BodeRequest request;
    const char* message;  // nullptr: passes
    BodeField field;
};

class BodeValidation : public ::testing::TestWithParam<ValidationCase> {};

// Only the first failure is compared, both its text and its field, so the order of the checks is
// part of what is tested.
TEST_P(BodeValidation, FirstFailedCheck) {
    const auto& c = GetParam();
    const auto message = validateBodeRequest(c.request);
    if (!c.message) {
        // The streamed text is evaluated only when the expectation fails, that is, only when a
        // message exists to dereference.
        EXPECT_FALSE(message) << message->text;
        return;
    }
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, c.message);
    EXPECT_EQ(message->field, c.field);
}

// Short names keep the rows of the table below on one line each.
constexpr auto A = TransferKind::Analog;
constexpr auto D = TransferKind::Digital;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BodeValidation, ::testing::Values(
    // The cascade check comes first, even before a missing sampling frequency.
    ValidationCase{"DigitalAfterAnalog", request(D, 0, 1, 1, 0, 1000, 0, A),
        "Cannot Mix Analog and Digital Filters in a Cascade", BodeField::Low},
    ValidationCase{"AnalogAfterAnalog", request(A, 0, 1, 1, 0, 1000, 0, A), nullptr, BodeField::Low},
    ValidationCase{"DigitalWithoutFs", request(D, 0, 1, 1, 0, 1000, 0),
        "Sampling Frequency Cannot Be Negative Or Zero", BodeField::Fs},
    ValidationCase{"NegativeNumerator", request(A, 0, -1, 1, 0, 1000, 0),
        "Numerator Order Cannot Be Negative", BodeField::NumeratorOrder},
    ValidationCase{"NumeratorAbove99", request(A, 0, 100, 1, 0, 1000, 0),
        "Numerator Order Cannot Be Greater Than 99", BodeField::NumeratorOrder},
    ValidationCase{"Order99Passes", request(A, 0, 99, 99, 0, 1000, 0), nullptr, BodeField::Low},
    ValidationCase{"NegativeDenominator", request(A, 0, 1, -1, 0, 1000, 0),
        "Denorder Order Cannot Be Negative", BodeField::DenominatorOrder},
    ValidationCase{"DenominatorAbove99", request(A, 0, 1, 100, 0, 1000, 0),
        "Denominator Order Cannot Be Greater Than 99", BodeField::DenominatorOrder},
    ValidationCase{"NegativeStart", request(A, 0, 1, 1, -1, 1000, 0),
        "Start Frequency Must Be Zero Or Positive", BodeField::Low},
    ValidationCase{"EmptyRange", request(A, 0, 1, 1, 1000, 1000, 0),
        "High Frequency Limit Must Be Greater Than Low Frequency Starting Point", BodeField::High},
    // 1000/401 = 2.49 > 2: more than 401 steps.
    ValidationCase{"TooManyIncrements", request(A, 0, 1, 1, 0, 1000, 2),
        "Too Many Increments", BodeField::Increment},
    ValidationCase{"Step2p5Passes", request(A, 0, 1, 1, 0, 1000, 2.5), nullptr, BodeField::Low},
    ValidationCase{"NegativeStep", request(A, 0, 1, 1, 0, 1000, -5),
        "Increments Must Be Positive", BodeField::Increment}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(BodeGrid, BlankIncrementGivesHundredStepsInHertz) {
    // With increment 0 the range is cut into 100 steps: 1000 Hz / 100 = 10 Hz apart, giving 101
    // points that include both ends. The points report frequency in the range's own unit, here
    // Hertz.
    BodeFunction f;
    f.function.numerator = {1};
    f.function.denominator = {1, 1e-3};
    const auto response = evaluateBode(f, {0, 1000, 0, FrequencyUnit::Hertz});
    ASSERT_EQ(response.points.size(), 101u);
    EXPECT_EQ(response.points[0].frequency, 0);
    EXPECT_NEAR(response.points[1].frequency, 10, 1e-5);
    EXPECT_NEAR(response.points[100].frequency, 1000, 1e-3);
}

TEST(BodeGrid, StepsInRadiansAndTheLargestAllowedCount) {
    // A range of (100 − 0) / 1 gives 100 steps plus the end point, so 101 frequencies.
    EXPECT_EQ(bodeGrid({0, 100, 1, FrequencyUnit::Radians}).size(), 101u);
    // (high − low)/401 equal to the step: 402 points, the most a range can give.
    EXPECT_EQ(bodeGrid({0, 401, 1, FrequencyUnit::Radians}).size(), 402u);
    // bodeGrid returns radian frequencies even for a Hertz range: 10, 15 and 20 Hz become 62.83…
    // rad/s and the points that follow it.
    const auto hz = bodeGrid({10, 20, 5, FrequencyUnit::Hertz});
    ASSERT_EQ(hz.size(), 3u);
    // 6.283185308 is 2π to nine decimals.
    EXPECT_DOUBLE_EQ(hz[0], 10 * 6.283185308);
    EXPECT_DOUBLE_EQ(hz[1] - hz[0], 5 * 6.283185);
}

// The table shows single precision: a magnitude of 1E+300 would be "Inf" there.
TEST(BodeEvaluation, AResponseTheTableCannotShowIsRefusedNamingTheCoefficients) {
    BodeFunction f;
    // 1e300 / (1 + s) exceeds the largest single-precision value (about 3.4e38), so the check
    // blames the numerator. The value 1e30 at the next step fits and passes.
    f.function.numerator = {1e300};
    f.function.denominator = {1, 1};
    const auto huge = evaluateBode(f, {1, 3, 0, FrequencyUnit::Hertz});
    const auto message = checkBodeResponse(huge);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->field, BodeField::NumeratorOrder);
    EXPECT_EQ(message->text,
              "The Response Is Out Of Range: Scale The Numerator Or Denominator Coefficients");
    f.function.numerator = {1e30};
    EXPECT_FALSE(checkBodeResponse(evaluateBode(f, {1, 3, 0, FrequencyUnit::Hertz})));
    f.function.numerator = {1};
    // Here it is the far end of the frequency range that cannot be shown, so the High field is
    // named.
    const auto far = checkBodeResponse(evaluateBode(f, {0, 1e300, 0, FrequencyUnit::Hertz}));
    ASSERT_TRUE(far);
    EXPECT_EQ(far->field, BodeField::High);
}

TEST(BodeEvaluation, ZeroFrequencyIsEvaluatedBesideIt) {
    // s/(s + 1) has |H(0)| = 0; the first point is taken at ω = 0.001 instead.
    BodeFunction f;
    f.function.numerator = {0, 1};
    f.function.denominator = {1, 1};
    const auto r = evaluateBode(f, {0, 1, 0, FrequencyUnit::Radians});
    EXPECT_NEAR(r.points[0].magnitude, 0.001 / std::sqrt(1 + 1e-6), 1e-15);
    EXPECT_NEAR(r.points[0].phase, 90 - std::atan(0.001) * 180 / M_PI, 1e-6);
    // The group delay of s/(s + 1) is 1/(1 + ω²) seconds. At ω = 0.001 that is 1e6/(1 + 1e-6) in
    // microseconds, the table's unit.
    EXPECT_NEAR(r.points[0].groupDelay, 1e6 / (1 + 1e-6), 1e-3);
    EXPECT_TRUE(std::isfinite(bodeDecibels(r)[0]));
}

TEST(BodeEvaluation, CoefficientAndPoleZeroFormsAgree) {
    // (s + 2)/((s + 1)(s² + s + 4)) with Ωn = 3: the pole-zero form holds roots divided by Ωn
    // and the gain that makes the two forms equal, 1/Ωn².
    BodeFunction coefficients;
    coefficients.function.numerator = {2, 1};
    // (s + 1)(s² + s + 4) = s³ + 2s² + 5s + 4, written lowest power first.
    coefficients.function.denominator = {4, 5, 2, 1};
    BodeFunction poleZero = coefficients;
    const double wn = 3;
    // This is one root of s² + s + 4, whose discriminant is 1 − 16 = −15; its conjugate is the
    // other root.
    const std::complex<double> p2(-0.5, std::sqrt(15.0) / 2);
    poleZero.poleZero = workfiles::TflPoleZeroData{
        wn, {{-2 / wn, 0}}, {std::complex<double>(-1 / wn, 0), p2 / wn, std::conj(p2) / wn}, 0, 0, 0};
    // Substituting s = Ωn·s′ leaves one zero over three poles, hence the factor Ωn^(1−3) = 1/9.
    poleZero.gain = 1 / (wn * wn);
    const BodeRange range{0, 10, 0.25, FrequencyUnit::Radians};
    const auto a = evaluateBode(coefficients, range);
    const auto b = evaluateBode(poleZero, range);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_NEAR(a.points[i].magnitude, b.points[i].magnitude, 1e-12 * a.points[i].magnitude);
        // Phases are compared modulo 360, because the two forms may wrap to different branches.
        EXPECT_NEAR(std::remainder(a.points[i].phase - b.points[i].phase, 360.0), 0, 1e-9);
        EXPECT_NEAR(a.points[i].groupDelay, b.points[i].groupDelay, 1e-6);
    }
}

// A file gain of −2 is turned into a magnitude gain of 2 with a 180° phase correction. The phase
// stays within (−180, 180].
TEST(BodeEvaluation, NegativeFileGainShiftsThePhaseBy180) {
    workfiles::TransferFunctionFile file;
    file.numerator = {-2};
    file.denominator = {1, 1};
    file.poleZero = workfiles::TflPoleZeroData{1, {}, {{-1, 0}}, 1, 0, 0};
    file.gain = -2;
    const auto negative = bodeFunctionFromFile(file);
    file.gain = 2;
    const auto positive = bodeFunctionFromFile(file);
    EXPECT_EQ(negative.gain, 2);
    EXPECT_EQ(negative.phaseCorrection, 180);
    const BodeRange range{0, 5, 0, FrequencyUnit::Radians};
    const auto n = evaluateBode(negative, range);
    const auto p = evaluateBode(positive, range);
    for (std::size_t i = 0; i < n.points.size(); ++i) {
        EXPECT_DOUBLE_EQ(n.points[i].magnitude, p.points[i].magnitude);
        // The difference is reduced modulo 360, since adding 180 can wrap the negative-gain phase.
        EXPECT_NEAR(std::remainder(n.points[i].phase - p.points[i].phase - 180, 360.0), 0, 1e-9);
        EXPECT_GT(n.points[i].phase, -180);
        EXPECT_LE(n.points[i].phase, 180);
    }
}

// 1/(1 + s) taken twice is 1/(1 + 2s + s²). The cascade must match it in magnitude, phase and
// delay, and the phase is compared without any modulo.
TEST(BodeCascade, TwoFirstOrderSectionsMakeTheSecondOrderFunction) {
    BodeFunction first;
    first.function.numerator = {1};
    first.function.denominator = {1, 1};
    BodeFunction whole;
    whole.function.numerator = {1};
    whole.function.denominator = {1, 2, 1};
    const BodeRange range{0, 3, 0, FrequencyUnit::Hertz};
    const auto once = evaluateBode(first, range);
    const auto twice = cascadeBode(once, once);
    const auto direct = evaluateBode(whole, range);
    for (std::size_t i = 0; i < direct.points.size(); ++i) {
        EXPECT_NEAR(twice.points[i].magnitude, direct.points[i].magnitude, 1e-12);
        EXPECT_NEAR(twice.points[i].phase, direct.points[i].phase, 1e-9) << i;
        EXPECT_NEAR(twice.points[i].groupDelay, direct.points[i].groupDelay, 1e-6);
    }
}

TEST(BodeDecibels, ZeroMagnitudeSitsFiftyDecibelsBelowItsNeighbour) {
    BodeResponse r;
    // Each point reads as {frequency, magnitude, phase, group delay}.
    r.points = {{0, 0, 0, 0}, {1, 0.1, 0, 0}, {2, 0, 0, 0}};
    const auto db = bodeDecibels(r);
    // 20·log10(0.1) = −20 dB. The zeros on either side are placed 50 dB lower, at −70.
    EXPECT_NEAR(db[1], -20, 1e-9);
    EXPECT_NEAR(db[0], -70, 1e-9);
    EXPECT_NEAR(db[2], -70, 1e-9);
    r.points = {{0, 0, 0, 0}};
    // A lone zero point has no neighbour and gets the floor of −400 dB.
    EXPECT_EQ(bodeDecibels(r)[0], -400);
}

TEST(BodeTable, HeadingAndColumns) {
    BodeResponse r;
    // 20·log10(0.5) = −6.0206 dB, and the table drops the leading zero, printing 0.5 as ".5".
    r.points = {{10, 0.5, -45.5, 123.25}};
    const std::string expected =
        "  F             MAG             MAG(DB)        PHASE       GROUP DELAY(uS)\n"
        " 10             .5             -6.0206         -45.5          123.25\n";
    EXPECT_EQ(bodeTable(r), expected);
    r.unit = FrequencyUnit::Radians;
    // The first column's heading follows the unit: F for Hertz, W for radians.
    EXPECT_EQ(bodeTable(r).substr(0, 3), "  W");
}

// A designed filter saved by the results window opens in the Bode window and shows the
// response the results window computed, point for point.
struct DesignCase {
    const char* name;
    Kind kind;
    Band band;
    Family family;
    int order;
    double f1, f2, ap, as, fs;
};

class SavedDesign : public ::testing::TestWithParam<DesignCase> {};

TEST_P(SavedDesign, OpensWithTheResultsWindowsResponse) {
    const auto& c = GetParam();
    workfiles::AnalogSpecFile spec;
    spec.kind = c.kind;
    spec.band = c.band;
    spec.family = c.family;
    spec.order = c.order;
    spec.f1 = c.f1;
    spec.f2 = c.f2;
    spec.ap = c.ap;
    spec.as = c.as;
    spec.terminationOrFs = c.fs;
    const auto outcome = design::approximate(spec);
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    // The results window's response, which the Bode window must reproduce.
    const auto results = results::analogpz(outcome.design, {});
    // Through the file text, as a user's file would travel.
    const auto lines =
        workfiles::formatTransferFunctionFile(results::designTransferFunction(outcome.design));
    const auto read = workfiles::parseTransferFunctionFile(lines);
    ASSERT_TRUE(read.complete);
    const auto function = bodeFunctionFromFile(read.file);
    // top is the results' last frequency in Hz. Spanning 0 to 2π·top rad/s in steps of 2π·top/100
    // gives 101 points, which must equal the results' count.
    const double top = results.frequency.back();
    const auto bode =
        evaluateBode(function, {0, top * 6.283185308, top * 6.283185308 / 100, FrequencyUnit::Radians});
    ASSERT_EQ(bode.points.size(), results.frequency.size());
    const auto db = bodeDecibels(bode);
    // Point 0 is skipped because evaluateBode takes zero frequency at ω = 0.001 instead.
    for (std::size_t k = 1; k < bode.points.size(); ++k) {
        if (results.magnitudeDb[k] < -250) continue;  // on a transmission zero
        EXPECT_NEAR(db[k], results.magnitudeDb[k], 1e-6) << k;
        EXPECT_NEAR(std::remainder(bode.points[k].phase - results.phase[k], 360.0), 0, 1e-6) << k;
        // The tolerance is relative (1e-7) for large delays plus an absolute 1e-6 for delays near
        // zero.
        EXPECT_NEAR(bode.points[k].groupDelay, results.groupDelay[k],
                    1e-7 * std::fabs(results.groupDelay[k]) + 1e-6)
            << k;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SavedDesign, ::testing::Values(
    DesignCase{"EllipticBandpass", Kind::Active, Band::Bandpass, Family::Elliptic, 6, 1000, 2000, 0.5, 50, 0},
    DesignCase{"TchebyscheffHighpass", Kind::Passive, Band::Highpass, Family::Tchebyscheff, 5, 3000, 0, 1, 0, 50},
    DesignCase{"InverseBandstop", Kind::Active, Band::Bandstop, Family::InverseTchebyscheff, 4, 500, 800, 1, 40, 0},
    DesignCase{"DigitalEllipticLowpass", Kind::Digital, Band::Lowpass, Family::Elliptic, 5, 1000, 0, 0.5, 60, 8000},
    DesignCase{"SwitchedCapacitorBandpass", Kind::SwitchedCapacitor, Band::Bandpass, Family::Butterworth, 4, 1000, 1500, 0, 0, 20000}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(BodeFiles, CoefficientFormAndProposedRanges) {
    // The fields are the kind, the value 8000, then numerator 1 + z and denominator 1 − 0.5z,
    // lowest power first.
    RationalFunction f{TransferKind::Digital, 8000, {1, 1}, {1, -0.5}};
    // A coefficient file keeps the digital flag, sets the gain to 1 and has no pole-zero data.
    const auto file = bodeCoefficientFile(f);
    EXPECT_TRUE(file.digital);
    EXPECT_EQ(file.gain, 1);
    EXPECT_FALSE(file.poleZero);
    EXPECT_FALSE(proposedRange(file));  // a coefficient file carries no fs
    workfiles::TransferFunctionFile analog;
    analog.numerator = {1};
    analog.denominator = {1, 1};
    analog.poleZero = workfiles::TflPoleZeroData{1, {}, {{-1, 0}}, 1000, 0, 0};
    // With the fourth pole-zero value at 1000 the proposal is 2000. Once the file is digital with
    // fs = 8000, the proposal becomes fs/2 = 4000.
    const auto range = proposedRange(analog);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->high, 2000);  // twice the band frequency that is set
    analog.digital = true;
    analog.poleZero->fs = 8000;
    EXPECT_EQ(proposedRange(analog)->high, 4000);
}

TEST(BodePlot, FourGraphsWithTheirTitlesAndRangeLabels) {
    BodeFunction f;
    f.function.numerator = {1};
    f.function.denominator = {1, 1e-3};
    // This blank-increment range gives 101 points from 100 to 600 Hz.
    const auto r = evaluateBode(f, {100, 600, 0, FrequencyUnit::Hertz});
    for (auto [graph, title] : {std::pair{BodeGraph::LogMagnitude, "Magnitude plot in dB"},
                                std::pair{BodeGraph::Magnitude, "Magnitude plot in volts"},
                                std::pair{BodeGraph::Phase, "Phase plot in degrees"},
                                std::pair{BodeGraph::GroupDelay, "Group delay in microseconds"}}) {
        // Labels 5 and 10 carry the range's ends and label 11 the title. More than 100 lines are
        // expected from the 101 points.
        const auto list = bodePlot(r, graph, {800, 600});
        EXPECT_EQ(list.labels[11].caption, title);
        EXPECT_EQ(list.labels[5].caption, " 100 Hz");
        EXPECT_EQ(list.labels[10].caption, " 600 Hz");
        EXPECT_GT(list.lines.size(), 100u);
    }
}

}  // namespace
}  // namespace quarnel::core::analysis
