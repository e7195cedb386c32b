// --plot KIND=FILE: the results window's and the FIR analysis window's graphs as image files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/analysis/fir_analysis.h"
#include "core/plot/drawing_list.h"
#include "core/plot/results_plots.h"
#include "core/results/analogpz.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::cli {

using PlotRequests = std::vector<std::pair<std::string, std::string>>;  // kind, file
using DrawingRequests = std::vector<std::pair<core::plot::DrawingList, std::string>>;  // file

// The canvas of a drawing a command builds itself, in pixels.
inline constexpr core::plot::CanvasSize drawingCanvas{800, 600};

// Each returns an empty text on success, else what went wrong (the first failure).
std::string writeResultsPlots(const PlotRequests& plots, const core::workfiles::WorkFolder& folder,
                              const core::design::Design& design,
                              const core::results::ResultsComputation& results);
std::string writeFirPlots(const PlotRequests& plots, const core::analysis::FirAnalysis& analysis);
std::string writeDrawings(const DrawingRequests& drawings);
std::string writeResponsePlots(const PlotRequests& plots, const core::plot::ResponsePlotData& data);

}  // namespace quarnel::cli
