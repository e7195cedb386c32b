// The six graphs of the FIR analysis as drawing lists: what the plot window shows for the
// requester "Pzvc" and what an image file of a graph holds.
//
// A graph is firGraph (fir_analysis.h) laid into the standard frame of the plot builders:
// a grid of five columns (0 to fs/2, or 0 to S/fs seconds) and four rows, the curve in the
// graph colour with its first point marked by a dot, Label1..Label5 at the five grid rows,
// Label6..Label11 at the six grid columns and the title above.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/analysis/fir_analysis.h"
#include "core/plot/drawing_list.h"

namespace quarnel::core::analysis {

// The drawing of one graph for a canvas of the given size. An analysis without results
// (errorMessage set) gives an empty list.
plot::DrawingList firPlot(const FirAnalysis& analysis, FirGraphChoice choice,
                          plot::CanvasSize size);

// Short names of the graphs for command lines, in the order of the plot menu.
struct FirGraphName {
    const char* name;
    FirGraphChoice choice;
};

// clang-format off
inline constexpr std::array<FirGraphName, 6> firGraphNames{{
    {"linmag",  FirGraphChoice::LinearMagnitude},
    {"logmag",  FirGraphChoice::LogMagnitude},
    {"phase",   FirGraphChoice::Phase},
    {"delay",   FirGraphChoice::GroupDelay},
    {"impulse", FirGraphChoice::ImpulseResponse},
    {"step",    FirGraphChoice::StepResponse},
}};
// clang-format on

// The graph a name stands for (exact, lower case); nullopt for any other name.
std::optional<FirGraphChoice> firGraphFromName(std::string_view name);

// "linmag, logmag, phase, delay, impulse, step": for messages about an unknown name.
std::string firGraphNameList();

}  // namespace quarnel::core::analysis
