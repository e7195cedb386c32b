// Scales and labels of the results window's plots, independent of any drawing surface.
//
// The plot window draws a grid of five horizontal lines (top to bottom) and six vertical
// lines (left to right) and writes these labels beside them; the curve is placed by the scale:
//   log magnitude:  80 dB span, top at `top`, bottom at top − 80 (values below are drawn on
//                   the bottom line);
//   linear magnitude and group delay: 0 at the bottom, `top` at the top;
//   phase: −180 at the bottom, 180 at the top.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quarnel::core::design {

struct PlotScale {
    std::string title;                   // e.g. "Magnitude plot in dB"
    double top = 0;                      // value at the top grid line
    double bottom = 0;                   // value at the bottom grid line
    std::array<std::string, 5> yLabels;  // top to bottom
};

// The smallest of −210, −190, … (steps of 20) not below the largest dB value.
double logMagnitudeTop(double largestDb);

// The first value of the 1-2-5 progression 1E-30, 2E-30, 5E-30, 1E-29, … not below
// `largest` (each value taken as the exact decimal m·10^e, m = 1, 2, 5); 1E-30 for a largest
// value at or below it, the progression's end (5E+30) above that.
double oneTwoFiveTop(double largest);

// "Magnitude plot in dB": labels top, top − 20, … top − 80, each followed by " dB".
PlotScale logMagnitudeScale(const std::vector<double>& magnitudeDb);
// "Magnitude plot in volts": labels at 1, 0.75, 0.5, 0.25 and 0 of the 1-2-5 top.
PlotScale linearMagnitudeScale(const std::vector<double>& magnitude);
// "Phase plot in degrees": "180", "90", "0", "-90", "-180".
PlotScale phaseScale();
// "Group delay in microseconds": scaled like the linear magnitude.
PlotScale groupDelayScale(const std::vector<double>& groupDelay);

// Title of the pole-zero chart: "S-Plane Location" for analog designs, "Z-Plane Location"
// for digital and switched-capacitor ones.
std::string poleZeroTitle(bool analog);

// The six frequency-axis labels 0, 2·fe/5, … 2·fe (Hz), each followed by " Hz".
std::array<std::string, 6> frequencyLabels(double fe);

}  // namespace quarnel::core::design
