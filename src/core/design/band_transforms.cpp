#include "core/design/band_transforms.h"

#include <cmath>
#include <tuple>
#include <utility>

#include "core/common/pi.h"
#include "core/design/classical_prototypes.h"

namespace quarnel::core::design {
namespace {

// s → scale/s with the zeros at infinity brought to the origin; gain 1.
PoleZeroSet invert(const PoleZeroSet& prototype, double scale) {
    PoleZeroSet result;
    for (const auto& p : prototype.poles)
        result.poles.push_back(scale / p);
    for (const auto& z : prototype.zeros) {
        if (z != Complex(0, 0)) result.zeros.push_back(scale / z);
    }
    const std::size_t n = prototype.poles.size();
    const std::size_t atInfinity = n > prototype.zeros.size() ? n - prototype.zeros.size() : 0;
    result.zeros.resize(result.zeros.size() + atInfinity, Complex(0, 0));
    result.gain = 1;
    return result;
}

// The two roots of s² − bandwidth·p·s + centreSquared = 0, the one with +√D first.
// √D takes the angle arctan(Im/Re) (+ π when Re < 0), halved.
std::pair<Complex, Complex> bandpassRoots(Complex p, double bandwidth, double centreSquared) {
    const double b2 = bandwidth * bandwidth;
    const double re = b2 * (p.real() * p.real() - p.imag() * p.imag()) - 4.0 * centreSquared;
    const double im = 2.0 * b2 * p.real() * p.imag();
    // The full double π: √D of a high-Q pole points almost along the imaginary axis, and
    // its small real part is the pole's damping; π to ten digits would turn the angle by
    // 2e-10 rad and move the real part of poles with Q in the hundred thousands by percents.
    double angle = 0;
    if (re != 0) {
        angle = std::atan(im / re);
    } else if (im != 0) {
        angle = im > 0 ? pi / 2.0 : -pi / 2.0;
    }
    if (re < 0) angle += pi;
    angle /= 2.0;
    const Complex root = std::polar(std::sqrt(std::hypot(re, im)), angle);
    const Complex bp = bandwidth * p;
    return {(bp + root) / 2.0, (bp - root) / 2.0};
}

}  // namespace

PoleZeroSet lowpassToHighpass(const PoleZeroSet& prototype) {
    return invert(prototype, 1.0);
}

PoleZeroSet lowpassToBandpass(const PoleZeroSet& prototype, double ratio) {
    const double bandwidth = ratio - 1.0;
    const std::size_t n = prototype.poles.size();
    const std::size_t nz = prototype.zeros.size();
    PoleZeroSet result;
    result.poles.resize(2 * n);
    result.zeros.assign(n + nz, Complex(0, 0));
    for (std::size_t i = 0; i < n; ++i) {
        std::tie(result.poles[i], result.poles[n + i]) =
            bandpassRoots(prototype.poles[i], bandwidth, ratio);
    }
    for (std::size_t i = 0; i < nz; ++i) {
        std::tie(result.zeros[i], result.zeros[nz + i]) =
            bandpassRoots(prototype.zeros[i], bandwidth, ratio);
    }
    result.gain = prototype.gain * std::pow(bandwidth, static_cast<double>(n) - nz);
    return result;
}

PoleZeroSet lowpassToBandstop(const PoleZeroSet& prototype, double ratio, double scale) {
    return lowpassToBandpass(invert(prototype, scale), ratio);
}

double bandstopScale(Family family, int n, double apDb, double asDb, double prototypeStopbandEdge) {
    switch (family) {
        case Family::Butterworth:
            return std::pow(rippleFactorSquared(asDb), 1.0 / (2.0 * n));
        case Family::Tchebyscheff:
            return tchebyscheffStretch(
                std::sqrt(rippleFactorSquared(asDb) / rippleFactorSquared(apDb)), n);
        case Family::InverseTchebyscheff:
        case Family::Elliptic:
            return prototypeStopbandEdge;
    }
    return prototypeStopbandEdge;
}

}  // namespace quarnel::core::design
