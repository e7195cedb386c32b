// Sine-wave synthesis for the digital signal controller (window "DSP Sine Wave Synthesis",
// `dspsynth`): the specification of a digital oscillator at a frequency f.
//
// The oscillator is a first-order Butterworth bandpass designed by the bilinear transform
// (the IIR path): its one second-order section has its poles so close to the unit circle
// (a bandwidth of f/2500) that, started by an impulse, it rings at f for many thousand
// periods. The IIR export recognises that section and marks "dspfilter.asm" as a sine
// generator (FILTERTYPE 3, results/dsp_iir_file.h).
#pragma once

#include <array>
#include <string_view>

namespace quarnel::core::fir {

// The sampling rates offered, Hz, highest first.
inline constexpr std::array<double, 14> sineSamplingRates = {
    1000000, 500000, 250000, 100000, 50000, 25000, 10000, 5000, 2500, 1000, 500, 250, 100, 50};

struct SineParameters {
    double frequency = 0;  // f, Hz
    double f1 = 0;         // f - f/5000, Hz
    double f2 = 0;         // f + f/5000, Hz
    double fs = 0;         // Hz
};

// The band edges f -+ f/5000 and the largest listed sampling rate not above 50 f (at least
// 50 samples per period), or the lowest rate, 50 Hz, when 50 f is below it.
SineParameters sineParameters(double frequency);

// The same for the text of the frequency field: its numeric value, with an optional
// multiplier ("1.5k"); text that is not such a number ("1e", "1x") reads as 0.
SineParameters sineParameters(std::string_view frequencyText);

}  // namespace quarnel::core::fir
