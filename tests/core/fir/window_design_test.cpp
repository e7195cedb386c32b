#include "core/fir/window_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "core/common/number_text.h"
#include "core/common/text_lines.h"
#include "core/fir/fir_handoff.h"
#include "core/fir/work_folder_fixture.h"
#include "support/print_fields.h"

namespace quarnel::core::fir {
namespace {

using workfiles::WindowSpecFile;

constexpr double fs = 8000;

WindowSpecFile spec(int bandCode, int taps, double f1, double f2, FirWindow window,
                    double parameter = 0) {
    WindowSpecFile s;
    s.bandCode = bandCode;
    s.taps = taps;
    s.f1 = f1;
    s.f2 = f2;
    s.fs = fs;
    s.window1 = window;
    s.parameter = parameter;
    return s;
}

// The report's lines: it begins with a line break, so the first line is empty.
std::vector<std::string> reportLines(const std::string& report) {
    return splitLines(report);
}

std::vector<std::string> linesStartingWith(const std::string& report, const std::string& head) {
    std::vector<std::string> found;
    for (const auto& line : reportLines(report))
        if (line.rfind(head, 0) == 0) found.push_back(line);
    return found;
}

std::complex<double> response(const std::vector<double>& h, double f) {
    std::complex<double> sum = 0;
    for (std::size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar(1.0, -2 * std::numbers::pi * f / fs * static_cast<double>(n));
    return sum;
}

// ---- Kaiser's shape parameter and the Bessel function ------------------------------------

using quarnel::test::PrintTo;

struct BetaCase {
    double att;
    double beta;
};

class KaiserBeta : public ::testing::TestWithParam<BetaCase> {};

TEST_P(KaiserBeta, FollowsTheThreeRanges) {
    EXPECT_NEAR(kaiserBeta(GetParam().att), GetParam().beta, 1E-12) << GetParam().att;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ranges, KaiserBeta, ::testing::Values(
    BetaCase{0, 0},
    BetaCase{20, 0},                 // below 20.96 dB: the rectangular window
    BetaCase{20.96, 0},              // the middle formula starts at zero
    BetaCase{21, 0.58417 * std::pow(0.04, 0.4) + 0.07886 * 0.04},
    BetaCase{50, 0.58417 * std::pow(29.04, 0.4) + 0.07886 * 29.04},  // still the middle formula
    BetaCase{50.5, 0.1102 * 41.8},
    BetaCase{60, 0.1102 * 51.3},
    BetaCase{100, 0.1102 * 91.3}));
// clang-format on

TEST(KaiserBeta, JoinsAlmostContinuouslyAt50Db) {
    // Kaiser's two fits meet within 0.02 at 50 dB, so a design does not jump there.
    EXPECT_NEAR(kaiserBeta(50), kaiserBeta(50 + 1E-9), 0.02);
}

TEST(BesselI0, MatchesTheLibraryFunctionOverTheKaiserRange) {
    // The C++ library's cyl_bessel_i is an independent evaluation. The series stops after a
    // term below 1E-08 of the sum; the tail it leaves is below 2E-09 of the sum up to x = 20
    // (beta for 190 dB).
    for (double x = 0; x <= 20; x += 0.37) {
        const double expected = std::cyl_bessel_i(0.0, x);
        EXPECT_NEAR(besselI0(x), expected, 2E-09 * expected) << x;
    }
}

// ---- Windows ---------------------------------------------------------------------------

struct WindowCase {
    FirWindow window;
    double parameter;
};

class WindowShape : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowShape, PeaksAtTheCentreAndFallsOutwardsForEveryLength) {
    const auto [window, parameter] = GetParam();
    for (int taps : {3, 4, 5, 20, 21, 64, 511, 512}) {
        const auto w = windowValues(window, taps, parameter);
        ASSERT_EQ(static_cast<int>(w.size()), (taps + 1) / 2) << taps;
        // Odd lengths put the peak on the centre tap, where every window is one.
        if (taps % 2 == 1) {
            EXPECT_NEAR(w[0], 1.0, 1E-15) << taps;
        }
        for (std::size_t i = 0; i < w.size(); ++i) {
            EXPECT_GT(w[i], 0.0) << taps << " " << i;
            EXPECT_LE(w[i], 1.0 + 1E-15) << taps << " " << i;
            if (i > 0) {
                EXPECT_LE(w[i], w[i - 1] + 1E-15) << taps << " " << i;
            }
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Windows, WindowShape, ::testing::Values(
    WindowCase{FirWindow::Rectangular, 0},
    WindowCase{FirWindow::Triangular, 0},
    WindowCase{FirWindow::Hamming, 0},
    WindowCase{FirWindow::Hanning, 0},
    WindowCase{FirWindow::GeneralizedHamming, 0.7},
    WindowCase{FirWindow::GeneralizedHamming, 1},
    WindowCase{FirWindow::Kaiser, 30},
    WindowCase{FirWindow::Kaiser, 90}));
// clang-format on

TEST(Windows, HanningIsTheHalfHammingOfTwoMoreTapsWithoutItsZeroEnds) {
    for (int taps : {3, 4, 21, 64, 511}) {
        const auto hanning = windowValues(FirWindow::Hanning, taps, 0);
        const auto wider = windowValues(FirWindow::GeneralizedHamming, taps + 2, 0.5);
        ASSERT_EQ(wider.size(), hanning.size() + 1);
        for (std::size_t i = 0; i < hanning.size(); ++i)
            EXPECT_DOUBLE_EQ(hanning[i], wider[i]) << taps << " " << i;
        EXPECT_NEAR(wider.back(), 0.0, 1E-15) << taps;
    }
}

TEST(Windows, HammingEndsAtItsPedestalAndKaiserBelow21DbIsRectangular) {
    for (int taps : {5, 6, 101}) {
        const auto hamming = windowValues(FirWindow::Hamming, taps, 0);
        const auto general = windowValues(FirWindow::GeneralizedHamming, taps, 0.54);
        EXPECT_EQ(hamming, general);
        // The outermost tap sits at distance (NT - 1)/2: alpha - (1 - alpha).
        EXPECT_NEAR(hamming.back(), 0.08, 1E-9) << taps;
        const auto kaiser = windowValues(FirWindow::Kaiser, taps, 20);
        EXPECT_EQ(kaiser, windowValues(FirWindow::Rectangular, taps, 0));
    }
}

TEST(Windows, TriangularFallsLinearlyToOneOverNBeyondTheEnds) {
    // NT = 5: N = 3, distances 0, 1, 2; NT = 6: distances .5, 1.5, 2.5.
    const auto odd = windowValues(FirWindow::Triangular, 5, 0);
    const auto even = windowValues(FirWindow::Triangular, 6, 0);
    const std::vector<double> oddExpected = {1, 2.0 / 3, 1.0 / 3};
    const std::vector<double> evenExpected = {5.0 / 6, 0.5, 1.0 / 6};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(odd[i], oddExpected[i]);
        EXPECT_DOUBLE_EQ(even[i], evenExpected[i]);
    }
}

// ---- Designs meet their bands ------------------------------------------------------------

struct MaskCase {
    int bandCode;
    int taps;
    double f1, f2;  // Hz
    FirWindow window;
    double parameter;
    // Passbands (gain near 1) and stopbands (gain near 0), Hz.
    std::vector<std::pair<double, double>> pass, stop;
    double passTolerance, stopLimit;
};

class WindowMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(WindowMask, MeetsTheWindowsPassbandAndStopband) {
    const auto& c = GetParam();
    const auto result = designWindowFir(spec(c.bandCode, c.taps, c.f1, c.f2, c.window, c.parameter));
    ASSERT_TRUE(result.errorMessage.empty()) << result.errorMessage;
    const auto& h = result.coefficients;
    ASSERT_EQ(static_cast<int>(h.size()), result.taps);
    for (const auto& [lo, hi] : c.pass)
        for (double f = lo; f <= hi; f += (hi - lo) / 50)
            EXPECT_NEAR(std::abs(response(h, f)), 1.0, c.passTolerance) << f << " Hz";
    for (const auto& [lo, hi] : c.stop)
        for (double f = lo; f <= hi; f += (hi - lo) / 50)
            EXPECT_LT(std::abs(response(h, f)), c.stopLimit) << f << " Hz";
}

// Transition widths are those of the windows (Hamming 3.3 fs/NT, Kaiser about
// (ATT - 8)/(14.36 NT) fs, Oppenheim & Schafer table 7.2 and eq. 7.63); the tolerances are the
// windows' peak ripples (Hamming 0.0022, Kaiser 10^(-ATT/20)) with a margin.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Bands, WindowMask, ::testing::Values(
    MaskCase{0, 61, 1000, 0, FirWindow::Hamming, 0,
             {{0, 560}}, {{1440, 4000}}, 0.004, 0.004},
    MaskCase{0, 60, 1000, 0, FirWindow::Hamming, 0,           // even length keeps its length
             {{0, 550}}, {{1450, 4000}}, 0.004, 0.004},
    MaskCase{3, 61, 2000, 0, FirWindow::Hamming, 0,
             {{2440, 4000}}, {{0, 1560}}, 0.004, 0.004},
    MaskCase{1, 101, 1000, 2000, FirWindow::Kaiser, 60,
             {{1200, 1800}}, {{0, 800}, {2200, 4000}}, 0.002, 0.0015},
    MaskCase{1, 100, 1000, 2000, FirWindow::Kaiser, 60,
             {{1200, 1800}}, {{0, 800}, {2200, 4000}}, 0.002, 0.0015},
    MaskCase{2, 101, 1000, 2000, FirWindow::Kaiser, 60,
             {{0, 800}, {2200, 4000}}, {{1200, 1800}}, 0.002, 0.0015},
    MaskCase{0, 201, 1000, 0, FirWindow::Hanning, 0,
             {{0, 850}}, {{1150, 4000}}, 0.01, 0.01}));
// clang-format on

TEST(WindowDesign, EveryBandAndWindowIsEvenSymmetricAtOddAndEvenLengths) {
    for (int bandCode : {0, 1, 2, 3}) {
        for (auto window : {FirWindow::Rectangular, FirWindow::Triangular, FirWindow::Hamming,
                            FirWindow::Hanning, FirWindow::GeneralizedHamming,
                            FirWindow::Kaiser}) {
            for (int taps : {3, 4, 31, 32}) {
                const auto r = designWindowFir(spec(bandCode, taps, 900, 2100, window, 0.6));
                ASSERT_TRUE(r.errorMessage.empty());
                const auto& h = r.coefficients;
                for (std::size_t n = 0; n < h.size(); ++n)
                    EXPECT_EQ(h[n], h[h.size() - 1 - n]) << bandCode << " " << taps << " " << n;
            }
        }
    }
}

// ---- The length rules and the report ------------------------------------------------------

TEST(WindowDesign, EvenHighpassBandstopAndHilbertAreRaisedWithTwoMessageLines) {
    for (int bandCode : {2, 3, 4}) {
        const auto r = designWindowFir(spec(bandCode, 20, 1000, 2000, FirWindow::Hamming));
        ASSERT_TRUE(r.errorMessage.empty());
        EXPECT_TRUE(r.lengthRaised);
        EXPECT_EQ(r.taps, 21);
        EXPECT_EQ(r.coefficients.size(), 21u);
        const auto lines = reportLines(r.report);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0], "");
        EXPECT_EQ(lines[1], "NT MUST BE ODD INTEGER FOR HP, BS, OR HT FILTERS--NT");
        EXPECT_EQ(lines[2], "IS BEING INCREASED BY 1.");
        EXPECT_EQ(lines[3], "HAMMING WINDOW-NT=  21");
    }
    for (int bandCode : {0, 1}) {
        const auto r = designWindowFir(spec(bandCode, 20, 1000, 2000, FirWindow::Hamming));
        EXPECT_FALSE(r.lengthRaised);
        EXPECT_EQ(r.coefficients.size(), 20u);
        EXPECT_EQ(reportLines(r.report)[1], "HAMMING WINDOW-NT=  20");
    }
}

TEST(WindowDesign, EvenLowpassListsHalfTheTapsAndTheHandoffRepeatsTheInnermost) {
    const auto r = designWindowFir(spec(0, 20, 1000, 0, FirWindow::Rectangular));
    ASSERT_TRUE(r.errorMessage.empty());
    const auto taps = linesStartingWith(r.report, " H(");
    ASSERT_EQ(taps.size(), 10u);
    EXPECT_EQ(taps[9].substr(46), " =H( 10)");
    const auto& h = r.coefficients;
    // The two taps beside the centre, h(9) and h(10), are the innermost g(1) twice.
    EXPECT_EQ(h[9], h[10]);
    // h(9) at distance .5: sin(2 pi fc .5)/(pi .5) with fc = 1/8.
    EXPECT_NEAR(h[9], std::sin(std::numbers::pi / 8) / (std::numbers::pi / 2), 1E-9);
    // The hand-off: 1; 1; order 19; 0; the 20 taps; 1; ENDOFFILE; fs.
    ASSERT_EQ(r.handoff.size(), 4u + 20u + 3u);
    EXPECT_EQ(r.handoff[2], " 19");
    EXPECT_EQ(r.handoff[4 + 9], r.handoff[4 + 10]);
    EXPECT_EQ(r.handoff[25], "ENDOFFILE");
    EXPECT_EQ(r.handoff[26], " 8000");
}

TEST(WindowDesign, ReportOfAShortBandstopLine) {
    // NT = 3 rectangular bandstop 1000..3000 Hz of 8000: the bandpass prototype's centre is
    // 2 (fh - fl) = .5, inverted to 1 - .5; the outer tap 2 cos(pi/2) sin(pi/4)/pi is zero to
    // the ten-digit pi.
    const auto r = designWindowFir(spec(2, 3, 1000, 3000, FirWindow::Rectangular));
    ASSERT_TRUE(r.errorMessage.empty());
    const auto lines = reportLines(r.report);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "RECTANGULAR WINDOW-NT=  3");
    EXPECT_EQ(lines[2], "WINDOW VALUES");
    EXPECT_EQ(lines[3], " W( 0)= 1                        =W( 2)");
    EXPECT_EQ(lines[4], " W( 1)= 1                        =W( 1)");
    EXPECT_EQ(lines[5], "BANDSTOP FILTER DESIGN");
    EXPECT_EQ(lines[6], "IDEAL CUTOFF FREQUENCIES,  1000 HERTZ,  3000 HERTZ");
    EXPECT_EQ(lines[7].substr(32), "=(0H)          =H( 2)");
    EXPECT_LT(std::fabs(r.coefficients[0]), 1E-9);
    // .5 as a word: .5 * 65536 * 32767 = 3FFF8000.
    EXPECT_EQ(lines[8], " H( 1)= .5                      =(3FFF8000H)   =H( 1)");
    EXPECT_EQ(r.coefficients[1], 0.5);
}

TEST(WindowDesign, KaiserAndHammingReportTheirParameters) {
    const auto kaiser = reportLines(designWindowFir(spec(0, 21, 1000, 0, FirWindow::Kaiser, 60)).report);
    EXPECT_EQ(kaiser[1], "KAISER WINDOW-NT=  21");
    EXPECT_EQ(kaiser[2], "ATT=  60    BETA= " + numberText(0.1102 * 51.3));
    const auto hanning = reportLines(designWindowFir(spec(0, 21, 1000, 0, FirWindow::Hanning)).report);
    EXPECT_EQ(hanning[1], "HANNING WINDOW-NT=  21");
    EXPECT_EQ(hanning[2], "ALPHA=  .5");
    const auto general =
        reportLines(designWindowFir(spec(3, 21, 1000, 0, FirWindow::GeneralizedHamming, .6)).report);
    EXPECT_EQ(general[1], "GENERALIZED HAMMING WINDOW-NT=  21");
    EXPECT_EQ(general[2], "ALPHA=  .6");
    EXPECT_NE(std::find(general.begin(), general.end(), "HIGHPASS FILTER DESIGN"), general.end());
    EXPECT_NE(std::find(general.begin(), general.end(), "IDEAL HIGHPASS CUTOFF,  1000 HERTZ"),
              general.end());
}

// ---- Hilbert transformer -----------------------------------------------------------------

TEST(Hilbert, ZeroAtEvenOffsetsOddSymmetryAndUnitQuarterBandGain) {
    for (auto window : {FirWindow::Rectangular, FirWindow::Hamming, FirWindow::Kaiser}) {
        for (int taps : {3, 21, 30, 101}) {
            // The cutoffs do not matter for the Hilbert transformer.
            const auto r = designWindowFir(spec(4, taps, 1234, 2345, window, 50));
            ASSERT_TRUE(r.errorMessage.empty());
            const auto& h = r.coefficients;
            const int nt = static_cast<int>(h.size());
            ASSERT_EQ(nt % 2, 1);
            const int centre = (nt - 1) / 2;
            for (int n = 0; n < nt; ++n) {
                if ((n - centre) % 2 == 0) {
                    EXPECT_EQ(h[n], 0.0) << n;
                }
                EXPECT_EQ(h[n], -h[nt - 1 - n]) << n;
            }
            // Taps before the centre are negative: h(c - d) = -w(d)/d.
            EXPECT_LT(h[centre - 1], 0.0);
            EXPECT_NEAR(std::abs(response(h, fs / 4)), 1.0, 1E-6) << nt;
        }
    }
}

TEST(Hilbert, ReportListsEveryTapWithoutMirror) {
    const auto r = designWindowFir(spec(4, 7, 0, 0, FirWindow::Rectangular));
    const auto lines = reportLines(r.report);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "HILBERT TRANSFORM"), lines.end());
    const auto taps = linesStartingWith(r.report, " H(");
    ASSERT_EQ(taps.size(), 7u);
    for (std::size_t n = 0; n < taps.size(); ++n) {
        EXPECT_EQ(taps[n].substr(26, 2), "=(") << n;
        EXPECT_EQ(taps[n].find(" =H("), std::string::npos) << n;
    }
    // Rectangular, 7 taps: -1/3, 0, -1, 0, 1, 0, 1/3 before scaling; the gain at fs/4 is
    // 2 (1 - 1/3) = 4/3 (the outer pair works against the inner one there), so the tap
    // beside the centre is -3/4 and the outermost -1/4.
    EXPECT_NEAR(r.coefficients[2], -0.75, 1E-9);
    EXPECT_NEAR(r.coefficients[0], -0.25, 1E-9);
    EXPECT_EQ(r.handoff.size(), 4u + 7u + 3u);
}

// ---- Bad input and the hand-off file ----------------------------------------------------

struct BadCase {
    int bandCode;
    int taps;
    double fs;
    std::string message;
};

class WindowInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(WindowInput, IsRefusedWithAMessageAndNoTaps) {
    auto s = spec(GetParam().bandCode, GetParam().taps, 1000, 0, FirWindow::Hamming);
    s.fs = GetParam().fs;
    const auto r = designWindowFir(s);
    EXPECT_EQ(r.errorMessage, GetParam().message);
    EXPECT_TRUE(r.coefficients.empty());
    EXPECT_TRUE(r.handoff.empty());
    EXPECT_TRUE(r.filter.taps.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Input, WindowInput, ::testing::Values(
    BadCase{0, 2, 8000, "NT=  2 IS OUT OF BOUNDS"},
    BadCase{0, 1025, 8000, "NT=  1025 IS OUT OF BOUNDS"},
    BadCase{5, 21, 8000, "FILTER TYPE 5 IS OUT OF BOUNDS"},
    BadCase{-1, 21, 8000, "FILTER TYPE-1 IS OUT OF BOUNDS"},
    BadCase{0, 21, 0, "SAMPLING FREQUENCY 0 MUST BE GREATER THAN ZERO"},
    BadCase{0, 21, -8000, "SAMPLING FREQUENCY-8000 MUST BE GREATER THAN ZERO"}));
// clang-format on

TEST(WindowDesign, LongestLengthIsDesignedAndOneBeyondIsRefused) {
    // 1024 taps for a lowpass; an even 1024-tap highpass would become 1025, beyond one
    // transform of the analysis, and is refused instead of being cut short.
    EXPECT_EQ(designWindowFir(spec(0, 1024, 1000, 0, FirWindow::Kaiser, 80)).coefficients.size(),
              1024u);
    const auto raised = designWindowFir(spec(3, 1024, 1000, 0, FirWindow::Kaiser, 80));
    EXPECT_EQ(raised.errorMessage, "NT=  1025 IS OUT OF BOUNDS");
    EXPECT_TRUE(raised.handoff.empty());
}

using WindowDesignFiles = testing::WorkFolderTest;

TEST_F(WindowDesignFiles, TheHandoffIsWrittenAndReadBackAsTheAnalysisSeesIt) {
    workfiles::WorkFolder f = folder();
    f.writeLines(workfiles::firSpecName,
                 workfiles::formatWindowSpec(spec(1, 31, 1000, 2000, FirWindow::Kaiser, 50)));
    const auto r = runWindowDesign(f);
    ASSERT_TRUE(r.errorMessage.empty());
    EXPECT_TRUE(r.fileError.empty());
    const auto lines = f.readLines(firHandoffName);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, r.handoff);
    const auto read = parseFirHandoff(*lines);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->taps, r.filter.taps);
    EXPECT_EQ(read->fs, 8000);
}

TEST_F(WindowDesignFiles, ARefusedDesignLeavesThePreviousHandoff) {
    workfiles::WorkFolder f = folder();
    f.writeLines(firHandoffName, {"previous"});
    const auto r = runWindowDesign(f, spec(0, 2, 1000, 0, FirWindow::Hamming));
    EXPECT_FALSE(r.errorMessage.empty());
    EXPECT_EQ(*f.readLines(firHandoffName), std::vector<std::string>{"previous"});
}

}  // namespace
}  // namespace quarnel::core::fir
