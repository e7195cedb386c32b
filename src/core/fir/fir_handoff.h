// The FIR transfer-function hand-off "TFILE": a designed FIR filter written as a digital
// transfer function for the FIR analysis. One value per line: 1; 1; the numerator order
// N - 1; the denominator order 0; the N numerator coefficients h(0)..h(N-1); the
// denominator coefficient; the end word "ENDOFFILE"; the sampling frequency in Hz.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/workfiles/work_folder.h"

namespace quarnel::core::fir {

inline constexpr const char* firHandoffName = "TFILE";
inline constexpr const char* firHandoffEndWord = "ENDOFFILE";

// The largest filter the hand-off may carry: the analysis transforms at most 1024 taps.
inline constexpr int maxHandoffTaps = 1024;

struct FirHandoff {
    std::vector<double> taps;  // h(0)..h(N-1), N >= 1
    double denominator = 1;    // the transfer function is sum h(k) z^-k / denominator
    double fs = 0;             // sampling frequency, Hz
};

std::vector<std::string> formatFirHandoff(const FirHandoff& handoff);

// Writes the hand-off lines to the folder's "TFILE" and sets `filter` to the filter those
// lines hold, so the analysis works on the taps as the file holds them, as it would on the
// file reopened. The text of the failure, or empty when the file was written.
std::string writeFirHandoff(const workfiles::WorkFolder& folder,
                            const std::vector<std::string>& lines, FirHandoff& filter);

// Reads the hand-off as far as it goes (missing lines read as 0). nullopt when the numerator
// order is not an integer in 0..maxHandoffTaps - 1, so that no tap list can be formed.
std::optional<FirHandoff> parseFirHandoff(const std::vector<std::string>& lines);

}  // namespace quarnel::core::fir
