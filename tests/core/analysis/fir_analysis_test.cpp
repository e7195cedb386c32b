/*
 * Checks the FIR analysis end to end. quantize, wordLengthFromText and quantizationAnswer turn a
 * word length into rounded taps. fft1024 and binPhases give the 1024-point spectrum and its bin
 * phases. analyseFir turns a hand-off of taps, denominator and sampling frequency into a 101-row
 * table, text reports, step and impulse responses and a coefficient file, from which firGraph
 * scales each graph. The FirAnalysisOf21Taps fixture analyses one windowed-sinc lowpass at 8 kHz
 * and 32 bits, so its tests share that one result. runFirAnalysis reads TFILE from a work folder
 * and writes dspfilter.asm only when the hand-off is usable.
 */
#include "core/analysis/fir_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "core/fir/work_folder_fixture.h"

namespace quarnel::core::analysis {
namespace {

// Splits on CRLF only, keeping the piece after the last separator, so "a\r\nb" gives {"a", "b"}
// and text ending in CRLF gives a trailing empty line; when find returns npos, substr takes the
// rest of the text.
std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return lines;
        start = end + 2;
    }
}

// A symmetric 21-tap lowpass (a windowed sinc), inside +-0.3.
std::vector<double> lowpass21() {
    // m runs from -10 to 10; at m = 0 the sinc term takes its limit 0.25, and the Hamming window
    // is 1 at n = 10 and 0.08 at both ends, so h[n] equals h[20 - n], which gives the constant
    // group delay checked below.
    std::vector<double> h(21);
    for (int n = 0; n < 21; ++n) {
        const double m = n - 10;
        const double sinc =
            m == 0 ? 0.25 : std::sin(std::numbers::pi * 0.25 * m) / (std::numbers::pi * m);
        h[n] = sinc * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * n / 20));
    }
    return h;
}

// Each word length scales by 2^(bits-1): at 8 bits -0.3 * 128 = -38.4 truncates to -38, 1.2 and
// -1.2 stop at +-127/128, and at 4 bits 0.2 * 8 = 1.6 becomes 1/8.
TEST(FirQuantization, TruncatesTowardZeroAndSaturatesBelowOne) {
    struct Case {
        int bits;
        double tap;
        double expected;
    };
    // 2^31, the scale of a 32-bit word, so a tap of 1.0 saturates to (2^31 - 1)/2^31.
    const double two31 = 2147483648.0;
    // clang-format off
    const std::vector<Case> cases = {
        {32,  0.3,  std::floor(0.3 * two31) / two31},
        {32, -0.3, -std::floor(0.3 * two31) / two31},
        {32,  1.0,  (two31 - 1) / two31},
        { 8,  0.5,  0.5},
        { 8, -0.3, -38.0 / 128},
        { 8,  1.2,  127.0 / 128},
        { 8, -1.2, -127.0 / 128},
        { 8,  0.0,  0.0},
        { 4,  0.2,  1.0 / 8},
    };
    // clang-format on
    for (const auto& c : cases) {
        // quantize takes a whole tap vector; each case passes one tap and reads back element 0.
        EXPECT_EQ(quantize({c.tap}, c.bits)[0], c.expected) << c.bits << " bits, " << c.tap;
    }
}

// wordLengthFromText trims blanks and drops a fraction ("7.9" gives 7), and answers 32 for blank,
// unreadable, zero, negative or out-of-range text; quantizationAnswer does nothing for the
// unreadable cases, re-analyses for 4 to 32 and shows a message otherwise.
TEST(FirQuantization, WordLengthTextAndTheInputBoxAnswer) {
    struct Case {
        const char* text;
        int wordLength;
        QuantizationAction action;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"",     32, QuantizationAction::Nothing},
        {"abc",  32, QuantizationAction::Nothing},
        {"0",    32, QuantizationAction::Nothing},
        {"8",     8, QuantizationAction::Reanalyse},
        {" 12 ", 12, QuantizationAction::Reanalyse},
        {"7.9",   7, QuantizationAction::Reanalyse},
        {"4",     4, QuantizationAction::Reanalyse},
        {"31",   31, QuantizationAction::Reanalyse},
        {"32",   32, QuantizationAction::Reanalyse},
        {"50",   32, QuantizationAction::ShowMessage},
        {"3",    32, QuantizationAction::ShowMessage},
        {"-8",   32, QuantizationAction::ShowMessage},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(wordLengthFromText(c.text), c.wordLength) << c.text;
        const auto answer = quantizationAnswer(c.text);
        EXPECT_EQ(answer.action, c.action) << c.text;
        if (c.action == QuantizationAction::ShowMessage) {
            // The range message appears only with ShowMessage; every other answer carries an empty
            // message.
            EXPECT_EQ(answer.message, "Quantization Bits Must Be In The Range Of 4-32 Bits");
        } else {
            EXPECT_TRUE(answer.message.empty());
        }
        // The answer's word length is checked only when it asks for a new analysis.
        if (c.action == QuantizationAction::Reanalyse) {
            EXPECT_EQ(answer.wordLength, c.wordLength);
        }
    }
}

// The 21 taps are zero-padded to 1024 points and each chosen bin is summed directly; the list
// includes DC, bin 512 (half the sampling rate) and the last bin 1023.
TEST(FirTransform, AgreesWithTheDirectDft) {
    const auto h = lowpass21();
    const auto spectrum = fft1024(h);
    ASSERT_EQ(spectrum.size(), 1024u);
    for (int k : {0, 1, 7, 100, 255, 256, 511, 512, 513, 900, 1023}) {
        std::complex<double> direct = 0;
        for (int m = 0; m < 21; ++m) {
            direct += h[m] * std::polar(1.0, -2 * std::numbers::pi * k * m / 1024);
        }
        // Twiddles by repeated multiplication with pi = 3.141592654: errors near 1E-9.
        EXPECT_NEAR(spectrum[k].real(), direct.real(), 1E-8) << k;
        EXPECT_NEAR(spectrum[k].imag(), direct.imag(), 1E-8) << k;
    }
}

// Only bins 0 to 512 get a phase, in degrees; a positive real part uses atan directly, a negative
// real part adds 180, a purely negative imaginary bin gives -90 and a zero bin gives 0.
TEST(FirTransform, BinPhasesUseTheirQuadrantRules) {
    std::vector<std::complex<double>> spectrum(1024);
    spectrum[0] = {1, 1};
    spectrum[1] = {-1, 1};
    spectrum[2] = {0, -2};
    spectrum[3] = {0, 0};
    spectrum[4] = {-1, -1};
    const auto phases = binPhases(spectrum);
    ASSERT_EQ(phases.size(), 513u);
    EXPECT_DOUBLE_EQ(phases[0], std::atan(1.0) * 180 / 3.14159);
    EXPECT_DOUBLE_EQ(phases[1], std::atan(-1.0) * 180 / 3.1415 + 180);
    EXPECT_EQ(phases[2], -90);
    EXPECT_EQ(phases[3], 0);
    EXPECT_DOUBLE_EQ(phases[4], std::atan(1.0) * 180 / 3.1415 + 180);
}

// Each test gets a fresh analysis of lowpass21 with denominator 1.0, 8000 Hz and 32-bit words.
class FirAnalysisOf21Taps : public ::testing::Test {
  protected:
    FirAnalysis analysis = analyseFir({lowpass21(), 1.0, 8000}, 32);
};

// Rows step by 8000/200 = 40 Hz, so row 25 is 1000 Hz, which is bin 128 because 128 * 8000 / 1024
// = 1000.
TEST_F(FirAnalysisOf21Taps, TableHas101RowsFromZeroToHalfTheSamplingFrequency) {
    ASSERT_TRUE(analysis.errorMessage.empty());
    ASSERT_EQ(analysis.table.size(), 101u);
    EXPECT_EQ(analysis.table.front().frequency, 0);
    EXPECT_DOUBLE_EQ(analysis.table.back().frequency, 4000);
    EXPECT_DOUBLE_EQ(analysis.table[25].frequency, 1000);
    // At a bin (row 26 = bin 128) the level is that of the bin, 20 ln|H|/2.303.
    EXPECT_DOUBLE_EQ(analysis.table[25].level,
                     20 * std::log(std::abs(analysis.spectrum[128])) / 2.303);
    // Delay of a 21-tap filter at 8 kHz: 20/16000 s, every row.
    for (const auto& row : analysis.table)
        EXPECT_DOUBLE_EQ(row.delay, 1250);
    // One header line plus one line per row; the frequency fills the first 14 columns and the
    // group delay starts at column 61.
    const auto lines = textLines(analysis.frequencyResponseText);
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines[0],
              "FREQUENCY       MAG            MAG(DB)         PHASE      GROUP DELAY (uS)");
    for (std::size_t j = 1; j < lines.size(); ++j)
        EXPECT_EQ(lines[j].substr(61), " 1250") << j;
    EXPECT_EQ(lines[1].substr(0, 14), " 0            ");
    EXPECT_EQ(lines[101].substr(0, 14), " 4000         ");
}

// Row 5 is 5 * 40 = 200 Hz and tau is 1.25 ms, so the expected phase is -360 * 0.00125 * 200 = -90
// degrees.
TEST_F(FirAnalysisOf21Taps, PhaseFollowsTheLinearPhaseSlopeWithinTheRange) {
    for (const auto& row : analysis.table) {
        EXPECT_LE(row.phase, 180);
        EXPECT_GE(row.phase, -180);
    }
    // In the passband the phase is -360 tau f, wrapped.
    const double expected = std::remainder(-360 * 0.00125 * 200, 360);
    EXPECT_NEAR(analysis.table[5].phase, expected, 0.01);
}

// The transfer-function text is an empty line followed by one line per tap, with the power of z
// from column 20; the time text is a header plus one line per tap, stepping by 1/8000 = .000125 s
// without a leading zero.
TEST_F(FirAnalysisOf21Taps, TransferFunctionAndTimeResponseTexts) {
    const auto tf = textLines(analysis.transferFunctionText);
    ASSERT_EQ(tf.size(), 22u);
    EXPECT_EQ(tf[0], "");
    EXPECT_EQ(tf[1].substr(20), "   Z^(- 0)");
    EXPECT_EQ(tf[21].substr(20), "   Z^(- 20)");

    const auto time = textLines(analysis.timeResponseText);
    ASSERT_EQ(time.size(), 22u);
    EXPECT_EQ(time[0], "TIME (SEC)               STEP RESPONSE (VOLTS)    IMPULSE RESPONSE");
    EXPECT_EQ(time[1].substr(0, 25), " 0                       ");
    EXPECT_EQ(time[2].substr(0, 25), " .000125                 ");
    // Step response: the running sum, rounded to 8 decimals and kept so.
    double sum = 0;
    for (int k = 0; k < 21; ++k)
        sum += analysis.quantized[k];
    // step holds 1024 samples; index 20 is the last tap, where the running sum is complete.
    EXPECT_DOUBLE_EQ(analysis.step[20], std::nearbyint(sum * 1E8) / 1E8);
    // Beyond the last tap the sum stays (as computed, not rounded).
    EXPECT_NEAR(analysis.step[1023], analysis.step[20], 1E-8);
    // The impulse response is zero past the 21st tap.
    EXPECT_EQ(analysis.impulse[21], 0);
}

// With fs = 123457 the row step 617.285 is rounded to four significant digits in both the table
// and the text, and a tap of 0.5 is printed as " .5" padded to 20 columns.
TEST(FirAnalysisText, FirstTapLineAndFrequencyRoundedToFourDigits) {
    const auto a = analyseFir({{0.5, 0.25, 0.5}, 1.0, 123457}, 32);
    const auto tf = textLines(a.transferFunctionText);
    EXPECT_EQ(tf[1], " .5" + std::string(17, ' ') + "   Z^(- 0)");
    // 123457/200 = 617.285 is shown, and kept, as 617.3.
    EXPECT_DOUBLE_EQ(a.table[1].frequency, 617.3);
    EXPECT_EQ(textLines(a.frequencyResponseText)[2].substr(0, 14), " 617.3        ");
    EXPECT_EQ(a.table.size(), 101u);
}

// With every tap zero the magnitude is zero, so every level is clamped to -400 dB and the MAG
// column shows 1E-20.
TEST(FirAnalysisText, ZeroMagnitudeShowsMinus400AndTheTinyMagnitude) {
    const auto a = analyseFir({{0.0, 0.0, 0.0}, 1.0, 1000}, 32);
    for (const auto& row : a.table)
        EXPECT_EQ(row.level, -400);
    const auto lines = textLines(a.frequencyResponseText);
    EXPECT_EQ(lines[1].substr(14, 16), " 1E-20          ");
    EXPECT_EQ(lines[1].substr(30, 16), "-400            ");
}

// The coefficient words are 16-bit even though the analysis used 32 bits: 1.0 saturates to 32767
// and 0.5 * 32768 = 16384; 8000 Hz gives T0PRELOAD 10^8/8000 - 1 = 12499 and the 3 taps get a
// state buffer of 4.
TEST(FirDspFile, FrameStatesAndCoefficientWords) {
    const auto a = analyseFir({{1.0, -0.3, 0.5}, 1.0, 8000}, 32);
    // clang-format off
    const std::vector<std::string> expected = {
        ";***********************************************************",
        "; This coefficient file is created by Quarnel for use",
        "; with the Freescale MC56F84789 digital signal controller.",
        ";***********************************************************",
        ";ntaps is the number of taps",
        ";FILTERTYPE = 1 means that this is an FIR file.",
        ";***********************************************************",
        "; Coefficients of the FIR filter",
        ";***********************************************************",
        ";",
        "ntaps   equ      3",
        "T0PRELOAD     EQU     12499",
        "T1PRELOAD     EQU     0",
        "FILTERTYPE    EQU     1",
        ";",
        "        org     x:",
        "states  ds      4       ;filter states",
        ";",
        "coef",
        "     dc     32767",   // a tap of 1 saturates
        "     dc    -9831",    // floor(-0.3 * 32768)
        "     dc     16384",
    };
    // clang-format on
    EXPECT_EQ(a.dspFile, expected);
}

TEST(FirDspFile, StateBufferIsThePowerOfTwoNotBelowTheLength) {
    // clang-format off
    const std::vector<std::pair<int, std::string>> cases = {
        {1, " 0"}, {2, " 2"}, {3, " 4"}, {32, " 32"}, {33, " 64"}, {513, " 1024"},
    };
    // clang-format on
    for (const auto& [taps, states] : cases) {
        const auto lines = firDspFile(std::vector<double>(taps, 0.01), 48000);
        EXPECT_EQ(lines[16], "states  ds     " + states + "       ;filter states") << taps;
        EXPECT_EQ(lines.size(), 19u + taps);
    }
    // 48 kHz: 10^8/48000 - 1 = 2082.33 -> 2082 in the low word.
    EXPECT_EQ(firDspFile({0.1}, 48000)[11], "T0PRELOAD     EQU     2082");
    // 100 Hz: 999999 = 15 * 65536 + 16959.
    const auto slow = firDspFile({0.1}, 100);
    // 10^8/fs - 1 is split into a low word in T0PRELOAD and a high word in T1PRELOAD.
    EXPECT_EQ(slow[11], "T0PRELOAD     EQU     16959");
    EXPECT_EQ(slow[12], "T1PRELOAD     EQU     15");
}

// The log graph spans 80 dB below its top (10 dB down to -70 dB) in 20 dB label steps; the frame's
// vertical extent runs from 0.1 to 0.9, so a delay of 1250 on a 2000 scale sits at 0.9 - 0.8 *
// 1250/2000 = 0.4, and the impulse graph spans taps - 1 = 20 samples, or 20/8000 = 0.0025 s.
TEST(FirGraphs, ScalesLabelsAndPoints) {
    const auto a = analyseFir({lowpass21(), 1.0, 8000}, 32);
    const auto log = firGraph(a, FirGraphChoice::LogMagnitude);
    EXPECT_EQ(log.title, "Magnitude plot in dB");
    EXPECT_EQ(log.top, 10);  // the passband peaks just above 0 dB
    EXPECT_EQ(log.yLabels[0], " 10 dB");
    EXPECT_EQ(log.yLabels[4], "-70 dB");
    EXPECT_EQ(log.xLabels[5], " 4000 Hz");
    ASSERT_EQ(log.x.size(), 101u);
    EXPECT_DOUBLE_EQ(log.x[100], 0.9);
    for (double y : log.y)
        EXPECT_LE(y, 0.9);

    const auto linear = firGraph(a, FirGraphChoice::LinearMagnitude);
    EXPECT_DOUBLE_EQ(linear.top, 2);
    EXPECT_EQ(linear.yLabels[1], " 1.5  ");

    const auto phase = firGraph(a, FirGraphChoice::Phase);
    EXPECT_EQ(phase.yLabels[4], "-180");

    const auto delay = firGraph(a, FirGraphChoice::GroupDelay);
    EXPECT_DOUBLE_EQ(delay.top, 2000);
    EXPECT_NEAR(delay.y[0], 0.9 - 0.8 * 1250 / 2000, 1E-12);

    const auto impulse = firGraph(a, FirGraphChoice::ImpulseResponse);
    EXPECT_EQ(impulse.timeSpan, 20);
    ASSERT_EQ(impulse.values.size(), 21u);
    EXPECT_DOUBLE_EQ(impulse.top, 0.5);
    EXPECT_EQ(impulse.yLabels[2], " 0 V");
    EXPECT_EQ(impulse.xLabels[5], " .0025 Sec");
    EXPECT_DOUBLE_EQ(impulse.axisEnd, 20.0 / 8000);

    const auto step = firGraph(a, FirGraphChoice::StepResponse);
    EXPECT_DOUBLE_EQ(step.top, 2);
    EXPECT_DOUBLE_EQ(step.values.back(), a.step[20]);

    // Short filters: 5 samples; an order of 6 doubles the span to 10.
    EXPECT_EQ(
        firGraph(analyseFir({{0.5, 0.5}, 1.0, 100}, 32), FirGraphChoice::StepResponse).timeSpan, 5);
    EXPECT_EQ(firGraph(analyseFir({std::vector<double>(7, 0.1), 1.0, 100}, 32),
                       FirGraphChoice::ImpulseResponse)
                  .timeSpan,
              10);
}

// Empty taps, zero sampling frequency, zero denominator, a NaN tap and 1025 taps are each refused
// with a message and no table or coefficient file.
TEST(FirAnalysis, UnusableHandoffGivesAMessageAndNothingElse) {
    // clang-format off
    const std::vector<fir::FirHandoff> cases = {
        {{}, 1.0, 8000},
        {{0.1, 0.2}, 1.0, 0},
        {{0.1, 0.2}, 0.0, 8000},
        {{0.1, NAN}, 1.0, 8000},
        {std::vector<double>(1025, 0.001), 1.0, 8000},
    };
    // clang-format on
    for (const auto& handoff : cases) {
        const auto a = analyseFir(handoff, 32);
        EXPECT_FALSE(a.errorMessage.empty());
        EXPECT_TRUE(a.dspFile.empty());
        EXPECT_TRUE(a.table.empty());
    }
}

using FirAnalysisFolder = testing::WorkFolderTest;

// The hand-off's denominator of 2.0 halves every tap, so 0.6 becomes 0.3 and at 8 bits 0.3 * 128 =
// 38.4 truncates to 38/128; the file shown starts with CRLF, and a file not written shows as empty
// text.
TEST_F(FirAnalysisFolder, ReadsTheHandoffDividesByTheDenominatorAndWritesTheCoefficientFile) {
    folder().writeLines("TFILE", fir::formatFirHandoff({{1.0, 0.6, 1.0}, 2.0, 8000}));
    const auto a = runFirAnalysis(folder(), 8);
    ASSERT_TRUE(a.errorMessage.empty());
    EXPECT_EQ(a.taps, (std::vector<double>{0.5, 0.3, 0.5}));
    EXPECT_EQ(a.quantized, (std::vector<double>{0.5, 38.0 / 128, 0.5}));
    EXPECT_EQ(*folder().readLines("dspfilter.asm"), a.dspFile);
    EXPECT_EQ(fileDisplayText(folder(), "DSPFILTER.ASM").rfind("\r\n;*****", 0), 0u);
    EXPECT_EQ(fileDisplayText(folder(), "main.asm"), "");
}

// Without TFILE, or with a TFILE that cannot be read as a hand-off, the analysis reports an error
// and no coefficient file is written.
TEST_F(FirAnalysisFolder, MissingOrDamagedHandoffWritesNothing) {
    EXPECT_FALSE(runFirAnalysis(folder(), 32).errorMessage.empty());
    folder().writeLines("TFILE", {" 1", " 1", " -3"});
    EXPECT_FALSE(runFirAnalysis(folder(), 32).errorMessage.empty());
    EXPECT_FALSE(folder().exists("dspfilter.asm"));
}

}  // namespace
}  // namespace quarnel::core::analysis
