// The entry points of the plot module (libquarnel-cli-plots.so), looked up by name when the
// command line loads it. Both sides are built together from this header, so C++ types may
// cross; extern "C" only keeps the symbol names plain.
#pragma once

#include <string>

#include "cli/plot_output.h"

#define QUARNEL_PLOT_MODULE_FILE "libquarnel-cli-plots.so"

extern "C" {

// Each returns an empty text on success, else what went wrong (the first failure).
std::string quarnelWriteResultsPlots(const quarnel::cli::PlotRequests& plots,
                                     const quarnel::core::workfiles::WorkFolder& folder,
                                     const quarnel::core::design::Design& design,
                                     const quarnel::core::results::ResultsComputation& results);
std::string quarnelWriteFirPlots(const quarnel::cli::PlotRequests& plots,
                                 const quarnel::core::analysis::FirAnalysis& analysis);
std::string quarnelWriteResponsePlots(const quarnel::cli::PlotRequests& plots,
                                      const quarnel::core::plot::ResponsePlotData& data);

// Drawing lists a command built itself, each written to its file (PNG, SVG or BMP by the
// extension) on an 800 x 600 canvas in the default colours.
std::string quarnelWriteDrawings(const quarnel::cli::DrawingRequests& drawings);

using QuarnelResultsPlotsFn = decltype(&quarnelWriteResultsPlots);
using QuarnelFirPlotsFn = decltype(&quarnelWriteFirPlots);
using QuarnelDrawingsFn = decltype(&quarnelWriteDrawings);
using QuarnelResponsePlotsFn = decltype(&quarnelWriteResponsePlots);
}
