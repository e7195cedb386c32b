// --plot KIND=FILE: the results window's and the FIR analysis window's graphs as image files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/analysis/fir_analysis.h"
#include "core/plot/results_plots.h"
#include "core/results/analogpz.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::cli {

using PlotRequests = std::vector<std::pair<std::string, std::string>>;  // kind, file

// Each returns an empty text on success, else what went wrong (the first failure).
std::string writeResultsPlots(const PlotRequests& plots, const core::workfiles::WorkFolder& folder,
                              const core::design::Design& design,
                              const core::results::ResultsComputation& results);
std::string writeFirPlots(const PlotRequests& plots, const core::analysis::FirAnalysis& analysis);
std::string writeResponsePlots(const PlotRequests& plots, const core::plot::ResponsePlotData& data);

}  // namespace quarnel::cli
