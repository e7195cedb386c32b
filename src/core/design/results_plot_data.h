// What the results window hands to the plot window: its response arrays, the frequency-axis
// end and the roots in the plane they are plotted in.
#pragma once

#include <optional>
#include <string>

#include "core/design/analogpz.h"
#include "core/plot/results_plots.h"
#include "core/workfiles/design_file.h"

namespace quarnel::core::design {

// fe is `fl` for lowpass and highpass and `fh` for bandpass and bandstop. Analog roots are
// denormalised to rad/s (multiplied by `denorm`); digital and switched-capacitor roots, stored
// as roots in Z^(-1), are placed in the z-plane (z = 1/r). A root at 0 in Z^(-1) (a pole or
// zero at infinity) is left at 0.
plot::ResponsePlotData responsePlotData(const workfiles::DesignFile& design,
                                        const ResultsComputation& results);

// The plot names of the command line: "linmag", "logmag", "phase", "delay", "pz".
std::optional<plot::ResultsPlot> resultsPlotFromName(const std::string& name);

}  // namespace quarnel::core::design
