// What the results window hands to the plot window: its response arrays, the frequency-axis
// end and the roots in the plane they are plotted in.
#pragma once

#include <optional>
#include <string>

#include "core/plot/results_plots.h"
#include "core/results/analogpz.h"
#include "core/workfiles/design_file.h"

namespace quarnel::core::results {

// fe is `fl` for lowpass and highpass and `fh` for bandpass and bandstop. Analog roots are
// denormalised to rad/s (multiplied by `denorm`); digital and switched-capacitor roots, stored
// as roots r in Z^(-1), are placed in the z-plane at z = 1/r, so a stable design draws its
// poles inside the unit circle. A root at r = 0 (a pole or zero at z = ∞) is not drawn.
plot::ResponsePlotData responsePlotData(const design::Design& design,
                                        const ResultsComputation& results);

// The plot names of the command line: "linmag", "logmag", "phase", "delay", "pz".
std::optional<plot::ResultsPlot> resultsPlotFromName(const std::string& name);

}  // namespace quarnel::core::results
