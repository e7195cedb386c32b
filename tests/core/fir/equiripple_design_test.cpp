#include "core/fir/equiripple_design.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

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
    s.lowpass = band;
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
    for (int n = 0; n < 20; ++n) {
        EXPECT_DOUBLE_EQ(highpass.taps[n], (n % 2 ? -1 : 1) * lowpass.taps[n]) << n;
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

TEST(EquirippleDesign, NonConvergenceIsShownInTheReportAndTheDesignCompletes) {
    // 255 taps and a wide transition band: the ripple sinks to the rounding level.
    const auto result = design(spec(255, Band::Lowpass, 1600, 2000, 0, 0, 8000, 1, 60));
    ASSERT_TRUE(result.errorMessage.empty());
    ASSERT_EQ(result.outcome, RemezOutcome::StoppedImproving);
    ASSERT_EQ(result.diagnostics.size(), 5u);
    EXPECT_EQ(result.diagnostics[0], "************ FAILURE TO CONVERGE **********");
    EXPECT_EQ(result.diagnostics[2],
              "NUMBER OF ITERATIONS =" + std::to_string(result.iterations).insert(0, " "));
    const auto at = result.report.find(result.diagnostics[0]);
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(at, result.report.find("FINITE IMPULSE RESPONSE (FIR)"));
    EXPECT_NE(result.report.find(
                  "\r\n THE DESIGN MAY BE CORRECT, BUT SHOULD BE VERIFIED WITH AN FFT)\r\n"),
              std::string::npos);
    EXPECT_EQ(linesStartingWith(result.report, "          H(").size(), 128u);
    EXPECT_EQ(result.taps.size(), 255u);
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
