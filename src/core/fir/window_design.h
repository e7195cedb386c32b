// Window-method FIR design of the window "FIR Window" (`firwinvb`): from the FIR window
// specification file "tfile" to the report, the taps and the transfer-function hand-off.
//
// The chain (designWindowFir): windowFilterType -> odd length for highpass, bandstop and
// Hilbert -> idealResponse -> windowValues (kaiserBeta, besselI0) -> windowing ->
// spectral inversion (highpass, bandstop) or hilbertTaps -> the report -> mirrored taps ->
// formatFirHandoff.
//
// Conventions. Frequencies are fractions of the sampling frequency (0..0.5). The half
// responses g and w are counted from the centre outwards: index 0 is the centre tap for an
// odd length NT, and the tap at distance x from the centre of the filter is index
// x (odd NT) or x - 0.5 (even NT, where the centre falls between two taps). N = Int((NT+1)/2)
// values are held. The taps are not scaled to unit gain: the passband gain is that of the
// windowed ideal response, as the method is stated in Rabiner & Gold, Theory and Application
// of Digital Signal Processing (1975), sec. 3.11, and Oppenheim & Schafer, Discrete-Time
// Signal Processing, sec. 7.5.
//
// Window contract (`firwinvb`): `cal2` calls runWindowDesign(folder, spec) and shows
// `WindowDesignResult::report` in `Text1`; when `errorMessage` is not empty it shows the
// message, no analysis follows and the main window comes back. "&Continue" goes on to the FIR
// analysis (analysis/fir_analysis.h) of `filter`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/common/codes.h"
#include "core/fir/fir_handoff.h"
#include "core/workfiles/spec_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::fir {

// The filter a window design makes; the specification file's band code 0..3, or 4 for the
// Hilbert transformer, maps onto these.
enum class WindowFilterType { Lowpass = 1, Highpass = 2, Bandpass = 3, Bandstop = 4, Hilbert = 5 };

// nullopt for a band code outside 0..4.
std::optional<WindowFilterType> windowFilterType(int bandCode);

// Taps the design accepts (the main window asks for 3..512; highpass, bandstop and the Hilbert
// transformer may add one).
inline constexpr int minWindowTaps = 3;
inline constexpr int maxWindowTaps = 1024;

// Report lines of the length rule.
inline constexpr const char* oddLengthText = "NT MUST BE ODD INTEGER FOR HP, BS, OR HT FILTERS--NT";
inline constexpr const char* oddLengthIncreaseText = "IS BEING INCREASED BY 1.";

// Kaiser's empirical shape parameter for a stopband attenuation in dB (J. F. Kaiser,
// "Nonrecursive digital filter design using the I0-sinh window function", Proc. IEEE ISCAS
// 1974): 0.1102 (ATT - 8.7) above 50 dB, 0.58417 (ATT - 20.96)^0.4 + 0.07886 (ATT - 20.96)
// from 20.96 to 50 dB, 0 below 20.96 dB (the rectangular window).
double kaiserBeta(double attenuationDb);

// The modified Bessel function of the first kind of order zero by its power series
// sum ((x/2)^k / k!)^2, summed until a term falls below 1E-08 of the sum (at most 25 terms).
// The stop rule leaves a tail of up to 2E-09 of the sum for |x| up to 20 (Kaiser windows up
// to about 190 dB); beyond that the 25-term limit cuts the series short (1.6E-04 at x = 30).
double besselI0(double x);

// The window's values w(0..N-1) from the centre outwards, for a filter of `taps` taps.
// `parameter` is alpha of the generalized Hamming window (0 < alpha <= 1) or the stopband
// attenuation in dB of the Kaiser window; the other windows ignore it.
//   rectangular          1
//   triangular           1 - x/N
//   generalized Hamming  alpha + (1 - alpha) cos(2 pi x/(NT - 1)); Hamming is alpha = 0.54
//   Hanning              generalized Hamming alpha = 0.5 of NT + 2 taps, whose zero end
//                        points fall outside the filter
//   Kaiser               I0(beta sqrt(1 - 4x^2/(NT - 1)^2)) / I0(beta), beta = kaiserBeta
std::vector<double> windowValues(FirWindow window, int taps, double parameter);

// The ideal (unwindowed) impulse response g(0..N-1) from the centre outwards of a lowpass
// (cutoff f1) or bandpass (f1..f2) of `taps` taps, f1, f2 as fractions of fs:
//   lowpass   sin(2 pi fc x)/(pi x), centre 2 fc
//   bandpass  2 cos(pi x (f1 + f2)) sin(pi x (f2 - f1))/(pi x), centre 2 (f2 - f1)
// A highpass asks for its lowpass, a bandstop for its bandpass; both are inverted after
// windowing (spectralInversion).
std::vector<double> idealResponse(WindowFilterType type, int taps, double f1, double f2);

// delta - g for an odd-length half response: the centre becomes 1 - g(0), the rest -g.
void spectralInversion(std::vector<double>& half);

// The Hilbert transformer of an odd number of taps weighted by the window values w (from the
// centre): h(n) = w(d)/(n - c) at odd offsets d = |n - c| from the centre c, 0 at even
// offsets; scaled so that its gain at fs/4, sum of |h(n)| sin(pi d/2), is one. All NT taps in
// tap order; odd symmetry h(c + d) = -h(c - d).
std::vector<double> hilbertTaps(int taps, const std::vector<double>& window);

// The full even-symmetric response h(0..NT-1) from a half response counted from the centre:
// g(N-1) .. g(0), then the mirror (g(1) .. g(N-1) for odd NT, g(0) .. g(N-1) for even NT).
std::vector<double> mirroredTaps(const std::vector<double>& half, int taps);

struct WindowDesignResult {
    std::string report;      // the text of `Text1`, CR LF line breaks
    int taps = 0;            // NT designed (after the odd-length rule)
    bool lengthRaised = false;
    double beta = 0;                   // Kaiser shape parameter (Kaiser window only)
    std::vector<double> window;        // w(0..N-1) from the centre
    std::vector<double> coefficients;  // h(0..NT-1)
    std::vector<std::string> handoff;  // the lines of "TFILE"; empty on error
    FirHandoff filter;                 // what the FIR analysis starts from (no taps on error)
    std::string errorMessage;          // non-empty: no design (input error)
    std::string fileError;             // runWindowDesign: the hand-off could not be written
};

// Designs the filter of the specification. A tap count outside 3..1024, a band code outside
// 0..4 or a sampling frequency that is not a positive number give a result with
// `errorMessage` (also the report) and no taps.
WindowDesignResult designWindowFir(const workfiles::WindowSpecFile& spec);

// Designs and writes the hand-off "TFILE". A failed write is reported in `fileError`; the
// design is still returned.
WindowDesignResult runWindowDesign(const workfiles::WorkFolder& folder,
                                   const workfiles::WindowSpecFile& spec);

// The same from the folder's "tfile". A missing "tfile" reads as an empty specification (an
// input error).
WindowDesignResult runWindowDesign(const workfiles::WorkFolder& folder);

}  // namespace quarnel::core::fir
