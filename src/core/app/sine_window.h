// The window "DSP Sine Wave Synthesis" hands its oscillator to the main window: the
// specification of a Digital, IIR Bilinear, Butterworth bandpass of order 1 at the computed
// edges and sampling frequency, selected as the user would select it.
#pragma once

#include "core/app/spec_model.h"
#include "core/fir/sine_synthesis.h"

namespace quarnel::core::app {

// Order "1", the edges F1 and F2 in Text2 and Text3 and fs in Text6 (field text form), then
// the choices Bandpass, Butterworth, Digital and IIR Bilinear with their usual effects. The
// other fields keep their texts.
void loadSineParameters(SpecModel& model, const fir::SineParameters& parameters);

}  // namespace quarnel::core::app
