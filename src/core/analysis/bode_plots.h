// The four graphs of the Bode window (graph choice `cho`) as drawing lists.
//
// The horizontal axis runs over the analysed range with six labels at low + k·(high − low)/5,
// each followed by " Hz" (" rad/s" for a range in radians per second). Log magnitude: 80 dB
// from the first of −210, −190, … not below the largest value, points below drawn on the
// bottom line; magnitude and group delay: 0 to the 1-2-5 top; phase: −180 to 180.
#pragma once

#include <optional>
#include <string>

#include "core/analysis/bode.h"
#include "core/plot/drawing_list.h"

namespace quarnel::core::analysis {

enum class BodeGraph { LogMagnitude = 1, Magnitude = 2, Phase = 3, GroupDelay = 4 };

plot::DrawingList bodePlot(const BodeResponse& response, BodeGraph graph, plot::CanvasSize size);

// Command-line names: "logmag", "linmag", "phase", "delay".
std::optional<BodeGraph> bodeGraphFromName(const std::string& name);

}  // namespace quarnel::core::analysis
