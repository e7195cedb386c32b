// The factored transfer function that every approximation stage takes and returns:
//
//     H(s) = gain · Π(s − zeros[i]) / Π(s − poles[i])
//
// in a normalised frequency variable (the stage's header says which edge maps to 1 rad/s).
#pragma once

#include <complex>
#include <vector>

namespace quarnel::core::design {

using Complex = std::complex<double>;

struct PoleZeroSet {
    std::vector<Complex> zeros;  // finite transmission zeros; zeros at the origin are 0 entries
    std::vector<Complex> poles;  // every pole in the open left half-plane
    double gain = 1;             // the constant f of H(s)
};

// π to ten significant digits, the value the whole approximation computes with. Its offset
// from the true π (about 4e-10) leaves, for example, the real pole of an odd-order
// Tchebyscheff prototype with an imaginary part near 1e-16, which pole cleaning removes.
inline constexpr double piTen = 3.141592654;

}  // namespace quarnel::core::design
