// The phase splitter's two graphs over a logarithmic frequency axis that reaches a third of the
// band's width (in decades) beyond each band edge: the phases of both networks, and the
// deviation of their difference from ±90° with the design's error band. F1 and F2 stand on
// grid lines, marked by lines of their own.
//
// Colours: the A-network (and the deviation) in the graph colour, the B-network and the error
// band in the zeros colour, the band edges in the labels colour, so that the two phase curves
// stay apart in the default scheme, where graph and poles share red.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/plot/drawing_list.h"
#include "core/tools/phase/phase_splitter.h"

namespace quarnel::core::tools::phase {

enum class PhasePlot {
    Phases,      // A and B phases in degrees, 0 at the top, in steps of a multiple of 45°
    Difference,  // difference − (±90°), scale ±2·tolerance, the band ±tolerance drawn
};

// "phases" or "difference" (the command line's plot kinds); nothing for any other name.
std::optional<PhasePlot> phasePlotFromName(const std::string& name);

// The frequencies the graphs are drawn at: `points` values spaced evenly in log frequency
// from F1/(F2/F1)^(1/3) to F2·(F2/F1)^(1/3), both ends included (Hz, ascending). Empty for a
// design without poles.
std::vector<double> phasePlotFrequencies(const PhaseDesign& design, int points = 401);

// The graph for a canvas of this size; an empty list for a design without poles.
plot::DrawingList phasePlot(const PhaseDesign& design, PhasePlot kind, plot::CanvasSize size);

}  // namespace quarnel::core::tools::phase
