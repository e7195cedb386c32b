// A curve on a labelled grid: the shape of every frequency and time graph whose axis runs over
// a range of the requester's choosing (the Bode window's frequency range, the inverse Laplace
// window's time span).
#pragma once

#include <string>
#include <vector>

#include "core/plot/drawing_list.h"
#include "core/plot/plot_builders.h"

namespace quarnel::core::plot {

struct LineGraph {
    std::vector<double> x;
    std::vector<double> y;
    AxisSpan xSpan;                        // left and right edge of the grid
    AxisSpan ySpan;                        // bottom and top edge of the grid
    std::vector<std::string> xLabels;      // Label6..Label11, left to right
    std::vector<std::string> yLabels;      // Label1..Label5, top to bottom
    std::string title;                     // Label12
    int xDivisions = 5;
    int yDivisions = 4;
    // Values below the bottom of the scale are drawn on the bottom line (a dB scale), instead
    // of being clipped away.
    bool holdAtBottom = false;
};

// The grid in the standard frame, the curve in the graph colour and the labels.
DrawingList lineGraph(const LineGraph& graph, CanvasSize size);

}  // namespace quarnel::core::plot
