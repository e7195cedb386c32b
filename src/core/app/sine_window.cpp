/*
 * Fills the specification model with a first-order Digital Butterworth bandpass, IIR Bilinear, at
 * the oscillator's edges and sampling frequency, through the same calls a user's choices make.
 */
#include "core/app/sine_window.h"

#include "core/common/number_text.h"

namespace quarnel::core::app {

void loadSineParameters(SpecModel& model, const fir::SineParameters& p) {
    model.editText(fieldIndex(SpecField::Order), "1");
    model.editText(fieldIndex(SpecField::Edge1), fieldText(p.f1));
    model.editText(fieldIndex(SpecField::Edge2), fieldText(p.f2));
    model.editText(fieldIndex(SpecField::Source), fieldText(p.fs));
    // The order is typed before the selections, so the Single Op-Amp rule each selection
    // re-applies sees the new order.
    model.selectBand(Band::Bandpass);
    model.selectFamily(Family::Butterworth);
    model.selectKind(Kind::Digital);
    model.selectFirMethod(FirMethod::IirBilinear);
}

}  // namespace quarnel::core::app
