// Normalised lowpass prototypes of the Butterworth, Tchebyscheff and inverse Tchebyscheff
// families (textbook source: L. P. Huelsman, P. E. Allen, "Introduction to the Theory and
// Design of Active Filters", ch. 2; M. E. Van Valkenburg, "Analog Filter Design", ch. 8-11).
//
// Poles are listed in the order they are generated (not yet ordered for second-order
// sections; see pole_ordering.h). Attenuations are in dB and must be positive.
#pragma once

#include <vector>

#include "core/design/pole_zero_set.h"

namespace quarnel::core::design {

// Butterworth, order n (1..40), 3 dB frequency 1 rad/s, gain 1. The poles are the left-half
// unit-circle points at angles π(k − 1)/n (odd n) or π(k − ½)/n (even n), k = 1..2n, kept in
// the order of k: n = 3 gives (−0.5, +0.866), (−1, 0), (−0.5, −0.866).
PoleZeroSet butterworthPrototype(int n);

struct TchebyscheffPrototype {
    PoleZeroSet pz;             // passband edge (loss = ripple) at 1 rad/s; gain = Π|p|
    double epsilonSquared = 0;  // ε² = 10^(ripple/10) − 1
};

// Tchebyscheff (type I), order n (1..40), passband ripple rippleDb > 0: the Butterworth poles
// with real parts scaled by sinh(asinh(1/ε)/n) and imaginary parts by cosh(asinh(1/ε)/n).
// The gain Π|p| gives 0 dB at zero frequency for odd n and −ripple for even n once the
// caller divides by 10^(ripple/20).
TchebyscheffPrototype tchebyscheffPrototype(int n, double rippleDb);

struct InverseTchebyscheffPrototype {
    PoleZeroSet pz;           // passband edge (loss = passbandDb) at 1 rad/s; unity DC gain
    double stopbandEdge = 0;  // L: the stopband edge (loss = stopbandDb), rad/s, > 1
    double deltaSquared = 0;  // δ² = 1/(10^(stopbandDb/10) − 1)
};

// Inverse Tchebyscheff (type II), order n (1..40), stopbandDb > passbandDb > 0. Poles are
// L/p for the Tchebyscheff poles p of ripple parameter δ; zeros (0, L/cos((2i − 1)π/(2n)))
// for i = 1..n, the middle index skipped for odd n, so the list runs +, …, − with zero i
// and zero n + 1 − i conjugate (n even: n zeros; n odd: n − 1).
InverseTchebyscheffPrototype inverseTchebyscheffPrototype(int n, double passbandDb,
                                                          double stopbandDb);

// cosh(arccosh(ratio)/n) for ratio >= 1, by the logarithm form
// (e^(ln(r + √(r²−1))/n) + e^(−ln(r + √(r²−1))/n))/2: the frequency at which a Tchebyscheff
// polynomial of order n reaches the value `ratio`.
double tchebyscheffStretch(double ratio, int n);

// Coefficients of the Tchebyscheff polynomial Tn (index = power of x), by the recurrence
// T0 = 1, T1 = x, Tk+1 = 2x·Tk − Tk−1. T3 = {0, −3, 0, 4}.
std::vector<double> tchebyscheffPolynomial(int n);

// 10^(dB/10) − 1: the squared ripple factor that belongs to an attenuation in dB.
double rippleFactorSquared(double attenuationDb);

}  // namespace quarnel::core::design
