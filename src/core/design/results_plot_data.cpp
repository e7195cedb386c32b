/*
 * Builds the data the plot window draws for a design: the results window's response arrays are
 * copied across unchanged, the frequency-axis end is `fh` for bandpass and bandstop and `fl`
 * otherwise, and the plane is S for Active and Passive designs and Z for every other kind.
 * resultsPlotFromName turns a command-line plot name into a plot kind.
 */
#include "core/design/results_plot_data.h"

namespace quarnel::core::design {

plot::ResponsePlotData responsePlotData(const workfiles::DesignFile& design,
                                        const ResultsComputation& results) {
    plot::ResponsePlotData data;
    data.frequency = results.frequency;
    data.dB = results.magnitudeDb;
    data.magnitude = results.magnitude;
    data.phase = results.phase;
    data.groupDelay = results.groupDelay;
    const bool pair = design.lowpass == Band::Bandpass || design.lowpass == Band::Bandstop;
    data.fe = pair ? design.fh : design.fl;
    const bool analog = design.active == Kind::Active || design.active == Kind::Passive;
    data.plane = analog ? plot::Plane::S : plot::Plane::Z;
    // Only analog roots are multiplied by denorm; for every other kind the factor is 1, so roots
    // reach the plot as the design holds them.
    const double scale = analog ? design.denorm : 1.0;
    for (const auto& p : design.poles)
        data.poles.push_back(p * scale);
    for (const auto& z : design.zeros)
        data.zeros.push_back(z * scale);
    return data;
}

std::optional<plot::ResultsPlot> resultsPlotFromName(const std::string& name) {
    if (name == "linmag") return plot::ResultsPlot::LinearMagnitude;
    if (name == "logmag") return plot::ResultsPlot::LogMagnitude;
    if (name == "phase") return plot::ResultsPlot::Phase;
    if (name == "delay") return plot::ResultsPlot::GroupDelay;
    if (name == "pz") return plot::ResultsPlot::PolesAndZeros;
    // Any other name, including a different letter case, gives nullopt.
    return std::nullopt;
}

}  // namespace quarnel::core::design
