// Checks shared by the plot tests.
#pragma once

#include <gtest/gtest.h>

#include <limits>

#include "core/plot/drawing_list.h"
#include "core/plot/plot_builders.h"

namespace quarnel::core::plot::testing {

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double eps = 1e-12;  // canvas fractions computed by a few operations

inline bool insideCanvas(PlotPoint p) {
    return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1;
}

inline bool insideFrame(const Frame& f, PlotPoint p, double slack = 1e-12) {
    return p.x >= f.left - slack && p.x <= f.right + slack && p.y >= f.top - slack &&
           p.y <= f.bottom + slack;
}

// Every line end, marker and text anchor of the list lies on the canvas.
inline void expectInsideCanvas(const DrawingList& list) {
    for (const auto& line : list.lines) {
        EXPECT_TRUE(insideCanvas(line.from) && insideCanvas(line.to))
            << "line " << line.from.x << "," << line.from.y << " - " << line.to.x << ","
            << line.to.y;
    }
    for (const auto& marker : list.markers) {
        EXPECT_TRUE(insideCanvas(marker.at)) << "marker " << marker.at.x << "," << marker.at.y;
    }
    for (const auto& text : list.texts)
        EXPECT_TRUE(insideCanvas(text.at)) << text.caption;
    for (const auto& label : list.labels) {
        if (!label.visible) continue;
        EXPECT_TRUE(insideCanvas(label.at)) << label.caption;
    }
}

}  // namespace quarnel::core::plot::testing
