// An approximated design as the steps after the approximation take it: the synthesis windows,
// the results window and the DSP export. The design file "TFILE" holds it in its design layout
// (workfiles/design_file.h); the same layout, holding the normalised lowpass prototype, is
// "tfile2".
#pragma once

#include <complex>
#include <vector>

#include "core/common/codes.h"

namespace quarnel::core::design {

struct Design {
    Kind kind = Kind::Active;
    Band band = Band::Lowpass;
    int familyCode = 0;  // family code as stored (2 for digital/switched-capacitor elliptic)
    // Zeros then poles. Analog designs: normalised so that `denorm` maps to 1 (rad/s).
    // Digital and switched-capacitor designs: roots in the variable Z^(-1).
    // Poles in ascending Q, real poles first, conjugates adjacent. Zeros at the origin are
    // listed as 0 entries. The order n is poles.size().
    std::vector<std::complex<double>> zeros;
    std::vector<std::complex<double>> poles;
    double bandRatio = 0;        // f2/f1 (analog bandpass/bandstop) or prewarped edge ratio
    double denorm = 0;           // reference angular frequency, rad/s
    double fl = 0;               // |f1|, Hz
    double fh = 0;               // |f2|, Hz
    int bandFlag = 0;            // 1 for bandpass and bandstop, else 0
    double fs = 0;               // sampling frequency, Hz (digital, switched capacitor)
    double warpedTimesT = 0;     // prewarped reference angular frequency times the sampling period
    double warpedOmega = 0;      // prewarped reference angular frequency, rad/s
    double lowpassF1 = 0;        // |f1| for lowpass and highpass, else 0
    double warpedUpper = 0;      // prewarped upper-edge angular frequency (digital band designs)
    double gain = 1;             // gain constant of the transfer function
    double frequencyScale = 0;   // elliptic selectivity or bandstop prototype scale, else 0
    double ellipticAp = 0;       // elliptic maximum passband attenuation, dB
    double ellipticAs = 0;       // elliptic minimum stopband attenuation, dB
    double terminationOrFs = 0;  // source resistance, load (passive elliptic) or sampling frequency
    int dual1 = 0;
    // Approximation designs only: a magnitude factor for the first stage, held in the place
    // of `dual1` (1 for every other band).
    double bigmag = 1;

    int order() const { return static_cast<int>(poles.size()); }
};

}  // namespace quarnel::core::design
