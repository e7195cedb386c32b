// Lowpass-to-band transformations of a normalised prototype (Van Valkenburg, "Analog Filter
// Design", ch. 12). Frequencies stay normalised: the first band edge f1 maps to 1 rad/s and
// the band ratio ρ = f2/f1 places the second edge at ρ.
//
// Entry order (which the ordering step relies on): a transformed value keeps the index of its
// source; the second root of a bandpass pair goes to index n + i (poles) or NZ + i (zeros);
// new zeros at the origin are appended.
#pragma once

#include "core/common/codes.h"
#include "core/design/pole_zero_set.h"

namespace quarnel::core::design {

// s → 1/s: every pole and every zero off the origin is inverted, the prototype's zeros at
// infinity become zeros at the origin (NZ becomes n minus the zeros already at the origin),
// gain 1.
PoleZeroSet lowpassToHighpass(const PoleZeroSet& prototype);

// s → (s² + ρ)/((ρ − 1)·s): each value p becomes the two roots of s² − (ρ − 1)p·s + ρ = 0,
// the pole-zero excess adds zeros at the origin, gain × (ρ − 1)^(n − NZ). ratio > 1.
PoleZeroSet lowpassToBandpass(const PoleZeroSet& prototype, double ratio);

// s → g/s (as the highpass step, scaled by g), then the bandpass step. With the scale g of
// bandstopScale the typed stopband edges get the minimum stopband loss. ratio > 1, g > 0.
PoleZeroSet lowpassToBandstop(const PoleZeroSet& prototype, double ratio, double scale);

// The frequency g (rad/s, normalised prototype) where the prototype's loss reaches asDb:
// Butterworth (10^(As/10) − 1)^(1/(2n)); Tchebyscheff cosh(arccosh(√((10^(As/10) − 1) /
// (10^(Ap/10) − 1)))/n); inverse Tchebyscheff and elliptic: their own stopband edge
// (L or the selectivity), passed as prototypeStopbandEdge.
double bandstopScale(Family family, int n, double apDb, double asDb, double prototypeStopbandEdge);

}  // namespace quarnel::core::design
