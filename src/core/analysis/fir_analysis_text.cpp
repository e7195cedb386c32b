// The report texts of the FIR analysis and its controller coefficient file.
#include <cmath>

#include "core/analysis/fir_analysis.h"
#include "core/common/number_text.h"
#include "core/common/text_columns.h"

namespace quarnel::core::analysis {
namespace {

// Rounds to eight decimals with std::nearbyint, so under the default rounding mode exact halves go
// to the even neighbour; e.g. 0.123456789 scales to 12345678.9, rounds to 12345679 and returns
// 0.12345679.
double roundTo8Decimals(double value) {
    return std::nearbyint(value * 1E8) / 1E8;
}

// Four significant digits, half to even on the fifth: the value is scaled into 0.1..1 by
// powers of ten, rounded to 1E-4 and scaled back by the same steps.
double roundFourDigits(double f) {
    // Zero and non-finite values are returned unchanged: zero would loop without end in the second
    // scaling loop, and an infinity in the first.
    if (f == 0 || !std::isfinite(f)) return f;
    int divisions = 0;
    int multiplications = 0;
    double m = f;
    // For example, 98765.4 is divided five times to 0.987654, rounds to 0.9877 and is multiplied
    // back to 98770; a value of exactly 1 passes both loops untouched.
    while (std::fabs(m) > 1) {
        m /= 10;
        ++divisions;
    }
    while (std::fabs(m) < 0.1) {
        m *= 10;
        ++multiplications;
    }
    m = std::nearbyint(10000 * m) / 10000;
    for (int i = 0; i < divisions; ++i)
        m *= 10;
    for (int i = 0; i < multiplications; ++i)
        m /= 10;
    return m;
}

// A 100 MHz timer counts Q = 10^8/fs - 1 per sample; its two 16-bit preload halves.
constexpr double timerClock = 1E8;
constexpr double wordSpan = 65536.0;

// Smallest power of two that is at least `taps`, starting from 2 and capped at 2048; one tap or
// none needs no states. E.g. 5 taps go 2, 4, 8 and give 8; 3000 taps give 2048.
int stateCount(int taps) {
    if (taps <= 1) return 0;
    int s = 2;
    while (s < taps && s < 2048)
        s *= 2;
    return s;
}

}  // namespace

// One line per coefficient, k counting from 0: the value padded to column 20, then its delay
// power. Each line is preceded by firLineBreak, so the text starts with a break and an empty
// vector gives an empty string.
std::string transferFunctionText(const std::vector<double>& quantized) {
    std::string text;
    for (std::size_t k = 0; k < quantized.size(); ++k) {
        text += firLineBreak + padToColumn(singleText(quantized[k]), 20) + "   Z^(-" +
                numberText(static_cast<double>(k)) + ")";
    }
    return text;
}

// `impulse` and `step` need at least tapCount entries and are rounded in place, so the caller's
// vectors hold the printed values afterwards; `t` is re-rounded each step so the summed 1/fs steps
// print cleanly.
std::string timeResponseText(int tapCount, double fs, std::vector<double>& impulse,
                             std::vector<double>& step) {
    std::string text = "TIME (SEC)               STEP RESPONSE (VOLTS)    IMPULSE RESPONSE";
    double t = 0;
    for (int k = 0; k < tapCount; ++k) {
        t = roundTo8Decimals(t);
        step[k] = roundTo8Decimals(step[k]);
        impulse[k] = roundTo8Decimals(impulse[k]);
        text += firLineBreak + padToColumn(singleText(t), 25) +
                padToColumn(singleText(step[k]), 25) + singleText(impulse[k]);
        t += 1.0 / fs;
    }
    return text;
}

// Each row's frequency is rounded to four digits in the caller's table; the linear magnitude
// column is recomputed from dB, e.g. a level of -6 dB prints about 0.501.
std::string frequencyResponseText(std::vector<FrequencyRow>& table) {
    std::string text = "FREQUENCY       MAG            MAG(DB)         PHASE      GROUP DELAY (uS)";
    for (auto& row : table) {
        row.frequency = roundFourDigits(row.frequency);
        text += firLineBreak + padToColumn(singleText(row.frequency), 14) +
                padToColumn(singleText(std::pow(10.0, row.level / 20.0)), 16) +
                padToColumn(singleText(row.level), 16) + padToColumn(singleText(row.phase), 15) +
                singleText(row.delay);
    }
    return text;
}

std::vector<std::string> firDspFile(const std::vector<double>& quantized, double fs) {
    const std::string rule = ";***********************************************************";
    std::vector<std::string> lines = {
        rule,
        "; This coefficient file is created by Quarnel for use",
        "; with the Freescale MC56F84789 digital signal controller.",
        rule,
        ";ntaps is the number of taps",
        ";FILTERTYPE = 1 means that this is an FIR file.",
        rule,
        "; Coefficients of the FIR filter",
        rule,
        ";",
    };
    const int taps = static_cast<int>(quantized.size());
    // With fs = 1000 the count is 99999, giving a low half of fmod(99999, 65536) = 34463 and a
    // high half of floor(99999 / 65536) = 1.
    const double count = timerClock / fs - 1.0;
    lines.push_back("ntaps   equ     " + numberText(taps));
    lines.push_back("T0PRELOAD     EQU    " +
                    numberText(std::fmod(std::nearbyint(count), wordSpan)));
    lines.push_back("T1PRELOAD     EQU    " + numberText(std::floor(count / wordSpan)));
    lines.push_back("FILTERTYPE    EQU    " + numberText(1));
    lines.push_back(";");
    lines.push_back("        org     x:");
    lines.push_back("states  ds     " + numberText(stateCount(taps)) + "       ;filter states");
    lines.push_back(";");
    lines.push_back("coef");
    for (double hq : quantized) {
        // Coefficients become 16-bit fractions scaled by 2^15 and floored toward minus infinity,
        // e.g. 0.25 gives 8192 and -0.1 gives floor(-3276.8) = -3277.
        lines.push_back("     dc    " + numberText(std::floor(hq * 32768.0)));
    }
    return lines;
}

}  // namespace quarnel::core::analysis
