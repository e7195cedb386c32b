// The five graphs of the results window (`Pzvb`, plot choice `opt1`) built from its response
// arrays: log magnitude, linear magnitude, phase, group delay, and the pole-zero plane.
//
// Frequency graphs: a 5 x 4 grid in the standard frame; the horizontal axis runs from 0 to
// 2*fe Hz with six labels (0, 0.4*fe, ..., 2*fe, each followed by " Hz"); the vertical axis
// has five labels, the scale top first. Labels show values in the single-precision number
// text form. Log magnitude points below the scale are drawn on its bottom line; elsewhere
// points beyond the scale are clipped at the grid.
#pragma once

#include <array>
#include <complex>
#include <span>
#include <string>
#include <vector>

#include "core/plot/drawing_list.h"
#include "core/plot/plot_builders.h"

namespace quarnel::core::plot {

// The plot choice `opt1` with its menu order codes.
enum class ResultsPlot {
    LinearMagnitude = 1,
    LogMagnitude = 2,
    Phase = 3,
    GroupDelay = 4,
    PolesAndZeros = 5,
};

// The results window's response arrays, one element per response point in ascending
// frequency (101 points from 0 to 2*fe for the results window; any count works).
struct ResponsePlotData {
    std::vector<double> frequency;   // Hz
    std::vector<double> dB;          // 20*log10 of the magnitude
    std::vector<double> magnitude;   // linear magnitude (10^(dB/20)), volts per volt
    std::vector<double> phase;       // degrees, -180..180
    std::vector<double> groupDelay;  // microseconds
    // A second response over the same frequencies drawn with the magnitude graphs (the
    // realised circuit beside the design, in the poles colour); empty: none.
    std::vector<double> overlayDb;
    std::vector<double> overlayMagnitude;
    double fe = 0;                   // Hz: the frequency axis ends at 2*fe
    // Roots as plotted: rad/s for analog designs, z-plane values for digital ones.
    std::vector<std::complex<double>> poles;
    std::vector<std::complex<double>> zeros;
    Plane plane = Plane::S;  // S for Active and Passive, Z for Digital and Switched Capacitor
};

// The graph of a choice, laid out for a canvas of the given size.
DrawingList resultsPlot(ResultsPlot choice, const ResponsePlotData& data, CanvasSize size);

// Scale rules, exposed for the tests and for other requesters with the same graphs.

// Top of the dB scale: the smallest of -210, -190, -170, ... (steps of 20) not below the
// largest finite dB value (-210 when there is none or all are below). A value above a step
// by 1e-9 dB or less (rounding noise) counts as that step.
double logMagnitudeTop(std::span<const double> dB);
// "top dB", "top-20 dB", ..., "top-80 dB".
std::array<std::string, 5> logMagnitudeLabels(double top);
// The values top, 0.75*top, 0.5*top, 0.25*top, 0.
std::array<std::string, 5> linearScaleLabels(double top);
// 0, 0.4*fe, 0.8*fe, 1.2*fe, 1.6*fe, 2*fe, each followed by " Hz".
std::array<std::string, 6> frequencyLabels(double fe);

inline constexpr const char* logMagnitudeTitle = "Magnitude plot in dB";
inline constexpr const char* linearMagnitudeTitle = "Magnitude plot in volts";
inline constexpr const char* phaseTitle = "Phase plot in degrees";
inline constexpr const char* groupDelayTitle = "Group delay in microseconds";
inline constexpr const char* sPlaneTitle = "S-Plane Location";
inline constexpr const char* zPlaneTitle = "Z-Plane Location";

}  // namespace quarnel::core::plot
