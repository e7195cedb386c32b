/*
 * Builds a line graph's list: standard-frame grid, then the curve, then the labels.
 */
#include "core/plot/line_graph.h"

#include <algorithm>

namespace quarnel::core::plot {

DrawingList lineGraph(const LineGraph& g, CanvasSize size) {
    DrawingList list;
    const Frame frame = standardFrame(size);
    addFramedGrid(list, frame, g.xDivisions, g.yDivisions);
    std::vector<double> y = g.y;
    // Example: a -120 dB value on a -80 dB bottom is drawn at -80, not clipped away.
    if (g.holdAtBottom) {
        for (double& v : y)
            v = std::max(v, g.ySpan.low);
    }
    addPolyline(list, frame, g.x, y, g.xSpan, g.ySpan);
    setVerticalLabels(list, frame, g.yLabels, size);
    setHorizontalLabels(list, frame, g.xLabels, size);
    setTitle(list, frame, g.title, size);
    return list;
}

}  // namespace quarnel::core::plot
