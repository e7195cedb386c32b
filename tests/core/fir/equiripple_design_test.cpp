#include "core/fir/equiripple_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"
#include "core/fir/fir_handoff.h"
#include "core/fir/work_folder_fixture.h"

namespace quarnel::core::fir {
namespace {

using workfiles::EquirippleSpecFile;

EquirippleSpecFile spec(int taps, Band band, double f1, double f2, double f3 = 0, double f4 = 0,
                        double fs = 8000, double ap = 1, double as = 40) {
    EquirippleSpecFile s;
    s.taps = taps;
    s.band = band;
    s.f1 = f1;
    s.f2 = f2;
    s.f3 = f3;
    s.f4 = f4;
    s.fs = fs;
    s.ap = ap;
    s.as = as;
    return s;
}

std::vector<std::string> reportLines(const std::string& report) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const auto end = report.find("\r\n", start);
        lines.push_back(report.substr(start, end - start));
        if (end == std::string::npos) return lines;
        start = end + 2;
    }
}

std::vector<std::string> linesStartingWith(const std::string& report, const std::string& head) {
    std::vector<std::string> found;
    for (const auto& line : reportLines(report)) {
        if (line.rfind(head, 0) == 0) found.push_back(line);
    }
    return found;
}

// |H(f)| of any filter, f in Hz.
double magnitude(const std::vector<double>& h, double f, double fs) {
    double re = 0, im = 0;
    for (std::size_t n = 0; n < h.size(); ++n) {
        re += h[n] * std::cos(2 * std::numbers::pi * f / fs * n);
        im -= h[n] * std::sin(2 * std::numbers::pi * f / fs * n);
    }
    return std::hypot(re, im);
}

TEST(EquirippleDesign, EvenBandstopIsRaisedToOddWithTheMessageOnTheFirstLine) {
    const auto result = design(spec(20, Band::Bandstop, 800, 1200, 2400, 2800));
    ASSERT_TRUE(result.errorMessage.empty());
    EXPECT_EQ(result.taps.size(), 21u);
    // The message starts the report; the first iteration line follows on the same line.
    EXPECT_EQ(result.report.rfind("\r\nORDER MUST BE ODD, INCREASING ORDER TO  21DEVIATION = ", 0),
              0u);
    EXPECT_NE(result.report.find("\r\nFILTER LENGTH =  21\r\n"), std::string::npos);
    EXPECT_EQ(linesStartingWith(result.report, "          H(").size(), 11u);
    // The hand-off holds 21 taps: order 20.
    EXPECT_EQ(result.handoff[2], " 20");
    EXPECT_EQ(result.handoff.size(), 4u + 21u + 3u);
}

TEST(EquirippleDesign, OddLowpassReportListsTheFirstHalfWithMirroredTaps) {
    const auto result = design(spec(21, Band::Lowpass, 1000, 1500));
    ASSERT_TRUE(result.errorMessage.empty());
    const auto lines = reportLines(result.report);
    EXPECT_EQ(lines.front().rfind("DEVIATION = ", 0), 0u);
    EXPECT_EQ(static_cast<int>(linesStartingWith(result.report, "DEVIATION = ").size()),
              result.iterations);
    // After the last iteration line: an empty line, then the heading lines.
    const auto heading = std::find(lines.begin(), lines.end(), "FINITE IMPULSE RESPONSE (FIR)");
    ASSERT_NE(heading, lines.end());
    EXPECT_EQ(*(heading - 1), "");
    EXPECT_EQ(*(heading + 1), "FILTER LENGTH =  21");
    EXPECT_EQ(*(heading + 2), "(****IMPULSE RESPONSE****)");

    const auto taps = linesStartingWith(result.report, "          H(");
    ASSERT_EQ(taps.size(), 11u);
    // Tap columns: value field to 40, hexadecimal field to 55, then the mirrored tap.
    EXPECT_EQ(taps[0].rfind("          H( 0)=", 0), 0u);
    EXPECT_EQ(taps[0].substr(40, 2), "=(");
    EXPECT_EQ(taps[0].substr(55), " =H( 20)");
    EXPECT_EQ(taps[10].substr(55), " =H( 10)");
    // Word of the centre tap: h * 65536 * 32676, rounded.
    const double centre = result.taps[10];
    const auto word = static_cast<std::int32_t>(std::nearbyint(centre * 65536.0 * 32676.0));
    EXPECT_NE(taps[10].find("=(" + hexWord(word) + "H) "), std::string::npos);

    // Deviation lines: 20 ln(d/W + D)/2.302 for the passband and the stopband.
    const auto dbHeading = std::find(lines.begin(), lines.end(), "  DEVIATION IN DB");
    ASSERT_EQ(lines.end() - dbHeading, 3);
    const double w = (1 - std::pow(10.0, -1 / 20.0)) / std::pow(10.0, -40 / 20.0);
    EXPECT_NEAR(std::stod(*(dbHeading + 1)), 20 * std::log(result.deviation + 1) / 2.302, 1E-12);
    EXPECT_NEAR(std::stod(*(dbHeading + 2)), 20 * std::log(result.deviation / w) / 2.302, 1E-9);
}

TEST(EquirippleDesign, EvenHighpassIsTheModulatedMirrorLowpassListedInFull) {
    const auto highpass = design(spec(20, Band::Highpass, 2500, 3000));
    // The mirrored lowpass: edges fs/2 - F2 and fs/2 - F1.
    const auto lowpass = design(spec(20, Band::Lowpass, 1000, 1500));
    ASSERT_TRUE(highpass.errorMessage.empty());
    ASSERT_EQ(highpass.taps.size(), 20u);
    // Modulated about the middle: (-1)^(n - 9), since Int((20 - 1)/2) = 9.
    for (int n = 0; n < 20; ++n) {
        EXPECT_DOUBLE_EQ(highpass.taps[n], (n % 2 ? 1 : -1) * lowpass.taps[n]) << n;
    }
    const auto lines = linesStartingWith(highpass.report, "          H(");
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[19].rfind("          H( 19)=", 0), 0u);
    EXPECT_EQ(lines[19].substr(40, 2), "=(");
    EXPECT_EQ(lines[19].find(" =H("), std::string::npos);
    // The highpass passes fs/2 region and stops the low band.
    EXPECT_LT(magnitude(highpass.taps, 500, 8000), 0.05);
    EXPECT_NEAR(magnitude(highpass.taps, 3500, 8000), 1.0, 0.15);
}

// The highpass response relative to the linear-phase delay (N - 1)/2 at f Hz: real for
// odd N (the zero-phase amplitude), j times the amplitude for even N (antisymmetric taps).
std::complex<double> delayFreeResponse(const std::vector<double>& h, double f, double fs) {
    const double centre = (static_cast<double>(h.size()) - 1) / 2;
    std::complex<double> sum = 0;
    for (std::size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar(1.0, -2 * std::numbers::pi * f / fs * (n - centre));
    return sum;
}

// A highpass passes its band with gain +1 whatever its length, as every FIR design tool
// builds it: modulating the mirrored lowpass by (-1)^n alone inverts the passband whenever
// Int((N - 1)/2) is odd (N = 3, 4, 7, 8, 11, ...).
TEST(EquirippleDesign, HighpassPassbandGainIsPlusOneForEveryLength) {
    for (int taps = 3; taps <= 60; ++taps) {
        const auto result = design(spec(taps, Band::Highpass, 2000, 2400));
        ASSERT_TRUE(result.errorMessage.empty()) << taps;
        for (double f : {3000.0, 3600.0}) {
            const auto z = delayFreeResponse(result.taps, f, 8000);
            const double gain = taps % 2 ? z.real() : z.imag();
            const double quadrature = taps % 2 ? z.imag() : z.real();
            // Short filters cannot reach the passband yet; from 15 taps on they do.
            EXPECT_GT(gain, taps >= 15 ? 0.75 : 0.1) << "N=" << taps << " f=" << f;
            EXPECT_NEAR(quadrature, 0, 1E-12) << "N=" << taps;
        }
        if (taps % 2) {
            EXPECT_GT(result.taps[(taps - 1) / 2], 0) << "centre tap, N=" << taps;
        }
    }
}

// scipy.signal.remez(51, [0, 2000/8000, 2400/8000, 0.5], [0, 1], weight=[w, 1],
// grid_density=16), w = (1 - 10^(-1/20))/10^(-40/20), scipy 1.10.1, first 26 taps. Our
// highpass is the lowpass designed on the mirrored grid, whose points lie elsewhere: the
// optimal taps then differ by up to 1.4E-5 (the stopband ripple is 1E-3), while a filter of
// the wrong sign differs by twice the taps (0.88 at the centre).
TEST(EquirippleDesign, Highpass51MatchesScipyRemez) {
    // clang-format off
    const std::vector<double> reference = {
        -2.427512484312e-03, 4.168654296058e-03, -1.690377992471e-03, -3.231942096883e-03,
        3.424835778887e-03, 3.029194467797e-03, -6.029046187933e-03, -1.381852363634e-03,
        8.948093096590e-03, -2.030708645958e-03, -1.111843250447e-02, 7.642562680565e-03,
        1.163252893367e-02, -1.514227562920e-02, -9.006138394586e-03, 2.421232243033e-02,
        1.896395527020e-03, -3.384109123432e-02, 1.202045964661e-02, 4.311397689003e-02,
        -3.700107890100e-02, -5.072310723259e-02, 8.895102052598e-02, 5.581667497575e-02,
        -3.123549083306e-01, 4.424545974946e-01};
    // clang-format on
    const auto result = design(spec(51, Band::Highpass, 2000, 2400));
    ASSERT_EQ(result.taps.size(), 51u);
    for (std::size_t n = 0; n < reference.size(); ++n) {
        EXPECT_NEAR(result.taps[n], reference[n], 5E-5) << n;
        EXPECT_EQ(result.taps[n], result.taps[50 - n]) << n;
    }
}

TEST(EquirippleDesign, ThreeTapLowpass) {
    const auto result = design(spec(3, Band::Lowpass, 800, 2400));
    ASSERT_TRUE(result.errorMessage.empty());
    ASSERT_EQ(result.taps.size(), 3u);
    EXPECT_EQ(result.taps[0], result.taps[2]);
    EXPECT_EQ(linesStartingWith(result.report, "          H(").size(), 2u);
    EXPECT_GT(magnitude(result.taps, 0, 8000), magnitude(result.taps, 4000, 8000));
}

TEST(EquirippleDesign, TapsBeyondOneDropTheHexadecimalColumn) {
    // A bandpass whose wide stopbands leave the transition bands free: the taps grow past 1.
    const auto result = design(spec(25, Band::Bandpass, 10, 200, 210, 490, 1000, 1, 20));
    ASSERT_TRUE(result.errorMessage.empty());
    const double largest =
        std::fabs(*std::max_element(result.taps.begin(), result.taps.end(), [](double a, double b) {
            return std::fabs(a) < std::fabs(b);
        }));
    ASSERT_GT(largest, 1.0);
    const auto lines = linesStartingWith(result.report, "          H(");
    ASSERT_EQ(lines.size(), 13u);
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("=("), std::string::npos) << line;
        EXPECT_EQ(line.find(" =H("), 40u) << line;
    }
}

TEST(EquirippleDesign, HexWordsUseTwosComplementForNegativeValues) {
    EXPECT_EQ(hexWord(0), "0");
    EXPECT_EQ(hexWord(2141454336), "7FA40000");
    EXPECT_EQ(hexWord(-1), "FFFFFFFF");
    EXPECT_EQ(hexWord(-2141454336), "805C0000");
}

// Specifications no exchange can level: a passband ripple below the resolution of the
// arithmetic (1 - 10^(-Ap/20) rounds to 0, so the stopbands get weight 0) and a stopband
// attenuation whose deviation 10^(-As/20) underflows (infinite weight). Such a design is a
// failure: the report shows the diagnostic, no taps are returned and nothing is handed on.
TEST(EquirippleDesign, AnExchangeThatCannotConvergeIsAFailureWithoutTaps) {
    // clang-format off
    const std::vector<EquirippleSpecFile> cases = {
        spec(51, Band::Lowpass, 1000, 1500, 0, 0, 8000, 1E-20, 40),
        spec(51, Band::Bandpass, 1000, 1500, 2500, 3000, 8000, 1E-20, 60),
        spec(40, Band::Highpass, 1000, 1500, 0, 0, 8000, 1, 1E6),
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto result = design(c);
        EXPECT_NE(result.outcome, RemezOutcome::Converged);
        EXPECT_EQ(result.errorMessage.rfind(std::string(failureText) + "\n", 0), 0u)
            << result.errorMessage;
        EXPECT_NE(result.errorMessage.find("NUMBER OF ITERATIONS ="), std::string::npos);
        EXPECT_TRUE(result.taps.empty());
        EXPECT_TRUE(result.handoff.empty());
        ASSERT_GE(result.diagnostics.size(), 5u);
        EXPECT_EQ(result.diagnostics[0], failureText);
        EXPECT_EQ(result.diagnostics[2], "NUMBER OF ITERATIONS =" + numberText(result.iterations));
        EXPECT_NE(result.report.find(std::string(failureText) + "\r\n"), std::string::npos);
        EXPECT_NE(result.report.find(
                      "\r\n THE DESIGN MAY BE CORRECT, BUT SHOULD BE VERIFIED WITH AN FFT)\r\n"),
                  std::string::npos);
        // Nothing that is not a number reaches the report.
        for (const char* bad : {"nan", "NaN", "inf", "INF"})
            EXPECT_EQ(result.report.find(bad), std::string::npos) << result.report;
    }
}

TEST(EquirippleDesign, InputErrorsGiveTheDiagnosticAndNoDesign) {
    struct Case {
        EquirippleSpecFile input;
        const char* message;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {spec(2, Band::Lowpass, 1000, 1500), lengthErrorText},
        {spec(514, Band::Lowpass, 1000, 1500), lengthErrorText},
        {spec(0, Band::Lowpass, 0, 0, 0, 0, 0, 0, 0), lengthErrorText},  // empty "tfile"
        {spec(21, static_cast<Band>(7), 1000, 1500), typeErrorText},
        {spec(21, Band::Lowpass, 1000, 1500, 0, 0, 0), edgeErrorText},
        {spec(21, Band::Lowpass, 1000, 4500), edgeErrorText},
        {spec(21, Band::Bandpass, 1000, 1500, 2000, 4200), edgeErrorText},
        {spec(21, Band::Highpass, -10, 1500), edgeErrorText},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto result = design(c.input);
        EXPECT_EQ(result.errorMessage, c.message);
        EXPECT_EQ(result.report, c.message);
        EXPECT_TRUE(result.taps.empty());
        EXPECT_TRUE(result.handoff.empty());
    }
}

using EquirippleFolder = testing::WorkFolderTest;

TEST_F(EquirippleFolder, ReadsTfileAndReplacesItWithTheHandoff) {
    folder().writeLines("tfile",
                        workfiles::formatEquirippleSpec(spec(21, Band::Lowpass, 1000, 1500)));
    const auto result = runEquiripple(folder());
    ASSERT_TRUE(result.errorMessage.empty());
    EXPECT_TRUE(result.fileError.empty());
    const auto lines = folder().readLines("TFILE");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, result.handoff);
    // 1; 1; N - 1; 0; 21 taps; 1; ENDOFFILE; fs.
    ASSERT_EQ(lines->size(), 28u);
    EXPECT_EQ((*lines)[0], " 1");
    EXPECT_EQ((*lines)[2], " 20");
    EXPECT_EQ((*lines)[3], " 0");
    EXPECT_EQ((*lines)[25], " 1");
    EXPECT_EQ((*lines)[26], "ENDOFFILE");
    EXPECT_EQ((*lines)[27], " 8000");
    const auto handoff = parseFirHandoff(*lines);
    ASSERT_TRUE(handoff);
    for (std::size_t n = 0; n < 21; ++n)
        EXPECT_NEAR(handoff->taps[n], result.taps[n], 1E-14);
}

TEST_F(EquirippleFolder, AFailedDesignWritesNoHandoff) {
    const auto lines =
        workfiles::formatEquirippleSpec(spec(51, Band::Lowpass, 1000, 1500, 0, 0, 8000, 1E-20));
    folder().writeLines("tfile", lines);
    const auto result = runEquiripple(folder());
    EXPECT_EQ(result.errorMessage.rfind(failureText, 0), 0u);
    EXPECT_EQ(*folder().readLines("TFILE"), lines);
}

TEST_F(EquirippleFolder, DamagedBandCodeAndMissingFileAreInputErrors) {
    auto lines = workfiles::formatEquirippleSpec(spec(21, Band::Lowpass, 1000, 1500));
    lines[5] = " 9";
    folder().writeLines("tfile", lines);
    EXPECT_EQ(runEquiripple(folder()).errorMessage, typeErrorText);
    // The specification stays: nothing was designed.
    EXPECT_EQ(*folder().readLines("TFILE"), lines);

    std::filesystem::remove(folder().resolve("tfile"));
    const auto missing = runEquiripple(folder());
    EXPECT_EQ(missing.errorMessage, lengthErrorText);
    EXPECT_FALSE(folder().exists("TFILE"));
}

}  // namespace
}  // namespace quarnel::core::fir
