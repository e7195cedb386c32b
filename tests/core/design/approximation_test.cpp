/*
 * Exercises approximate(), which turns an analog specification into a design, a prototype, family
 * reports and an optional passive hand-off, and runApproximation(), which reads the specification
 * from TFILE in a work folder and writes those results back as files. Specs are built by makeSpec,
 * and asSet pulls out the pole-zero part of a design so the response helpers can measure loss in
 * dB at normalised frequencies. The suites cover band-edge masks over every family and band, gain
 * and ordering details, report and hand-off selection, failure messages, and a failed run leaving
 * earlier files in place.
 */
#include "core/design/approximation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/design/pole_ordering.h"
#include "response_helpers.h"
#include "support/print_fields.h"

namespace quarnel::core::design {
namespace {

using testing::conjugatesAdjacent;
using testing::lossDbAt;
using testing::magnitudeAt;
using workfiles::AnalogSpecFile;

// Fills only family, band, order, the two edge frequencies and the two losses; every other field
// keeps the value a default-constructed AnalogSpecFile has, so kind, termination and load are not
// set here.
AnalogSpecFile makeSpec(Family family, Band band, int order, double ap = 1.0, double as = 40.0,
                        double f1 = 1000.0, double f2 = 2000.0) {
    AnalogSpecFile spec;
    spec.family = family;
    spec.band = band;
    spec.order = order;
    spec.f1 = f1;
    spec.f2 = f2;
    spec.ap = ap;
    spec.as = as;
    return spec;
}

// Keeps the zeros, poles and gain of a design so lossDbAt and magnitudeAt can evaluate it; the
// band data of the design are not carried over.
PoleZeroSet asSet(const design::Design& d) {
    return {d.zeros, d.poles, d.gain};
}

// ---- Whole designs against their requirement -------------------------------------------

using quarnel::test::PrintTo;

// Butterworth rows leave ap at 0 and set as only for bandstop, where the stopband edges are
// checked against it.
struct MaskCase {
    Family family;
    Band band;
    int order;
    double ap, as;
};

class ApproximationMaskTest : public ::testing::TestWithParam<MaskCase> {};

// Normalised frequencies: f1 → 1, f2 → ρ = 1.5. Passband edges have the edge loss (3.0103 dB
// for Butterworth, Ap otherwise), bandstop edges As; no passband point has gain above 0 dB,
// which fails when the even-order ripple correction is missing or applied twice.
TEST_P(ApproximationMaskTest, DesignMeetsItsBandEdges) {
    const auto c = GetParam();
    // With f1 = 1000 and f2 = 1500 the upper edge normalises to 1.5, the ratio used below.
    const auto outcome = approximate(makeSpec(c.family, c.band, c.order, c.ap, c.as, 1000, 1500));
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    const auto design = asSet(outcome.design);
    const bool twoEdges = c.band == Band::Bandpass || c.band == Band::Bandstop;
    // Bandpass and bandstop double the order, so a fifth-order bandpass must have ten poles.
    ASSERT_EQ(design.poles.size(), static_cast<std::size_t>(twoEdges ? 2 * c.order : c.order));
    for (const auto& p : design.poles)
        ASSERT_LT(p.real(), 0.0);
    // Every pole must lie in the left half-plane, and conjugates must sit next to each other to
    // within 1e-7.
    EXPECT_TRUE(conjugatesAdjacent(design.poles, 1e-7));

    const bool elliptic = c.family == Family::Elliptic;
    // Butterworth edges sit at the half-power point, 10·log10(2) ≈ 3.0103 dB; the rippled families
    // sit at Ap.
    const double edgeLoss = c.family == Family::Butterworth ? 10 * std::log10(2.0) : c.ap;
    const double ratio = 1.5;
    std::vector<double> passband;  // grid inside the passband
    switch (c.band) {
        case Band::Lowpass:
            for (double w = 0; w <= 1; w += 0.002)
                passband.push_back(w);
            // Elliptic edges get 0.01 dB because their selectivity comes from a numerical search;
            // the other families must hit the edge to 1e-6 dB.
            EXPECT_NEAR(lossDbAt(design, 1.0), edgeLoss, elliptic ? 0.01 : 1e-6);
            break;
        case Band::Highpass:
            // The highpass passband runs to infinity, so it is sampled geometrically from 1 up to
            // 1000 in 1 % steps.
            for (double w = 1; w <= 1000; w *= 1.01)
                passband.push_back(w);
            EXPECT_NEAR(lossDbAt(design, 1.0), edgeLoss, elliptic ? 0.01 : 1e-6);
            break;
        case Band::Bandpass:
            for (double w = 1; w <= ratio; w += 0.001)
                passband.push_back(w);
            EXPECT_NEAR(lossDbAt(design, 1.0), edgeLoss, elliptic ? 0.01 : 1e-6);
            EXPECT_NEAR(lossDbAt(design, ratio), edgeLoss, elliptic ? 0.01 : 1e-6);
            break;
        case Band::Bandstop:
            // For bandstop the passbands lie outside the stopband 1..1.5; the grid covers 0..0.5
            // and 3..1000, clear of the transition regions.
            for (double w = 0; w <= 0.5; w += 0.002)
                passband.push_back(w);
            for (double w = 3; w <= 1000; w *= 1.01)
                passband.push_back(w);
            // Bandstop edges must carry the stopband loss As; elliptic designs are allowed 0.2 %
            // of As, e.g. 0.06 dB for As = 30.
            EXPECT_NEAR(lossDbAt(design, 1.0), c.as, elliptic ? 0.002 * c.as : 1e-6);
            EXPECT_NEAR(lossDbAt(design, ratio), c.as, elliptic ? 0.002 * c.as : 1e-6);
            break;
        case Band::Approximation:
            // Band::Approximation is not in the table; reaching it fails the case.
            FAIL() << "not a band of the main window";
    }
    // Tracks the least loss over the grid; it must not fall below 0 dB by more than 1e-6, so no
    // passband point may have gain above unity.
    double smallestLoss = 1e9;
    for (const double w : passband)
        smallestLoss = std::min(smallestLoss, lossDbAt(design, w));
    EXPECT_GT(smallestLoss, -1e-6);
    // The grid comes within a fraction of a dB of the 0 dB passband peak.
    EXPECT_LT(smallestLoss, c.family == Family::Butterworth ? 0.3 : c.ap + 1e-6);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ApproximationMaskTest, ::testing::Values(
    MaskCase{Family::Butterworth,         Band::Lowpass,  1, 0.0, 0.0},
    MaskCase{Family::Butterworth,         Band::Highpass, 6, 0.0, 0.0},
    MaskCase{Family::Butterworth,         Band::Bandpass, 5, 0.0, 0.0},
    MaskCase{Family::Butterworth,         Band::Bandstop, 4, 0.0, 30.0},
    MaskCase{Family::Tchebyscheff,        Band::Lowpass,  4, 0.5, 0.0},
    MaskCase{Family::Tchebyscheff,        Band::Highpass, 4, 0.5, 0.0},
    MaskCase{Family::Tchebyscheff,        Band::Highpass, 5, 1.0, 0.0},
    MaskCase{Family::Tchebyscheff,        Band::Bandpass, 6, 1.0, 0.0},
    MaskCase{Family::Tchebyscheff,        Band::Bandstop, 6, 0.5, 50.0},
    MaskCase{Family::Tchebyscheff,        Band::Bandstop, 3, 3.0, 20.0},
    MaskCase{Family::InverseTchebyscheff, Band::Lowpass,  5, 1.0, 50.0},
    MaskCase{Family::InverseTchebyscheff, Band::Highpass, 4, 0.5, 40.0},
    MaskCase{Family::InverseTchebyscheff, Band::Bandpass, 3, 1.0, 30.0},
    MaskCase{Family::InverseTchebyscheff, Band::Bandstop, 6, 0.1, 60.0},
    MaskCase{Family::Elliptic,            Band::Lowpass,  4, 0.5, 50.0},
    MaskCase{Family::Elliptic,            Band::Highpass, 6, 0.1, 60.0},
    MaskCase{Family::Elliptic,            Band::Bandpass, 5, 1.0, 60.0},
    MaskCase{Family::Elliptic,            Band::Bandstop, 4, 1.0, 40.0}));
// clang-format on

// ---- Gain bookkeeping ---------------------------------------------------------------------

// Even-order Tchebyscheff lowpass: the prototype file and the design file both hold
// Π|p|/10^(Ap/20), divided once only.
TEST(Approximation, EvenTchebyscheffGainDividedOnce) {
    // Fourth-order lowpass with 0.5 dB ripple; the expected gain is the product of pole magnitudes
    // divided by 10^(0.5/20) ≈ 1.0593.
    const auto outcome = approximate(makeSpec(Family::Tchebyscheff, Band::Lowpass, 4, 0.5));
    ASSERT_FALSE(outcome.failure);
    double product = 1;
    for (const auto& p : outcome.design.poles)
        product *= std::abs(p);
    const double expected = product / std::pow(10.0, 0.5 / 20);
    // Prototype and design must agree to 1e-12, so a second division in either path shows up here.
    EXPECT_NEAR(outcome.prototype.gain, expected, 1e-12);
    EXPECT_NEAR(outcome.design.gain, expected, 1e-12);
}

TEST(Approximation, EvenEllipticLowpassStartsAtMinusAp) {
    const auto outcome = approximate(makeSpec(Family::Elliptic, Band::Lowpass, 4, 0.5, 50));
    ASSERT_FALSE(outcome.failure);
    // At DC the even-order elliptic lowpass already has the Ap loss of 0.5 dB, in both the design
    // and the prototype.
    EXPECT_NEAR(lossDbAt(asSet(outcome.design), 0.0), 0.5, 1e-9);
    EXPECT_NEAR(lossDbAt(asSet(outcome.prototype), 0.0), 0.5, 1e-9);
}

TEST(Approximation, ButterworthHighpassHasZerosAtTheOriginAndUnityGain) {
    // Order 7 checks that the number of origin zeros follows the order and that the gain is
    // exactly 1, not merely near it.
    const auto outcome = approximate(makeSpec(Family::Butterworth, Band::Highpass, 7));
    ASSERT_FALSE(outcome.failure);
    ASSERT_EQ(outcome.design.zeros.size(), 7u);
    for (const auto& z : outcome.design.zeros)
        EXPECT_EQ(z, Complex(0, 0));
    EXPECT_EQ(outcome.design.gain, 1.0);
}

TEST(Approximation, ThirdOrderBandpassDoublesTheOrder) {
    // Default edges of 1000 and 2000 Hz give ρ = 2 and B = 1, so the six-pole design keeps three
    // zeros at the origin.
    const auto outcome = approximate(makeSpec(Family::Butterworth, Band::Bandpass, 3));
    ASSERT_FALSE(outcome.failure);
    const auto& d = outcome.design;
    EXPECT_EQ(d.order(), 6);
    ASSERT_EQ(d.zeros.size(), 3u);
    for (const auto& z : d.zeros)
        EXPECT_EQ(z, Complex(0, 0));
    EXPECT_EQ(d.gain, 1.0);  // f·B³ with f = 1 and B = ρ − 1 = 1
    EXPECT_EQ(d.bandRatio, 2.0);
    // A bandpass design sets bandFlag to 1 and leaves lowpassF1 at 0, while the prototype keeps
    // order 3.
    EXPECT_EQ(d.bandFlag, 1);
    EXPECT_EQ(d.lowpassF1, 0.0);
    EXPECT_EQ(outcome.prototype.order(), 3);
}

// ---- Ordering as the synthesis reads it -------------------------------------------------

// Reference values: scipy.signal.ellipap(3, 1, 40) (poles −0.52372, −0.22726 ± 0.97657j,
// zeros ±2.75834j, selectivity 2.41618 from the degree equation), to 1e-6: the selectivity
// search meets the order to 1e-9 and the rest is π to ten digits.
TEST(Approximation, ThirdOrderEllipticLowpassComesOutInSectionOrder) {
    // Order 3, Ap 1 dB, As 40 dB: the real pole comes first and the conjugate pair follows, in the
    // order the synthesis reads.
    const auto outcome = approximate(makeSpec(Family::Elliptic, Band::Lowpass, 3, 1, 40));
    ASSERT_FALSE(outcome.failure);
    const auto& d = outcome.design;
    ASSERT_EQ(d.poles.size(), 3u);
    EXPECT_NEAR(d.poles[0].real(), -0.5237210307, 1e-6);
    EXPECT_EQ(d.poles[0].imag(), 0.0);
    EXPECT_NEAR(d.poles[1].real(), -0.2272597708, 1e-6);
    EXPECT_NEAR(std::abs(d.poles[1].imag()), 0.9765710117, 1e-6);
    EXPECT_EQ(d.poles[2], std::conj(d.poles[1]));
    // One zero pair, lined up with the pair: same sign of the imaginary part, position by
    // position from the end.
    ASSERT_EQ(d.zeros.size(), 2u);
    EXPECT_NEAR(std::abs(d.zeros[0].imag()), 2.7583433437, 1e-6);
    EXPECT_EQ(d.zeros[1], std::conj(d.zeros[0]));
    // The upper zero of the pair goes with the upper pole, so their imaginary parts share a sign.
    EXPECT_EQ(d.zeros[0].imag() > 0, d.poles[1].imag() > 0);
    // frequencyScale holds the elliptic selectivity, and ellipticAp and ellipticAs copy the losses
    // from the spec.
    EXPECT_NEAR(d.frequencyScale, 2.41618360354, 1e-6);
    EXPECT_EQ(d.ellipticAp, 1.0);
    EXPECT_EQ(d.ellipticAs, 40.0);
}

// The prototype file lists the ordered prototype's poles highest Q first.
TEST(Approximation, PrototypeFileHasThePolesReversed) {
    // A fifth-order prototype has two conjugate pairs and one real pole, and the reversed order
    // puts the real pole last.
    const auto outcome = approximate(makeSpec(Family::Tchebyscheff, Band::Bandpass, 5, 0.5));
    ASSERT_FALSE(outcome.failure);
    const auto& proto = outcome.prototype.poles;
    ASSERT_EQ(proto.size(), 5u);
    EXPECT_EQ(proto.back().imag(), 0.0);
    // Stepping by two compares each entry with the same position in the next pair, so poleQuality
    // must not rise along the list.
    for (std::size_t i = 0; i + 2 < proto.size(); ++i) {
        EXPECT_GE(poleQuality(proto[i]), poleQuality(proto[i + 2]));
    }
    // The prototype file carries the same band ratio as the design.
    EXPECT_EQ(outcome.prototype.bandRatio, outcome.design.bandRatio);
}

TEST(Approximation, DesignFrameCarriesTheBandData) {
    // f1 is passed as −500 and then set to 500 before the run, so the design sees 500 and 1500 Hz,
    // a ratio of 3.
    auto spec = makeSpec(Family::Butterworth, Band::Bandstop, 3, 0.0, 30.0, -500.0, 1500.0);
    spec.f1 = 500;
    spec.terminationOrFs = 50;
    spec.dual1 = 1;
    const auto outcome = approximate(spec);
    ASSERT_FALSE(outcome.failure);
    const auto& d = outcome.design;
    // denorm is 2π·f1 with π written as 3.141592654, so EXPECT_DOUBLE_EQ only matches that rounded
    // π.
    EXPECT_DOUBLE_EQ(d.denorm, 2 * 3.141592654 * 500);
    EXPECT_EQ(d.fl, 500.0);
    EXPECT_EQ(d.fh, 1500.0);
    EXPECT_EQ(d.bandRatio, 3.0);
    EXPECT_NEAR(d.frequencyScale, std::pow(999.0, 1.0 / 6), 1e-12);  // bandstop scale
    EXPECT_EQ(d.ellipticAp, 0.0);
    // terminationOrFs and dual1 are copied through to the design, and fs stays 0 for this analog
    // design.
    EXPECT_EQ(d.terminationOrFs, 50.0);
    EXPECT_EQ(d.dual1, 1);
    EXPECT_EQ(d.fs, 0.0);

    // A lowpass carries its edge in lowpassF1 and leaves frequencyScale and bandRatio at 0.
    const auto lowpass =
        approximate(makeSpec(Family::Tchebyscheff, Band::Lowpass, 3, 1, 0, 800, 0));
    EXPECT_EQ(lowpass.design.lowpassF1, 800.0);
    EXPECT_EQ(lowpass.design.frequencyScale, 0.0);
    EXPECT_EQ(lowpass.design.bandRatio, 0.0);
}

// ---- Hand-offs and reports --------------------------------------------------------------

TEST(Approximation, PassiveHandoffAndReportByFamily) {
    // clang-format off
    const struct {
        // familyName and bandName are null for the rows whose design must give no passive
        // hand-off.
        Family family; Band band; const char* report; const char* familyName; const char* bandName;
    } table[] = {
        {Family::Butterworth,         Band::Lowpass,  "butter",   "BUTTERWORTH",         "LOWPASS "},
        {Family::Tchebyscheff,        Band::Bandstop, "tcheby",   "TCHEBYSCHEFF TYPE I", "BANDSTOP"},
        {Family::InverseTchebyscheff, Band::Highpass, "tchebyII", nullptr,               nullptr},
        {Family::Elliptic,            Band::Bandpass, "rational", nullptr,               nullptr},
    };
    // clang-format on
    for (const auto& row : table) {
        auto spec = makeSpec(row.family, row.band, 4, 0.5, 40);
        // A source of 75 and a load of 1e8 must reach the hand-off unchanged.
        spec.terminationOrFs = 75;
        spec.load = 100000000;
        const auto outcome = approximate(spec);
        ASSERT_FALSE(outcome.failure);
        // The family report, then "quad", written empty for analog designs.
        ASSERT_EQ(outcome.reports.size(), 2u);
        EXPECT_EQ(outcome.reports[0].first, row.report);
        EXPECT_FALSE(outcome.reports[0].second.empty());
        EXPECT_EQ(outcome.reports[1].first, "quad");
        EXPECT_TRUE(outcome.reports[1].second.empty());
        // The inverse Tchebyscheff and elliptic rows get no hand-off with the default kind.
        if (row.familyName == nullptr) {
            EXPECT_FALSE(outcome.passive.has_value()) << row.report;
            continue;
        }
        ASSERT_TRUE(outcome.passive.has_value());
        EXPECT_EQ(outcome.passive->familyName, row.familyName);
        EXPECT_EQ(outcome.passive->bandName, row.bandName);
        EXPECT_EQ(outcome.passive->source, 75.0);
        EXPECT_EQ(outcome.passive->load, 100000000.0);
        // Only Tchebyscheff carries the passband ripple into the hand-off; Butterworth gets 0.
        EXPECT_EQ(outcome.passive->rippleDb, row.family == Family::Tchebyscheff ? 0.5 : 0.0);
    }
}

TEST(Approximation, PassiveEllipticReportCarriesTheImpedanceNote) {
    // The same spec is run twice, first with the default kind and then with Kind::Passive; only
    // the passive run's report mentions the input impedance.
    auto spec = makeSpec(Family::Elliptic, Band::Lowpass, 5, 0.5, 50);
    const auto active = approximate(spec);
    spec.kind = Kind::Passive;
    const auto passive = approximate(spec);
    ASSERT_FALSE(passive.failure);
    EXPECT_EQ(active.reports[0].second.find("input impedance"), std::string::npos);
    EXPECT_NE(passive.reports[0].second.find("input impedance"), std::string::npos);
}

// ---- Failures ------------------------------------------------------------------------------

TEST(Approximation, FailuresComeBackAsMessages) {
    // clang-format off
    const struct { Family family; int order; double as; const char* message; } table[] = {
        {Family::Butterworth,         0,  40, "Filter Order Too Low"},
        {Family::Tchebyscheff,       41,  40, "Filter Order Too High"},
        {Family::InverseTchebyscheff, -3, 40, "Filter Order Too Low"},
        {Family::Elliptic,            2,  40, "Filter Order Too Low"},
        {Family::Elliptic,           21,  40, "Filter Order Too High"},
        {Family::Elliptic,            3,  80,
         "Filter order, passband ripple, and stopband ripple are too severe. Retry"},
    };
    // clang-format on
    for (const auto& row : table) {
        // Every row is a lowpass with Ap = 1. Orders 0 and −3 are too low, 2 is already too low
        // for the elliptic family, and elliptic order 3 fails on As = 80 alone. A failed outcome
        // has no reports and no poles.
        const auto outcome = approximate(makeSpec(row.family, Band::Lowpass, row.order, 1, row.as));
        ASSERT_TRUE(outcome.failure.has_value()) << row.order;
        EXPECT_EQ(*outcome.failure, row.message);
        EXPECT_TRUE(outcome.reports.empty());
        EXPECT_TRUE(outcome.design.poles.empty());
    }
}

// ---- Files ---------------------------------------------------------------------------------

class RunApproximationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name combines the process id and the test name so that concurrent runs and
        // different tests do not share it; remove_all clears anything left from a previous run.
        root_ = std::filesystem::temp_directory_path() /
                ("quarnel_approximation_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Each call wraps the same root_, so every WorkFolder sees the same files.
    workfiles::WorkFolder folder() const { return workfiles::WorkFolder(root_); }
    void writeSpec(const AnalogSpecFile& spec) const {
        // runApproximation reads the specification back from TFILE.
        folder().writeLines("TFILE", workfiles::formatAnalogSpec(spec));
    }

    std::filesystem::path root_;
};

TEST_F(RunApproximationTest, WritesDesignPrototypeHandoffAndReport) {
    auto spec = makeSpec(Family::Tchebyscheff, Band::Highpass, 4, 0.5);
    spec.terminationOrFs = 50;
    spec.load = 50;
    writeSpec(spec);
    // Highpass with a source and load of 50 each; the run must write the design file, the TFILE2
    // prototype, the tfile1 hand-off and the tcheby report.
    const auto outcome = runApproximation(folder());
    ASSERT_FALSE(outcome.failure);

    const auto design = workfiles::readDesignFile(folder(), "tfile");  // any spelling
    ASSERT_TRUE(design.has_value());
    // Comparing the formatted text rather than the structs checks that each file holds exactly
    // what the outcome returned.
    EXPECT_EQ(workfiles::formatDesignFile(*design), workfiles::formatDesignFile(outcome.design));
    const auto prototype = workfiles::readDesignFile(folder(), "TFILE2");
    ASSERT_TRUE(prototype.has_value());
    EXPECT_EQ(workfiles::formatDesignFile(*prototype),
              workfiles::formatDesignFile(outcome.prototype));
    const auto handoff = folder().readLines("tfile1");
    ASSERT_TRUE(handoff.has_value());
    EXPECT_EQ(*handoff, workfiles::formatPassiveHandoff(*outcome.passive));
    const auto report = folder().readLines("tcheby");
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->front(), "  Analog normalized lowpass for w' = 1");
}

TEST_F(RunApproximationTest, FailureLeavesTheFolderUntouched) {
    // Elliptic order 3 with As 80 dB fails, as in the failure table, so nothing new may be
    // written.
    const auto spec = makeSpec(Family::Elliptic, Band::Lowpass, 3, 1, 80);
    writeSpec(spec);
    const auto outcome = runApproximation(folder());
    ASSERT_TRUE(outcome.failure.has_value());
    // TFILE still holds the spec just written, and neither a prototype nor a rational report
    // appears.
    EXPECT_EQ(*folder().readLines("TFILE"), workfiles::formatAnalogSpec(spec));
    EXPECT_FALSE(folder().exists("tfile2"));
    EXPECT_FALSE(folder().exists("rational"));
}

// Designs whose numbers cannot be computed: a clear message, and the previous design's files
// stay as they were (no file with a NaN or an infinity in it).
TEST_F(RunApproximationTest, DesignThatIsNotFiniteIsRefusedAndWritesNothing) {
    struct Case {
        const char* what;
        AnalogSpecFile spec;
    };
    // Builds a fourth-order digital lowpass; for the digital kind, terminationOrFs carries the
    // sampling rate.
    auto digital = [](Family family, double f1, double as) {
        auto spec = makeSpec(family, Band::Lowpass, 4, 1, as, f1, 0);
        spec.kind = Kind::Digital;
        spec.terminationOrFs = 8000;  // fs
        return spec;
    };
    auto tinyBandpass = makeSpec(Family::Tchebyscheff, Band::Bandpass, 3, 1, 40, 1e-300, 2e-300);
    tinyBandpass.kind = Kind::Digital;
    tinyBandpass.terminationOrFs = 8000;
    const std::vector<Case> cases = {
        {"digital edge of 1E-300 Hz", digital(Family::Butterworth, 1e-300, 40)},
        {"digital bandpass with tiny edges", tinyBandpass},
    };
    for (const auto& c : cases) {
        // A valid second-order Butterworth run comes first, so that quad and the other files exist
        // before the failing spec is tried.
        const auto earlier = makeSpec(Family::Butterworth, Band::Lowpass, 2);
        writeSpec(earlier);
        ASSERT_FALSE(runApproximation(folder()).failure) << c.what;
        const auto quadBefore = folder().readLines("quad");

        writeSpec(c.spec);
        const auto outcome = runApproximation(folder());
        ASSERT_TRUE(outcome.failure.has_value()) << c.what;
        // The message must start with this prefix, TFILE must hold the new spec, quad must keep
        // the earlier run's text, and no iircoefs file may appear.
        EXPECT_EQ(outcome.failure->rfind("The design cannot be computed: ", 0), 0u)
            << *outcome.failure;
        EXPECT_EQ(*folder().readLines("TFILE"), workfiles::formatAnalogSpec(c.spec)) << c.what;
        EXPECT_EQ(folder().readLines("quad"), quadBefore) << c.what;
        EXPECT_FALSE(folder().exists("iircoefs")) << c.what;
    }
}

TEST_F(RunApproximationTest, MissingSpecificationIsAFailure) {
    // No TFILE has been written, so the run must fail and leave no prototype file.
    const auto outcome = runApproximation(folder());
    EXPECT_TRUE(outcome.failure.has_value());
    EXPECT_FALSE(folder().exists("tfile2"));
}

}  // namespace
}  // namespace quarnel::core::design
