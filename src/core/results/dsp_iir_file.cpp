/*
 * Turns a Digital design's bilinear sections into the lines of "dspfilter.asm" and writes them to
 * the work folder. writeIirDspFile packs the design's order, fs and filter type with the sections
 * into an IirDspRequest, and iirDspFile builds the text from it: a fixed comment header, the ntaps
 * and storage lines, the timer preloads and FILTERTYPE when fs is set, then the words of each
 * section. sectionWords reduces each coefficient to its single-precision decimal value, picks one
 * shift count for the section and turns the five values into Q31 words. A section beyond the shift
 * range still gets its clamped words, plus a message.
 */
#include "core/results/dsp_iir_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/common/number_text.h"
#include "core/common/text_columns.h"

namespace quarnel::core::results {

namespace {

constexpr double fullScale = 2147483648.0;  // 2^31, the value 1 in Q31
constexpr double timerClock = 1E8;          // Hz
// The timer count is split across two 16-bit registers, so this span divides it into low and high
// parts.
constexpr double preloadSpan = 65536.0;     // one 16-bit timer register

// Eight hexadecimal digits of a word, two's complement for negative words.
std::string hexWord8(std::int32_t word) {
    std::string hex = hexWord(word);
    // Padding to eight digits lets the caller cut the text into two four-digit halves.
    return std::string(8 - std::min<std::size_t>(8, hex.size()), '0') + hex;
}

// Seven significant digits, as the single-precision text shows the value.
double singlePrecisionDecimal(double value) {
    return numericValue(singleText(value));
}

}  // namespace

int shiftCount(double m) {
    int k = 1;
    // Worked values: m = 2 stops at k = 1 (2 > 2 is false); m = 3 passes k = 1 and stops at k = 2
    // (3 > 4 is false); m = 5000 stops at maxShiftCount.
    while (k < maxShiftCount && m > std::ldexp(1.0, k))
        ++k;
    return k;
}

SectionWords sectionWords(const IirCoefficients& s) {
    SectionWords result;
    const std::array<double, 5> values = {
        singlePrecisionDecimal(s.p2), singlePrecisionDecimal(s.p1), singlePrecisionDecimal(s.p0),
        -singlePrecisionDecimal(s.d2), -singlePrecisionDecimal(s.d1)};
    // Starting at 0 gives an all-zero section the shift count 1.
    double largest = 0;
    for (double v : values)
        largest = std::max(largest, std::fabs(v));
    result.shift = shiftCount(largest);
    // With shift 2 the scale is 2^29, so a coefficient of 1.5 becomes the word 805306368.
    const double scale = fullScale / std::ldexp(1.0, result.shift);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
        const double word = std::nearbyint(values[i] * scale);
        if (word > fullScale || word < -fullScale) result.overflow = true;
        result.words[i] = static_cast<std::int32_t>(std::clamp(word, -fullScale, fullScale - 1));
    }
    return result;
}

int iirFilterType(const design::Design& design) {
    const bool resonator = design.kind == Kind::Digital && design.band == Band::Bandpass &&
                           design.familyCode == toCode(Family::Butterworth) && design.order() == 2;
    return resonator ? 3 : 2;
}

std::array<std::string, 2> timerPreloadLines(double fs) {
    // fs = 48000 gives N ≈ 2082.33, so T0PRELOAD is 2082 and T1PRELOAD is 0. fs = 1000 gives N =
    // 99999, so the lines are 34463 and 1.
    const double count = timerClock / fs - 1.0;
    return {"T0PRELOAD     EQU    " + numberText(std::fmod(std::nearbyint(count), preloadSpan)),
            "T1PRELOAD     EQU    " + numberText(std::floor(count / preloadSpan))};
}

IirDspFile iirDspFile(const IirDspRequest& request) {
    const std::string rule = ";***********************************************************";
    IirDspFile file;
    auto& lines = file.lines;
    lines = {
        rule,
        "; This coefficient file is created by Quarnel for use",
        "; with the Freescale MC56F84789 digital signal controller.",
        rule,
        ";",
        ";                V0      P2 * Z^(-2)  +  P1 * Z^(-1)  + P0",
        "; Cascades are   --   =  ---------------------------------",
        ";                Vin     D2 * Z^(-2)  +  D1 * Z^(-1)  + 1",
        ";",
        ";ntaps is the number of quadratic sections (cascades)",
        ";the number at the end of each coefficient set is the",
        ";number of times the coefficients had to be divided by 2",
        ";in order to avoid overflow.",
        ";This number is repeated to preserve long coefficient boundaries.",
        ";FILTERTYPE = 2 means that this is an IIR filter",
        ";FILTERTYPE = 3 means that this is a synthesized sine wave",
        rule,
        "; Coefficients of the IIR filter",
        rule,
        ";",
    };
    char ntaps[32];
    // A design of order 5 gives 3 sections, written as "$3". The count is in uppercase
    // hexadecimal.
    std::snprintf(ntaps, sizeof ntaps, "$%X", static_cast<unsigned>((request.order + 1) / 2));
    lines.push_back(std::string("ntaps    equ     ") + ntaps);
    lines.push_back("        org x:");
    lines.push_back("states  ds      12*ntaps");
    lines.push_back(";");
    // Skipping this block when fs is 0 also avoids dividing by zero in timerPreloadLines.
    if (request.fs != 0) {
        for (auto& line : timerPreloadLines(request.fs))
            lines.push_back(line);
        lines.push_back("FILTERTYPE    EQU    " + numberText(request.filterType));
    }
    lines.push_back(";");
    lines.push_back("coef");
    static const std::array<const char*, 5> names = {"P2/2", "P1/2", "P0/2", "-D2/2", "-D1/2"};
    for (std::size_t s = 0; s < request.sections.size(); ++s) {
        const SectionWords words = sectionWords(request.sections[s]);
        if (words.overflow) {
            // Sections are numbered from 1 in the messages, in the order of request.sections.
            file.messages.push_back("Section " + std::to_string(s + 1) +
                                    ": IIR Coefficient Too Large For The DSP Word (Over 1024)");
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            // substr(4) is the least significant half, so it is written first, as the header
            // comment of the file describes.
            const std::string hex = hexWord8(words.words[i]);
            lines.push_back("        dc  $" + hex.substr(4) + "      ; LEAST SIGNIFICANT WORD OF " +
                            names[i]);
            lines.push_back("        dc  $" + hex.substr(0, 4) +
                            "       ;  MOST SIGNIFICANT WORD OF " + names[i]);
        }
        lines.push_back("        dc  " + numberText(words.shift));
        lines.push_back("        dc  " + numberText(words.shift));
        lines.push_back(";");
    }
    return file;
}

IirDspFile writeIirDspFile(const workfiles::WorkFolder& folder, const design::Design& design,
                           const std::vector<IirCoefficients>& sections) {
    IirDspRequest request;
    request.order = design.order();
    request.fs = design.fs;
    request.filterType = iirFilterType(design);
    request.sections = sections;
    IirDspFile file = iirDspFile(request);
    // The messages are only returned to the caller. Only file.lines reach "dspfilter.asm".
    folder.writeLines(dspFileName, file.lines, workfiles::Content::Computed);
    return file;
}

}  // namespace quarnel::core::results
