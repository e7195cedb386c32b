/*
 * Builds the plot window's two drawings from results computed elsewhere: one lays the target and
 * simulated magnitude curves, and the Monte Carlo envelope when that analysis succeeded, over a
 * log-magnitude grid with a legend; the other draws the mask-margin histogram as bars with a
 * zero-margin line. Both start from the standard frame and framed grid, add their curves, then set
 * vertical and horizontal labels and finish with the title.
 */
#include "core/simulation/as_built_plots.h"

#include <algorithm>

#include "core/common/number_text.h"
#include "core/plot/plot_builders.h"
#include "core/plot/results_plots.h"

namespace quarnel::core::simulation {

plot::DrawingList asBuiltMagnitudePlot(const Verification& v, double axisEndHz,
                                       plot::CanvasSize size) {
    using namespace plot;
    DrawingList list;
    const Frame frame = standardFrame(size);
    addFramedGrid(list, frame, 5, 4);
    // The vertical span is fixed by the target curve alone, reaching 80 dB down from the top step
    // above its peak.
    const double top = logMagnitudeTop(v.built.targetDb);
    const AxisSpan ySpan{top - 80, top};
    // A zero or negative end frequency falls back to 1 Hz so the horizontal span is never empty.
    const AxisSpan xSpan{0, axisEndHz > 0 ? axisEndHz : 1};
    // Points below the scale are drawn on its bottom line, as the results window does.
    const auto clamped = [&](std::vector<double> values) {
        for (double& d : values)
            d = std::max(d, ySpan.low);
        return values;
    };
    // A failed Monte Carlo result draws no envelope and, below, adds no legend line, so legend and
    // curves stay in step.
    if (v.monteCarlo && !v.monteCarlo->failure) {
        const auto& mc = *v.monteCarlo;
        addPolyline(list, frame, mc.frequencies, clamped(mc.envelopeLowDb), xSpan, ySpan,
                    envelopeRole);
        addPolyline(list, frame, mc.frequencies, clamped(mc.envelopeHighDb), xSpan, ySpan,
                    envelopeRole);
    }
    addPolyline(list, frame, v.built.frequencies, clamped(v.built.targetDb), xSpan, ySpan,
                targetRole);
    addPolyline(list, frame, v.built.frequencies, clamped(v.built.builtDb), xSpan, ySpan,
                builtRole);
    // A legend in the curves' own colours, at the top right inside the grid.
    const double lineHeight = (list.fontPixels + 4) / size.height;
    std::vector<std::pair<const char*, ColorRole>> legend = {{"target", targetRole},
                                                             {"as built", builtRole}};
    if (v.monteCarlo && !v.monteCarlo->failure)
        legend.emplace_back("Monte Carlo envelope", envelopeRole);
    for (std::size_t k = 0; k < legend.size(); ++k)
        list.texts.push_back({legend[k].first,
                              {frame.right - 0.01, frame.top + 0.01 + k * lineHeight},
                              HAlign::Right, VAlign::Top, legend[k].second});
    const auto labels = logMagnitudeLabels(top);
    setVerticalLabels(list, frame, {labels.begin(), labels.end()}, size);
    const auto hz = frequencyLabels(axisEndHz / 2);
    setHorizontalLabels(list, frame, {hz.begin(), hz.end()}, size);
    setTitle(list, frame, asBuiltTitle, size);
    return list;
}

plot::DrawingList marginHistogramPlot(const Histogram& h, plot::CanvasSize size) {
    using namespace plot;
    DrawingList list;
    const Frame frame = standardFrame(size);
    addFramedGrid(list, frame, 5, 4);
    // With no bins only the grid and the title are drawn.
    const int bins = static_cast<int>(h.counts.size());
    if (bins == 0) {
        setTitle(list, frame, histogramTitle, size);
        return list;
    }
    std::vector<double> counts(h.counts.begin(), h.counts.end());
    // The top is taken from the bin counts; a top of 0 falls back to 1 so the vertical span is
    // never empty.
    const double top = oneTwoFiveTop(counts);
    // The bins cover fromDb to fromDb + binDb·bins: 10 bins of 0.2 dB from −1 dB reach 1 dB.
    const double from = h.fromDb, to = h.fromDb + h.binDb * bins;
    const AxisSpan xSpan{from, to}, ySpan{0, top > 0 ? top : 1};
    for (int b = 0; b < bins; ++b) {
        const double left = from + b * h.binDb, right = left + h.binDb;
        // Each bar is an outline from the baseline up, across its bin, and back down.
        const std::vector<double> xs = {left, left, right, right};
        const std::vector<double> ys = {0, counts[b], counts[b], 0};
        addPolyline(list, frame, xs, ys, xSpan, ySpan, ColorRole::Graph);
    }
    // The zero-margin line is drawn only when 0 dB lies strictly inside the span.
    if (from < 0 && to > 0) {
        const std::vector<double> xs = {0, 0}, ys = {0, ySpan.high};
        addPolyline(list, frame, xs, ys, xSpan, ySpan, ColorRole::Poles);
    }
    const auto scale = linearScaleLabels(ySpan.high);
    setVerticalLabels(list, frame, {scale.begin(), scale.end()}, size);
    std::vector<std::string> marginLabels;
    // Six labels mark both ends and four equal steps between: for −1 to 1 dB they read −1, −0.6,
    // −0.2, 0.2, 0.6 and 1.
    for (int k = 0; k <= 5; ++k)
        marginLabels.push_back(decimalText(from + (to - from) * k / 5, 3) + " dB");
    setHorizontalLabels(list, frame, marginLabels, size);
    setTitle(list, frame, histogramTitle, size);
    return list;
}

}  // namespace quarnel::core::simulation
