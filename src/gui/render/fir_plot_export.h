// The FIR analysis graphs as image files, without any window: for the command line.
#pragma once

#include <string>

#include "core/analysis/fir_analysis.h"

namespace quarnel::gui {

// Canvas size of an exported graph in pixels.
inline constexpr int firPlotWidth = 800;
inline constexpr int firPlotHeight = 600;

// Writes the graph named `kind` of the analysis to `path`, as PNG, SVG or BMP by the path's
// extension, in the colours of the plot window's default scheme. Kinds (see
// core::analysis::firGraphNames): "linmag" linear magnitude, "logmag" log magnitude, "phase",
// "delay" group delay, "impulse" impulse response, "step" step response.
// False with a readable message in `error` (when given) for an unknown kind, an analysis
// without results, an unsupported extension or a file that cannot be written.
// Needs a QGuiApplication (the offscreen platform will do) for the fonts.
bool saveFirPlot(const core::analysis::FirAnalysis& analysis, const std::string& kind,
                 const std::string& path, std::string* error);

}  // namespace quarnel::gui
