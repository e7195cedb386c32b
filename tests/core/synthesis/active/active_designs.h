// Small analog designs for the active synthesis tests, at 1 kHz.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "core/common/codes.h"
#include "core/design/design.h"

namespace quarnel::test {

inline constexpr double denorm1k = 6283.185308;  // 2π·1 kHz

// A design of the given band and family code with its zeros and poles (normalised), the
// gain constant and, for two-edge bands, the band ratio fh/fl.
inline core::design::Design activeDesign(core::Band band, int family,
                                         std::vector<std::complex<double>> zeros,
                                         std::vector<std::complex<double>> poles, double gain = 1,
                                         double bandRatio = 0) {
    core::design::Design d;
    d.band = band;
    d.familyCode = family;
    d.zeros = std::move(zeros);
    d.poles = std::move(poles);
    d.denorm = denorm1k;
    d.fl = 1000;
    d.fh = bandRatio * 1000;
    d.bandRatio = bandRatio;
    d.gain = gain;
    return d;
}

// Butterworth order 5, poles in ascending Q with the real pole first.
inline std::vector<std::complex<double>> butterworth5Poles() {
    const double a = std::numbers::pi / 5;
    return {{-1, 0},
            {-std::cos(a), std::sin(a)},
            {-std::cos(a), -std::sin(a)},
            {-std::cos(2 * a), std::sin(2 * a)},
            {-std::cos(2 * a), -std::sin(2 * a)}};
}

}  // namespace quarnel::test
