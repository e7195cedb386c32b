// Designs at another scale for the tests of the active stage designers.
#pragma once

#include <complex>
#include <vector>

#include "active_test_designs.h"

namespace quarnel::test {

// A design as the approximation hands it on: band edge denorm/2π Hz (1 kHz by default), upper
// edge bandRatio times that for two-edge bands.
inline core::design::Design activeTestDesign(core::Band band, int family,
                                             std::vector<std::complex<double>> zeros,
                                             std::vector<std::complex<double>> poles,
                                             double gain = 1, double bandRatio = 0,
                                             double denorm = denorm1k) {
    core::design::Design d =
        design(band, family, std::move(zeros), std::move(poles), gain, bandRatio);
    if (denorm != denorm1k) {
        d.denorm = denorm;
        d.fl = denorm / 6.283185308;
        d.fh = bandRatio * d.fl;
    }
    return d;
}

}  // namespace quarnel::test
