/*
 * Builds the time graph of an inverse Laplace result as a line graph of the samples against their
 * times over 0..T. The value axis is symmetric about zero only when some sample is negative.
 */
#include "core/analysis/laplace_plot.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"
#include "core/plot/line_graph.h"

namespace quarnel::core::analysis {

plot::DrawingList laplacePlot(const InverseLaplaceResult& r, LaplaceMode mode,
                              plot::CanvasSize size) {
    // Fewer than two samples, or a time that is not positive, gives an empty drawing. The negated
    // comparison also catches a NaN time.
    if (r.samples.size() < 2 || !(r.time > 0)) return {};
    plot::LineGraph g;
    g.x = r.times;
    g.y = r.samples;
    g.xSpan = {0, r.time};
    std::vector<double> magnitudes;
    bool negative = false;
    for (double v : r.samples) {
        magnitudes.push_back(std::fabs(v));
        negative = negative || v < 0;
    }
    const double top = plot::oneTwoFiveTop(magnitudes);
    const double bottom = negative ? -top : 0.0;
    g.ySpan = {bottom, top};
    for (int k = 0; k < 5; ++k)
        g.yLabels.push_back(singleText(top - k * (top - bottom) / 4));
    for (int k = 0; k <= 5; ++k)
        g.xLabels.push_back(singleText(k * r.time / 5) + " Sec");
    g.title = mode == LaplaceMode::Step ? stepPlotTitle : impulsePlotTitle;
    return plot::lineGraph(g, size);
}

}  // namespace quarnel::core::analysis
