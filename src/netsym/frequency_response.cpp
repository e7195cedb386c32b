/*
 * Evaluates a ratio of polynomials on the imaginary axis. responseAt evaluates the numerator and
 * denominator with evaluatePolynomial, divides them, and turns the quotient into gain and phase.
 * forEachSweepFrequency supplies the frequencies. Each step avoids overflow or division by zero by
 * its own scaling, and falls back to fixed values in degenerate cases.
 */
#include "netsym/frequency_response.h"

#include <cmath>

namespace quarnel::netsym {

ComplexValue evaluatePolynomial(std::span<const double> c, double omega) {
    ComplexValue p;
    if (std::fabs(omega) <= 1.0) {
        // p = p * (j*omega) + c[k]
        for (std::size_t k = c.size(); k-- > 0;) {
            // (re + j im) times j*omega is -im*omega + j re*omega. The new real part waits in `re`
            // because p.im is overwritten first.
            const double re = -p.im * omega + c[k];
            p.im = p.re * omega;
            p.re = re;
        }
    } else {
        // p = p * (1/(j*omega)) + c[k], with 1/(j*omega) = -j/omega
        const double w = 1.0 / omega;
        // This yields c[M] + c[M-1]/(j*omega) + ... + c[0]/(j*omega)^M. For c = {1, 1} and omega =
        // 2, the result is 1 - 0.5j, which equals (1 + 2j)/(2j).
        for (std::size_t k = 0; k < c.size(); ++k) {
            const double re = p.im * w + c[k];
            p.im = -p.re * w;
            p.re = re;
        }
    }
    return p;
}

ComplexValue divide(ComplexValue n, ComplexValue d) {
    if (d.re == 0.0 && d.im == 0.0) {
        if (n.re == 0.0 && n.im == 0.0) return {0.0, 0.0};
        return {1e80, 0.0};
    }
    if (std::fabs(d.re) >= std::fabs(d.im)) {
        // With |r| <= 1, den equals (re^2 + im^2)/re, and neither part is squared, so large values
        // do not overflow.
        const double r = d.im / d.re;
        const double den = d.re + d.im * r;
        return {(n.re + n.im * r) / den, (n.im - n.re * r) / den};
    }
    const double r = d.re / d.im;
    const double den = d.im + d.re * r;
    return {(n.re * r + n.im) / den, (n.im * r - n.re) / den};
}

double magnitude(ComplexValue h) {
    const double a = std::fabs(h.re);
    const double b = std::fabs(h.im);
    if (b == 0.0) return a;
    if (a == 0.0) return b;
    const double larger = a > b ? a : b;
    const double smaller = a > b ? b : a;
    const double q = smaller / larger;
    return larger * std::sqrt(1.0 + q * q);
}

double gainDb(ComplexValue h) {
    const double m = magnitude(h);
    return m == 0.0 ? -1e-300 : 20.0 * std::log10(m);
}

double phaseDegrees(ComplexValue h) {
    // The test holds when Re is zero, or too small to change |Im| in rounding; there, atan(Im/Re)
    // would divide by zero or lose precision.
    if (std::fabs(h.im) + std::fabs(h.re) == std::fabs(h.im)) return h.im >= 0.0 ? -270.0 : -90.0;
    // The factor is 180/pi, and atan gives (-90, 90). Adding 180 for Re < 0 and then subtracting
    // 360 from positive values lands in (-360, 0]. For h = -1: 0 becomes 180, then -180. For h = 1
    // the result stays 0.
    double d = std::atan(h.im / h.re) * 57.29577951308232;
    if (h.re < 0.0) d += 180.0;
    if (d > 0.0) d -= 360.0;
    return d;
}

ResponsePoint responseAt(std::span<const double> numerator, std::span<const double> denominator,
                         double frequency) {
    const double omega = 2.0 * 3.141592653589793 * frequency;
    const ComplexValue h =
        divide(evaluatePolynomial(numerator, omega), evaluatePolynomial(denominator, omega));
    return {frequency, gainDb(h), phaseDegrees(h)};
}

void forEachSweepFrequency(const Sweep& sweep, const std::function<void(double)>& visit) {
    for (double f = sweep.fstart; f <= sweep.fend;) {
        visit(f);
        const double next = f * sweep.fmul + sweep.fadd;
        // Stopping when f does not grow keeps a stalled or shrinking step from looping forever.
        if (!(next > f)) break;
        f = next;
    }
}

}  // namespace quarnel::netsym
