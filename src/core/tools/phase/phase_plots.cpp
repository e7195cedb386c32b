#include "core/tools/phase/phase_plots.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"
#include "core/plot/line_graph.h"
#include "core/results/analogpz.h"

namespace quarnel::core::tools::phase {
namespace {

constexpr double degreeStep = 45;  // the phase scale moves in eighths of a turn
constexpr int phaseDivisions = 4;  // five vertical labels
// Five columns of a third of the band's log width each: F1 and F2 fall on the second and
// fifth grid lines.
constexpr int frequencyDivisions = 5;

// Axis labels carry four significant digits: enough to read the scale, short enough to fit.
std::string labelText(double value) {
    return fieldSingle(results::roundToFourDigits(value));
}

// Phases start at 0 and only fall: the scale has 0 at its top and the smallest multiple of
// 45° per division that takes in the lowest phase drawn.
double phaseStep(const PhaseCurves& c) {
    double lowest = 0;
    for (const auto* v : {&c.phaseA, &c.phaseB})
        for (double y : *v) lowest = std::min(lowest, y);
    return std::max(1.0, std::ceil(-lowest / phaseDivisions / degreeStep)) * degreeStep;
}

// The largest deviation inside the band: the half-width of the error band when the design
// reports no usable tolerance.
double largestBandError(const PhaseCurves& c, double f1, double f2) {
    double largest = 0;
    for (std::size_t i = 0; i < c.frequency.size(); ++i) {
        if (c.frequency[i] >= f1 && c.frequency[i] <= f2)
            largest = std::max(largest, std::fabs(c.error[i]));
    }
    return largest;
}

}  // namespace

std::optional<PhasePlot> phasePlotFromName(const std::string& name) {
    if (name == "phases") return PhasePlot::Phases;
    if (name == "difference") return PhasePlot::Difference;
    return std::nullopt;
}

std::vector<double> phasePlotFrequencies(const PhaseDesign& d, int points) {
    if (d.n < 1 || !(d.f1 > 0) || !(d.f2 > d.f1) || points < 2) return {};
    const double third = std::log10(d.f2 / d.f1) / 3;
    const double low = std::log10(d.f1) - third;
    const double high = std::log10(d.f2) + third;
    std::vector<double> hz;
    for (int i = 0; i < points; ++i)
        hz.push_back(std::pow(10, low + (high - low) * i / (points - 1)));
    return hz;
}

plot::DrawingList phasePlot(const PhaseDesign& d, PhasePlot kind, plot::CanvasSize size) {
    const auto hz = phasePlotFrequencies(d);
    if (hz.empty()) return {};
    const PhaseCurves c = phaseCurves(d, hz);

    // The horizontal axis is log10 of the frequency; its labels are in Hz.
    plot::LineGraph g;
    for (double f : hz) g.x.push_back(std::log10(f));
    g.xSpan = {g.x.front(), g.x.back()};
    g.xDivisions = frequencyDivisions;
    const double third = std::log10(d.f2 / d.f1) / 3;
    for (int k = 0; k <= frequencyDivisions; ++k)
        g.xLabels.push_back(labelText(d.f1 * std::pow(10, (k - 1) * third)) + " Hz");
    g.yDivisions = phaseDivisions;

    double bandHalfWidth = 0;
    if (kind == PhasePlot::Phases) {
        const double step = phaseStep(c);
        g.y = c.phaseA;
        g.ySpan = {-phaseDivisions * step, 0};
        for (int k = 0; k <= phaseDivisions; ++k) g.yLabels.push_back(labelText(-k * step));
        g.title = "Phase of A- and B-networks in degrees";
    } else {
        bandHalfWidth = d.tolerance > 0 && std::isfinite(d.tolerance)
                            ? d.tolerance
                            : largestBandError(c, d.f1, d.f2);
        if (!(bandHalfWidth > 0)) bandHalfWidth = 1;
        g.y = c.error;
        g.ySpan = {-2 * bandHalfWidth, 2 * bandHalfWidth};
        for (int k = 0; k <= phaseDivisions; ++k)
            g.yLabels.push_back(labelText((2 - k) * bandHalfWidth));
        g.title = c.nominal > 0 ? "Phase difference A-B minus 90 degrees"
                                : "Phase difference A-B plus 90 degrees";
    }
    plot::DrawingList list = plot::lineGraph(g, size);
    const plot::Frame frame = plot::standardFrame(size);
    const auto at = [&](double x, double y) { return plot::toCanvas(frame, g.xSpan, g.ySpan, x, y); };

    // The band edges F1 and F2, over their grid lines.
    for (double edge : {d.f1, d.f2}) {
        const double x = std::log10(edge);
        list.lines.push_back({at(x, g.ySpan.low), at(x, g.ySpan.high), plot::ColorRole::Labels});
    }
    if (kind == PhasePlot::Phases) {
        // With one pole in all the B-network is a plain connection: 0° along the top line.
        const bool bHasStages = !d.networkB.a.empty();
        if (bHasStages)
            plot::addPolyline(list, frame, g.x, c.phaseB, g.xSpan, g.ySpan, plot::ColorRole::Zeros);
        // The legend sits in the lower left corner, which the falling curves leave free.
        const double line = 1.4 * list.fontPixels / size.height;
        const double left = frame.left + 8 / size.width;
        list.texts.push_back({"A-network", {left, frame.bottom - 2 * line},
                              plot::HAlign::Left, plot::VAlign::Bottom, plot::ColorRole::Graph});
        list.texts.push_back({bHasStages ? "B-network" : "B-network: no stages, 0 degrees",
                              {left, frame.bottom - line},
                              plot::HAlign::Left, plot::VAlign::Bottom, plot::ColorRole::Zeros});
    } else {
        for (double y : {bandHalfWidth, -bandHalfWidth}) {
            list.lines.push_back(
                {at(g.xSpan.low, y), at(g.xSpan.high, y), plot::ColorRole::Zeros});
        }
    }
    return list;
}

}  // namespace quarnel::core::tools::phase
