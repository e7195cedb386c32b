/*
 * Checks the writer that turns IIR biquad coefficients into a DSP assembly coefficient file.
 * sectionWords scales each section's five coefficients into signed 32-bit words by 2^(31−shift),
 * with shift chosen by shiftCount from the largest stored value; values that do not fit are
 * clamped and flagged. iirDspFile assembles the header, timer preloads, filter type and the word
 * lines into text lines and collects messages. runResults and writeIirDspFile write that text to
 * dspfilter.asm from the IIRCOEFS file or from sections in memory. The helpers wordAt, indexOf and
 * contains read the generated lines back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/results/analogpz.h"
#include "core/results/dsp_iir_file.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

namespace quarnel::core::results {
namespace {

using design::Design;

// Signed 32-bit word from the two "dc  $" lines that follow line `at` (low word first).
std::int32_t wordAt(const std::vector<std::string>& lines, std::size_t at) {
    // Characters 13 to 16 hold the four hex digits that follow "dc  $".
    const auto low = std::stoul(lines[at].substr(13, 4), nullptr, 16);
    const auto high = std::stoul(lines[at + 1].substr(13, 4), nullptr, 16);
    // The halves are joined as unsigned and then cast, so a word with its top bit set reads as
    // negative.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>((high << 16) | low));
}

std::size_t indexOf(const std::vector<std::string>& lines, const std::string& line) {
    // When the line is absent this returns lines.size(), which contains relies on.
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return indexOf(lines, line) < lines.size();
}

// ---- Shift counts -------------------------------------------------------------------------

using quarnel::test::PrintTo;

struct ShiftCase {
    // Largest absolute coefficient of a section.
    double largest;
    // Expected shift: the smallest power of two not below largest, but never less than 1 (0.3
    // gives 1, 2.0001 gives 2).
    int shift;
};
class ShiftCountTest : public ::testing::TestWithParam<ShiftCase> {};
TEST_P(ShiftCountTest, SmallestPowerOfTwoNotBelowTheLargestCoefficient) {
    EXPECT_EQ(shiftCount(GetParam().largest), GetParam().shift);
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, ShiftCountTest, ::testing::Values(
    ShiftCase{0.3, 1}, ShiftCase{1.5, 1}, ShiftCase{2.0, 1}, ShiftCase{2.0001, 2},
    ShiftCase{3.0, 2}, ShiftCase{4.0, 2}, ShiftCase{4.5, 3}, ShiftCase{512, 9},
    ShiftCase{600, 10}, ShiftCase{1024, 10}, ShiftCase{5000, 10}
));
// clang-format on

// ---- Words --------------------------------------------------------------------------------

TEST(IirDspWordsTest, ButterworthBiquadWordsAtShiftOne) {
    // P2 = .09763107 (seven digits) · 2^30 = 104829539.3 → $063F9663; −D2 = −1/3 → $EAAAAACE.
    const IirCoefficients s{0.0976310729619892, 0.195262145923978, 0.0976310729619892,
                            0.333333333333333, -0.942809041485377};
    // The fourth and fifth fields are D2 and D1; the words store −D2 and −D1.
    const auto words = sectionWords(s);
    EXPECT_EQ(words.shift, 1);
    EXPECT_FALSE(words.overflow);
    EXPECT_EQ(words.words[0], 0x063F9663);
    EXPECT_EQ(words.words[2], 0x063F9663);
    EXPECT_EQ(static_cast<std::uint32_t>(words.words[3]), 0xEAAAAACEu);
    // 0.942809041485377·2^30 rounds to 1012333455.
    EXPECT_EQ(words.words[4], 1012333455);  // +.942809 · 2^30, D1 negated
}

TEST(IirDspWordsTest, ShiftFollowsTheLargestStoredValue) {
    // The largest value is 3.0, so shift is 2 and the scale is 2^29.
    const auto words = sectionWords({0.5, 3.0, 0.5, 0.9, -1.2});
    EXPECT_EQ(words.shift, 2);
    EXPECT_EQ(words.words[1], 3 << 29);  // 3 · 2^31 / 4
}

TEST(IirDspWordsTest, ExactPowerOfTwoIsOneBitLowNotWrapped) {
    // −D1 = +2 at k = 1 would be 2^31, one past the largest word; wrapping would turn it
    // into −2^31, a coefficient of the wrong sign.
    const auto words = sectionWords({0.1, 0.2, 0.1, 0.99, -2.0});
    // 2.0 still selects shift 1, so −D1 scales to 2^31 and is clamped to INT32_MAX without
    // counting as overflow.
    EXPECT_EQ(words.shift, 1);
    EXPECT_FALSE(words.overflow);
    EXPECT_EQ(words.words[4], INT32_MAX);
}

TEST(IirDspWordsTest, CoefficientBeyondTheShiftRangeIsReportedAndClamped) {
    IirDspRequest request;
    request.order = 4;
    request.fs = 8000;
    // −2000 exceeds 2^10, beyond the largest shift the cases above reach.
    request.sections = {{0.1, 0.2, 0.1, 0.5, -1.0}, {0.1, -2000.0, 0.1, 0.5, -1.0}};
    const auto file = iirDspFile(request);
    // One message, naming the 1-based section.
    ASSERT_EQ(file.messages.size(), 1u);
    EXPECT_NE(file.messages[0].find("Section 2"), std::string::npos);
    const auto words = sectionWords(request.sections[1]);
    EXPECT_TRUE(words.overflow);
    EXPECT_EQ(words.shift, 10);
    // −2000·2^21 falls below INT32_MIN and is clamped there.
    EXPECT_EQ(words.words[1], INT32_MIN);
}

// ---- The file -----------------------------------------------------------------------------

TEST(IirDspFileTest, FrameOfAThirdOrderLowpass) {
    IirDspRequest request;
    request.order = 3;
    request.fs = 8000;
    // The first set has P2 and D2 of zero, a first-order section.
    request.sections = {{0, 0.2, 0.2, 0, -0.6}, {0.1, 0.2, 0.1, 0.3, -0.9}};
    const auto lines = iirDspFile(request).lines;
    EXPECT_EQ(lines[0], ";***********************************************************");
    EXPECT_EQ(lines[1], "; This coefficient file is created by Quarnel for use");
    // ntaps is the section count in hex: order 3 gives 2, and order 20 gives $A.
    EXPECT_EQ(lines[20], "ntaps    equ     $2");
    EXPECT_EQ(lines[21], "        org x:");
    EXPECT_EQ(lines[22], "states  ds      12*ntaps");
    // 10^8/8000 − 1 = 12499, below 65536, so the upper preload is 0.
    EXPECT_EQ(lines[24], "T0PRELOAD     EQU     12499");
    EXPECT_EQ(lines[25], "T1PRELOAD     EQU     0");
    EXPECT_EQ(lines[26], "FILTERTYPE    EQU     2");
    EXPECT_EQ(lines[28], "coef");
    // The first word pair is the first set's P2 = 0, low word first.
    EXPECT_EQ(lines[29], "        dc  $0000      ; LEAST SIGNIFICANT WORD OF P2/2");
    EXPECT_EQ(lines[30], "        dc  $0000       ;  MOST SIGNIFICANT WORD OF P2/2");
    // −D1 of the first-order set: +.6 · 2^30 = $26666666.
    EXPECT_EQ(lines[37], "        dc  $6666      ; LEAST SIGNIFICANT WORD OF -D1/2");
    EXPECT_EQ(lines[38], "        dc  $2666       ;  MOST SIGNIFICANT WORD OF -D1/2");
    EXPECT_EQ(wordAt(lines, 35), 0);  // −D2 of a first-order set
    EXPECT_EQ(lines[39], "        dc   1");
    EXPECT_EQ(lines[40], "        dc   1");
    EXPECT_EQ(lines[41], ";");
    // A 29-line head plus 13 lines for each section: ten word lines, two "dc 1" lines and a ";".
    EXPECT_EQ(lines.size(), 29u + 2 * 13u);
}

TEST(IirDspFileTest, TimerPreloadSplitsTheCountIntoTwoHalves) {
    // 10^8/1000 − 1 = 99999 = 1·65536 + 34463.
    const auto preload = timerPreloadLines(1000);
    // 99999 = 1·65536 + 34463.
    EXPECT_EQ(preload[0], "T0PRELOAD     EQU     34463");
    EXPECT_EQ(preload[1], "T1PRELOAD     EQU     1");
}

TEST(IirDspFileTest, NoSamplingFrequencyLeavesOutPreloadsAndFilterType) {
    IirDspRequest request;
    request.order = 20;
    const auto lines = iirDspFile(request).lines;
    // No fs is set, so only the preload and filter-type lines are left out.
    EXPECT_EQ(lines[20], "ntaps    equ     $A");
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("PRELOAD"), std::string::npos);
        EXPECT_EQ(line.find("FILTERTYPE    EQU"), std::string::npos);
    }
}

struct FilterTypeCase {
    Band band;
    int family;
    int order;
    int filterType;
};
class FilterTypeTest : public ::testing::TestWithParam<FilterTypeCase> {};
TEST_P(FilterTypeTest, OnlyTheSingleButterworthResonatorIsASineGenerator) {
    Design d;
    d.kind = Kind::Digital;
    d.band = GetParam().band;
    d.familyCode = GetParam().family;
    // The pole count sets the order that iirFilterType sees.
    d.poles.assign(static_cast<std::size_t>(GetParam().order), Complex(0.5, 0.1));
    EXPECT_EQ(iirFilterType(d), GetParam().filterType);
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Designs, FilterTypeTest, ::testing::Values(
    FilterTypeCase{Band::Bandpass, 0, 2, 3},
    FilterTypeCase{Band::Bandpass, 0, 4, 2},
    FilterTypeCase{Band::Bandpass, 1, 2, 2},
    FilterTypeCase{Band::Lowpass, 0, 2, 2}
));
// clang-format on

// The results window of a design reopened from its files: the coefficient file is found
// whatever the case of its name, and a missing one is reported, not passed over.
TEST(IirDspFileTest, WrittenFromTheCoefficientFile) {
    TempFolder temp;
    const workfiles::WorkFolder folder(temp.path());
    Design d;
    d.kind = Kind::Digital;
    d.band = Band::Bandpass;
    d.poles = {{0.9, 0.3}, {0.9, -0.3}};
    d.fs = 8000;
    // The design file exists, but IIRCOEFS does not yet.
    workfiles::writeDesignFile(folder, d);

    const auto missing = runResults(folder);
    ASSERT_FALSE(missing.dspMessages.empty());
    // The missing coefficient file is reported first.
    EXPECT_EQ(missing.dspMessages[0], "Cannot read iircoefs");

    folder.writeLines("IIRCOEFS", design::formatIirCoefs({{0.1, 0, -0.1, 0.8, -1.5}}));
    const auto run = runResults(folder);
    EXPECT_TRUE(run.dspMessages.empty());
    const auto written = folder.readLines("dspfilter.asm");
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, run.dspLines);
    // Bandpass with two poles, as in the type-3 case of the filter-type table.
    EXPECT_TRUE(contains(*written, "FILTERTYPE    EQU     3"));
    const auto coef = indexOf(*written, "coef");
    // The largest value 1.5 gives shift 1, so P2 = 0.1 scales to 0.1·2^30.
    EXPECT_EQ(wordAt(*written, coef + 1), 107374182);   // .1 · 2^30
    // The fifth word pair is −D1 = 1.5, scaled to 1.5·2^30.
    EXPECT_EQ(wordAt(*written, coef + 9), 1610612736);  // 1.5 · 2^30

    // The same sections handed on in memory give the same file.
    const auto direct = writeIirDspFile(folder, d, {{0.1, 0, -0.1, 0.8, -1.5}});
    // Handing the sections over in memory must match the file read from IIRCOEFS line for line.
    EXPECT_EQ(direct.lines, *written);
}

}  // namespace
}  // namespace quarnel::core::results
