// "dspfilter.asm" in its IIR form: the "iircoefs" sections as 32-bit fractional words for a
// digital signal controller (Freescale MC56F84789) that runs the cascade of biquads.
//
// Each section's five coefficients share one shift count k: they are stored as
// value/2^k in Q31 (signed 32-bit, 2^31 = 1), so that |value| up to 2^k fits; the controller
// multiplies the section's output back by 2^k. D2 and D1 are stored negated, as the
// difference equation adds −D2·y[n−2] − D1·y[n−1]. Each word is written as two 16-bit
// halves, least significant first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/design/iir_bilinear.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::results {

using design::IirCoefficients;

inline constexpr const char* dspFileName = "dspfilter.asm";

// Largest shift count; coefficients beyond 2^maxShiftCount (1024) do not fit a word.
inline constexpr int maxShiftCount = 10;

// The shift count for the largest coefficient magnitude M: 1 for M <= 2, else the k with
// 2^(k−1) < M <= 2^k, at most maxShiftCount.
int shiftCount(double largestMagnitude);

struct SectionWords {
    int shift = 1;                        // k
    std::array<std::int32_t, 5> words{};  // P2, P1, P0, −D2, −D1 as round(value·2^31/2^k)
    bool overflow = false;                // a coefficient exceeded 2^maxShiftCount: words clamped
};

// The words of one section. Each coefficient is first reduced to its seven-significant-digit
// single-precision decimal value; words are rounded to the nearest integer, halves to even.
// A word of exactly 2^31 (a coefficient equal to +2^k) is stored as 2^31 − 1, one least
// significant bit low; a coefficient beyond the shift range clamps its word to the 32-bit
// range and sets `overflow`.
SectionWords sectionWords(const IirCoefficients& section);

struct IirDspRequest {
    std::vector<IirCoefficients> sections;  // from "iircoefs"
    int order = 0;                          // n of the design: ntaps = ⌊(n + 1)/2⌋
    double fs = 0;                          // Hz; 0 leaves out the preloads and FILTERTYPE
    int filterType = 2;                     // 2 IIR, 3 single resonator (sine generator)
};

struct IirDspFile {
    std::vector<std::string> lines;     // the lines of "dspfilter.asm"
    std::vector<std::string> messages;  // one per section beyond the shift range
};

// FILTERTYPE of a Digital design: 3 for a bandpass Butterworth of final order 2 (a single
// resonator, which the controller uses as a sine generator), 2 otherwise.
int iirFilterType(const design::Design& design);

// The timer preloads of a 100 MHz timer for fs: N = 10^8/fs − 1; "T0PRELOAD" the rounded N
// modulo 65536, "T1PRELOAD" ⌊N/65536⌋.
std::array<std::string, 2> timerPreloadLines(double fs);

IirDspFile iirDspFile(const IirDspRequest& request);

// Writes "dspfilter.asm" for the Digital design and its bilinear sections (those of
// "iircoefs"). Throws std::runtime_error (naming the file) when "dspfilter.asm" cannot be
// written.
IirDspFile writeIirDspFile(const workfiles::WorkFolder& folder, const design::Design& design,
                           const std::vector<IirCoefficients>& sections);

}  // namespace quarnel::core::results
