// The time graph of the inverse Laplace window (`plot1`): the 101 samples over 0..T.
#pragma once

#include "core/analysis/inverse_laplace.h"
#include "core/plot/drawing_list.h"

namespace quarnel::core::analysis {

inline constexpr const char* impulsePlotTitle = "Impulse response in volts";
inline constexpr const char* stepPlotTitle = "Step response in volts";

// Time axis 0..T with six labels (value + " Sec"); value axis from 0 to the 1-2-5 top of the
// largest |sample| (from −top when a sample is negative), five labels. Empty for a result
// without samples.
plot::DrawingList laplacePlot(const InverseLaplaceResult& result, LaplaceMode mode,
                              plot::CanvasSize size);

}  // namespace quarnel::core::analysis
