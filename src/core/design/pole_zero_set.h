// The factored transfer function that every approximation stage takes and returns:
//
//     H(s) = gain · Π(s − zeros[i]) / Π(s − poles[i])
//
// in a normalised frequency variable (the stage's header says which edge maps to 1 rad/s).
#pragma once

#include <complex>
#include <vector>

#include "core/common/pi.h"

namespace quarnel::core::design {

using Complex = std::complex<double>;

struct PoleZeroSet {
    std::vector<Complex> zeros;  // finite transmission zeros; zeros at the origin are 0 entries
    std::vector<Complex> poles;  // every pole in the open left half-plane
    double gain = 1;             // the constant f of H(s)
};

}  // namespace quarnel::core::design
