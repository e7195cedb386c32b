// Designs for the active synthesis tests (a design file's content at a 1 kHz scale) and the
// response a stage polynomial asks for.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

#include "core/synthesis/active/stage_framework.h"
#include "core/workfiles/design_file.h"

namespace quarnel::test {

constexpr double denorm1k = 6283.185308;  // 2π·1 kHz

// A design at 1 kHz with the given roots in the normalised plane; a band ratio of 0 for
// lowpass and highpass designs (the response grid then spans 0..2 in normalised frequency).
inline core::design::Design design(core::Band band, int family,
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

// The stage polynomial times g at s = jω (normalised ω).
inline std::complex<double> stageResponse(const core::synthesis::active::StagePolynomial& p,
                                          double g, double w) {
    const std::complex<double> s(0, w);
    return g * (p.N2 * s * s + p.n1 * s + p.N0) / (p.D2 * s * s + p.D1 * s + p.D0);
}

}  // namespace quarnel::test
