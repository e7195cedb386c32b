// Equiripple FIR design of the window "FIR Equiripple" (`Windowvb`): from the FIR
// specification file "tfile" to the report, the taps and the transfer-function hand-off.
//
// The chain: equirippleBands (band set-up) -> remezExchange (Parks-McClellan, see
// remez_exchange.h) -> modulation for a highpass -> equirippleReport -> formatFirHandoff.
//
// Window contract (`Windowvb`): `cal1` calls runEquiripple(folder) and shows
// `EquirippleResult::report` in `Text1`; when `errorMessage` is not empty it shows the message,
// no analysis follows, and the main window comes back. `write_file(path)` writes `report` followed
// by a line break.
// "&Continue" goes on to the FIR analysis (analysis/fir_analysis.h), which reads "TFILE".
#pragma once

#include <string>
#include <vector>

#include "core/common/codes.h"
#include "core/fir/fir_handoff.h"
#include "core/fir/fir_report.h"
#include "core/fir/remez_exchange.h"
#include "core/workfiles/spec_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::fir {

// Diagnostics, exactly as the report shows them.
inline constexpr const char* lengthErrorText = "*********** ERROR IN INPUT DATA ************";
inline constexpr const char* typeErrorText = "************** ERROR IN INPUT DATA ***************";
inline constexpr const char* edgeErrorText =
    "*********** ERROR IN SAMPLING FREQUENCY OR BAND EDGES ***********";
inline constexpr const char* raisedLengthText = "ORDER MUST BE ODD, INCREASING ORDER TO ";
inline constexpr const char* failureText = "************ FAILURE TO CONVERGE **********";
inline constexpr const char* failureAdvice =
    "No filter was made. Widen the transition bands, relax the ripple or attenuation, or "
    "change the number of taps.";

inline constexpr int minEquirippleTaps = 3;
inline constexpr int maxEquirippleTaps = 513;

// The approximation problem a specification asks for.
struct EquirippleBands {
    RemezProblem problem;       // taps (after a bandstop is raised to odd), bands in 0..0.5
    Band band = Band::Lowpass;  // the band type asked for
    bool modulate = false;      // highpass: designed as the mirrored lowpass, then modulated
    bool lengthRaised = false;  // an even bandstop was raised by one tap
};

// Band set-up: an even-length bandstop is raised to odd length (a symmetric even-length
// filter has a zero at fs/2); a highpass becomes the lowpass with edges fs/2 - F2, fs/2 - F1.
// Deviations dp = 1 - 10^(-|Ap|/20), ds = 10^(-|As|/20); the stopbands get the weight dp/ds
// and desired 0, the passbands weight 1 and desired 1. Edges are F/fs.
EquirippleBands equirippleBands(const workfiles::EquirippleSpecFile& spec);

// The highpass of a lowpass designed on the mirrored edges fs/2 - F2, fs/2 - F1: the taps
// modulated by (-1)^(n - m), m = Int((N - 1)/2). Modulating about the middle keeps the
// passband gain at +1 for every length: for odd N the zero-phase amplitude near fs/2 is +1
// (the centre tap keeps its sign); for even N the filter is antisymmetric and its response
// is j e^(-j pi f (N-1)/fs) A(f) with A(f) near +1 in the passband. Modulating by plain
// (-1)^n would multiply the response by (-1)^m, inverting the signal for half the lengths.
std::vector<double> highpassFromMirroredLowpass(const std::vector<double>& lowpass);

struct EquirippleResult {
    std::string report;                // the text of `Text1`, CR LF line breaks
    std::vector<double> taps;          // h(0)..h(N-1), highpass signs applied; empty on error
    std::vector<std::string> handoff;  // the lines of "TFILE"; empty on error
    FirHandoff filter;                 // the filter those lines hand on (no taps on error)
    // Input and non-convergence diagnostics, one line each (also shown in the report).
    std::vector<std::string> diagnostics;
    // Non-empty when no design was made: an input error, or an exchange that did not converge
    // (then `report` still shows the iterations, the diagnostic and the taps reached, while
    // `taps` and `handoff` stay empty and no "TFILE" is written).
    std::string errorMessage;
    std::string fileError;                 // runEquiripple: the hand-off could not be written
    double deviation = 0;                  // final weighted deviation
    std::vector<double> bandDeviationsDb;  // per band of the designed (lowpass-form) problem
    int iterations = 0;
    RemezOutcome outcome = RemezOutcome::Converged;
};

// Designs the filter of the specification. Input errors (taps outside 3..513, a band code
// outside 0..3, a sampling frequency not above 0 or an edge outside 0..fs/2) give a result
// with `errorMessage` and the diagnostic as the report.
EquirippleResult design(const workfiles::EquirippleSpecFile& spec);

// Designs and writes the hand-off "TFILE". A failed write is reported in `fileError`; the
// design is still returned.
EquirippleResult runEquiripple(const workfiles::WorkFolder& folder,
                               const workfiles::EquirippleSpecFile& spec);

// The same from the folder's "tfile" (names match without regard to case). A missing "tfile"
// reads as an empty specification (an input error).
EquirippleResult runEquiripple(const workfiles::WorkFolder& folder);

}  // namespace quarnel::core::fir
