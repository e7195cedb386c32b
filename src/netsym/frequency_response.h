// Frequency response of N(s)/D(s) on the imaginary axis, s = j*2*pi*f.
#pragma once

#include <functional>
#include <span>

#include "netsym/network.h"

namespace quarnel::netsym {

struct ComplexValue {
    double re = 0.0;
    double im = 0.0;
};

// P(j*omega) for coefficients c[0..M] (c[i] multiplies s^i). For |omega| <= 1 by Horner's
// rule from the highest power; above, in powers of 1/(j*omega) from c[0], which is
// P(j*omega) * (j*omega)^(-M): evaluate numerator and denominator with the same M so that the
// common scale cancels in their ratio.
ComplexValue evaluatePolynomial(std::span<const double> coefficients, double omega);

// n / d by Smith's method (dividing by the larger of |Re d| and |Im d| first). d = 0 gives
// 1E+80 when n is non-zero and 0 when n is zero.
ComplexValue divide(ComplexValue n, ComplexValue d);

// |h| without overflow: the larger part times sqrt(1 + (smaller/larger)^2).
double magnitude(ComplexValue h);

// 20*log10|h| in dB; |h| = 0 gives -1E-300.
double gainDb(ComplexValue h);

// Phase of h in degrees within (-360, 0]. A negligible real part (|Im| + |Re| == |Im|)
// gives -270 for Im >= 0 and -90 for Im < 0.
double phaseDegrees(ComplexValue h);

struct ResponsePoint {
    double frequency = 0.0;  // Hz
    double gainDb = 0.0;
    double phaseDegrees = 0.0;
};

// Response at f Hz of a[0..order] / b[0..order].
ResponsePoint responseAt(std::span<const double> numerator, std::span<const double> denominator,
                         double frequency);

// Calls `visit` for f = fstart and then f = f*fmul + fadd while f <= fend. The sweep stops as
// soon as a step would not raise f (fadd = 0 with fmul = 1, f = 0 with fadd = 0, negative f
// growing more negative, or a step lost in rounding), so it always ends.
void forEachSweepFrequency(const Sweep& sweep, const std::function<void(double)>& visit);

}  // namespace quarnel::netsym
