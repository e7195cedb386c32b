/*
 * Builds the results-window graphs as drawing lists. resultsPlot chooses the layout for each plot
 * choice. The frequency graphs first derive their vertical scale and then pass through
 * frequencyGraph, which draws the grid, the curve or curves, both axes' labels and the title on
 * the standard frame. The scale tops are computed over the main array and the overlay array
 * together, so both curves fit under the same scale. The pole-zero choice is built by
 * poleZeroPlot, and this code only adds the title.
 */
#include "core/plot/results_plots.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"

namespace quarnel::core::plot {

namespace {

// The dB scale top never goes below this value. Each of the four grid rows spans dbStep dB, so
// every dB graph covers 80 dB.
constexpr double lowestDbTop = -210;
constexpr double dbStep = 20;
// Tolerance in dB under which a value just above a 20 dB step still rounds down to that step.
constexpr double dbNoise = 1e-9;
constexpr int frequencyDivisions = 5;
constexpr int valueDivisions = 4;

std::vector<std::string> asVector(std::span<const std::string> captions) {
    return {captions.begin(), captions.end()};
}

// A frequency graph: grid, the curve over 0..2*fe (and the overlay curve when given), the
// labels of both axes and the title.
DrawingList frequencyGraph(const ResponsePlotData& data, std::span<const double> values,
                           AxisSpan valueSpan, std::span<const std::string> valueLabels,
                           const char* title, CanvasSize size,
                           std::span<const double> overlay = {}) {
    DrawingList list;
    const Frame frame = standardFrame(size);
    addFramedGrid(list, frame, frequencyDivisions, valueDivisions);
    addPolyline(list, frame, data.frequency, values, {0, 2 * data.fe}, valueSpan);
    // The overlay is drawn only when it has one value per frequency, so the default empty overlay
    // is skipped whenever there are response points.
    if (overlay.size() == data.frequency.size())
        addPolyline(list, frame, data.frequency, overlay, {0, 2 * data.fe}, valueSpan,
                    ColorRole::Poles);
    setVerticalLabels(list, frame, asVector(valueLabels), size);
    setHorizontalLabels(list, frame, asVector(frequencyLabels(data.fe)), size);
    setTitle(list, frame, title, size);
    return list;
}

// A graph on the 1-2-5 scale from 0 to its top (linear magnitude, group delay), the top
// covering the overlay too.
DrawingList linearGraph(const ResponsePlotData& data, std::span<const double> values,
                        const char* title, CanvasSize size, std::span<const double> overlay = {}) {
    // The overlay is merged in so that the 1-2-5 top covers both curves.
    std::vector<double> both(values.begin(), values.end());
    both.insert(both.end(), overlay.begin(), overlay.end());
    const double top = oneTwoFiveTop(both);
    return frequencyGraph(data, values, {0, top}, linearScaleLabels(top), title, size, overlay);
}

}  // namespace

double logMagnitudeTop(std::span<const double> dB) {
    double largest = -HUGE_VAL;
    for (double v : dB) {
        if (std::isfinite(v)) largest = std::max(largest, v);
    }
    // With no finite value, largest stays at -HUGE_VAL, which also lands here.
    if (largest <= lowestDbTop) return lowestDbTop;
    // A value above a step by rounding noise only (1e-9 dB) counts as that step.
    return lowestDbTop + dbStep * std::ceil((largest - lowestDbTop) / dbStep - dbNoise / dbStep);
}

std::array<std::string, 5> logMagnitudeLabels(double top) {
    std::array<std::string, 5> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Label i reads top - 20*i, going down the grid rows from the top line.
        labels[i] = singleText(top - dbStep * static_cast<double>(i)) + " dB";
    }
    return labels;
}

std::array<std::string, 5> linearScaleLabels(double top) {
    std::array<std::string, 5> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The labels are top*4/4, top*3/4, and so on down to 0. The label index never exceeds 4,
        // so 4 - i does not wrap.
        labels[i] = singleText(top * static_cast<double>(4 - i) / 4);
    }
    return labels;
}

std::array<std::string, 6> frequencyLabels(double fe) {
    std::array<std::string, 6> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The labels are 2*fe*i/5 for i from 0 to 5, one per vertical grid line. For example, fe =
        // 1000 gives 0, 400, ..., 2000 Hz.
        labels[i] = singleText(2 * fe * static_cast<double>(i) / frequencyDivisions) + " Hz";
    }
    return labels;
}

DrawingList resultsPlot(ResultsPlot choice, const ResponsePlotData& data, CanvasSize size) {
    switch (choice) {
        case ResultsPlot::LogMagnitude: {
            std::vector<double> both = data.dB;
            both.insert(both.end(), data.overlayDb.begin(), data.overlayDb.end());
            const double top = logMagnitudeTop(both);
            // Four rows of 20 dB below the top, so the scale runs from top - 80 to top.
            const double bottom = top - valueDivisions * dbStep;
            // Points below the scale are drawn on its bottom line.
            const auto clipped = [bottom](std::vector<double> dB) {
                for (double& v : dB) {
                    if (v < bottom) v = bottom;
                }
                return dB;
            };
            // An empty overlay stays empty after clipping, so frequencyGraph skips it.
            return frequencyGraph(data, clipped(data.dB), {bottom, top}, logMagnitudeLabels(top),
                                  logMagnitudeTitle, size, clipped(data.overlayDb));
        }
        case ResultsPlot::LinearMagnitude:
            return linearGraph(data, data.magnitude, linearMagnitudeTitle, size,
                               data.overlayMagnitude);
        case ResultsPlot::Phase: {
            // Phase is always drawn on a fixed -180..180 degree scale with these five labels,
            // because the phase array is folded into that range.
            static const std::array<std::string, 5> phaseLabels{"180", "90", "0", "-90", "-180"};
            return frequencyGraph(data, data.phase, {-180, 180}, phaseLabels, phaseTitle, size);
        }
        case ResultsPlot::GroupDelay:
            // Group delay is drawn without an overlay.
            return linearGraph(data, data.groupDelay, groupDelayTitle, size);
        case ResultsPlot::PolesAndZeros: {
            DrawingList list = poleZeroPlot(data.poles, data.zeros, data.plane, size);
            // poleZeroPlot leaves the title unset, so it is placed here over the same standard
            // frame.
            const Frame frame = standardFrame(size);
            setTitle(list, frame, data.plane == Plane::S ? sPlaneTitle : zPlaneTitle, size);
            return list;
        }
    }
    // Reached only for a choice value outside the enumerators, which gives an empty drawing.
    return {};
}

}  // namespace quarnel::core::plot
