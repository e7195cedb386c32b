// The results window's graphs as image files, without any window: for the command line.
#pragma once

#include <string>

#include "core/plot/results_plots.h"
#include "core/results/analogpz.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/settings_files.h"

namespace quarnel::gui {

// Writes the graph named `kind` ("linmag", "logmag", "phase", "delay", "pz") to `path` as
// PNG, SVG or BMP by its extension, 800 x 600 pixels, in the given colours. False with a
// readable message in `error` for an unknown kind or extension, or a failed write. Needs a
// QGuiApplication (the offscreen platform will do) for the fonts.
bool saveResultsPlot(const core::design::Design& design,
                     const core::results::ResultsComputation& results, const std::string& kind,
                     const core::workfiles::Palette& palette, const std::string& path,
                     std::string* error);

// The same for response arrays in hand (a simulated circuit's response): "linmag" or
// "logmag", or any other graph of the results window.
bool saveResponsePlot(const core::plot::ResponsePlotData& data, const std::string& kind,
                      const core::workfiles::Palette& palette, const std::string& path,
                      std::string* error);

}  // namespace quarnel::gui
