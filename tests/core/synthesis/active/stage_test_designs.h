// Designs and stage responses shared by the tests of the active stage designers.
#pragma once

#include <complex>
#include <vector>

#include "core/common/codes.h"
#include "core/design/design.h"
#include "core/synthesis/active/stage_framework.h"

namespace quarnel::test {

inline constexpr double denorm1k = 6283.185308;  // 2π·1 kHz

// A design as the approximation hands it on: band edge denorm/2π Hz (1 kHz by default), upper
// edge bandRatio times that for two-edge bands.
inline core::design::Design activeTestDesign(core::Band band, int family,
                                             std::vector<std::complex<double>> zeros,
                                             std::vector<std::complex<double>> poles,
                                             double gain = 1, double bandRatio = 0,
                                             double denorm = denorm1k) {
    core::design::Design d;
    d.band = band;
    d.familyCode = family;
    d.zeros = std::move(zeros);
    d.poles = std::move(poles);
    d.denorm = denorm;
    d.fl = denorm / 6.283185308;
    d.fh = bandRatio * d.fl;
    d.bandRatio = bandRatio;
    d.gain = gain;
    return d;
}

// The stage polynomial times g at s = jω (normalised ω).
inline std::complex<double> stageResponse(const core::synthesis::active::StagePolynomial& p,
                                          double g, double w) {
    const std::complex<double> s(0, w);
    return g * (p.N2 * s * s + p.n1 * s + p.N0) / (p.D2 * s * s + p.D1 * s + p.D0);
}

}  // namespace quarnel::test
