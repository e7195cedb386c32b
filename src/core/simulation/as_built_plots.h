// Drawings of the as-built check for the plot window: the simulated magnitude beside the
// target (with the Monte Carlo envelope when there is one), and the histogram of the Monte
// Carlo runs' mask margins.
#pragma once

#include "core/plot/drawing_list.h"
#include "core/simulation/monte_carlo.h"
#include "core/simulation/verification.h"

namespace quarnel::core::simulation {

inline constexpr plot::ColorRole builtRole = plot::ColorRole::Graph;
inline constexpr plot::ColorRole targetRole = plot::ColorRole::Zeros;
inline constexpr plot::ColorRole envelopeRole = plot::ColorRole::Labels;

inline constexpr const char* asBuiltTitle = "As built: magnitude in dB";
inline constexpr const char* histogramTitle = "Monte Carlo: runs by mask margin (dB)";

// The circuit as built in the graph colour, the target in the zeros colour, the envelope of
// the Monte Carlo runs (its lowest and highest dB at each frequency) in the labels colour,
// with a legend in those colours, on
// the results window's log-magnitude scale (five 20 dB steps from the top step above the
// target's peak) over 0 to `axisEndHz`.
plot::DrawingList asBuiltMagnitudePlot(const Verification& verification, double axisEndHz,
                                       plot::CanvasSize size);

// One bar per bin in the graph colour, the zero-margin line (pass to its right) in the poles
// colour; the vertical scale a 1-2-5 step above the fullest bin.
plot::DrawingList marginHistogramPlot(const Histogram& histogram, plot::CanvasSize size);

}  // namespace quarnel::core::simulation
