#include "core/results/results_plot_data.h"

namespace quarnel::core::results {

plot::ResponsePlotData responsePlotData(const design::Design& design,
                                        const ResultsComputation& results) {
    plot::ResponsePlotData data;
    data.frequency = results.frequency;
    data.dB = results.magnitudeDb;
    data.magnitude = results.magnitude;
    data.phase = results.phase;
    data.groupDelay = results.groupDelay;
    data.overlayDb = results.realisedDb;
    data.overlayMagnitude = results.realisedMagnitude;
    const bool pair = hasTwoEdges(design.band);
    data.fe = pair ? design.fh : design.fl;
    const bool analog = isAnalog(design.kind);
    data.plane = analog ? plot::Plane::S : plot::Plane::Z;
    // Analog roots are normalised to `denorm`; sampled-data roots are stored as roots r of
    // polynomials in Z^(-1), whose z-plane position is 1/r. A root at r = 0 lies at z = ∞
    // and has no place on the chart.
    const auto place = [&](const std::vector<Complex>& roots, std::vector<Complex>& drawn) {
        for (const auto& r : roots) {
            if (analog) {
                drawn.push_back(r * design.denorm);
            } else if (r != Complex(0, 0)) {
                drawn.push_back(1.0 / r);
            }
        }
    };
    place(design.poles, data.poles);
    place(design.zeros, data.zeros);
    return data;
}

std::optional<plot::ResultsPlot> resultsPlotFromName(const std::string& name) {
    if (name == "linmag") return plot::ResultsPlot::LinearMagnitude;
    if (name == "logmag") return plot::ResultsPlot::LogMagnitude;
    if (name == "phase") return plot::ResultsPlot::Phase;
    if (name == "delay") return plot::ResultsPlot::GroupDelay;
    if (name == "pz") return plot::ResultsPlot::PolesAndZeros;
    return std::nullopt;
}

}  // namespace quarnel::core::results
