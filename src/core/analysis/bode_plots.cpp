/*
 * Builds the Bode window's graphs. bodePlot copies the response frequencies onto the x axis, then
 * fills the y values, span, labels and title for the chosen graph, and hands the LineGraph to
 * plot::lineGraph at the canvas size. bodeGraphFromName maps a command-line name to a graph
 * choice, or nullopt for any other name.
 */
#include "core/analysis/bode_plots.h"

#include "core/common/number_text.h"
#include "core/plot/line_graph.h"
#include "core/plot/results_plots.h"

namespace quarnel::core::analysis {

plot::DrawingList bodePlot(const BodeResponse& response, BodeGraph graph, plot::CanvasSize size) {
    plot::LineGraph g;
    for (const auto& p : response.points)
        g.x.push_back(p.frequency);
    // With one point or none there is no span to draw, so the drawing list stays empty.
    if (g.x.size() < 2) return {};
    g.xSpan = {g.x.front(), g.x.back()};
    const char* unit = response.unit == FrequencyUnit::Hertz ? " Hz" : " rad/s";
    // Six labels at fifths of the span, each followed by the unit: a 0..1000 Hz range is labelled
    // at 0, 200, …, 1000.
    for (int k = 0; k <= 5; ++k)
        g.xLabels.push_back(singleText(g.xSpan.low + k * (g.xSpan.high - g.xSpan.low) / 5) + unit);
    switch (graph) {
        case BodeGraph::LogMagnitude: {
            g.y = bodeDecibels(response);
            // The window is the 80 dB below the top taken from the dB values; holdAtBottom keeps
            // points below it drawn on the bottom line.
            const double top = plot::logMagnitudeTop(g.y);
            g.ySpan = {top - 80, top};
            const auto labels = plot::logMagnitudeLabels(top);
            g.yLabels.assign(labels.begin(), labels.end());
            g.title = plot::logMagnitudeTitle;
            g.holdAtBottom = true;
            break;
        }
        case BodeGraph::Magnitude:
        case BodeGraph::GroupDelay: {
            const bool magnitude = graph == BodeGraph::Magnitude;
            for (const auto& p : response.points)
                g.y.push_back(magnitude ? p.magnitude : p.groupDelay);
            const double top = plot::oneTwoFiveTop(g.y);
            g.ySpan = {0, top};
            const auto labels = plot::linearScaleLabels(top);
            g.yLabels.assign(labels.begin(), labels.end());
            g.title = magnitude ? plot::linearMagnitudeTitle : plot::groupDelayTitle;
            break;
        }
        case BodeGraph::Phase:
            for (const auto& p : response.points)
                g.y.push_back(p.phase);
            // The stored phases already lie in (−180, 180], so no scan is needed; the labels run
            // top to bottom.
            g.ySpan = {-180, 180};
            g.yLabels = {"180", "90", "0", "-90", "-180"};
            g.title = plot::phaseTitle;
            break;
    }
    return plot::lineGraph(g, size);
}

std::optional<BodeGraph> bodeGraphFromName(const std::string& name) {
    if (name == "logmag") return BodeGraph::LogMagnitude;
    if (name == "linmag") return BodeGraph::Magnitude;
    if (name == "phase") return BodeGraph::Phase;
    if (name == "delay") return BodeGraph::GroupDelay;
    return std::nullopt;
}

}  // namespace quarnel::core::analysis
