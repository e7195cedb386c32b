// Cleaning and ordering of poles and zeros so that consecutive entries form second-order
// sections: the synthesis windows and the digital sections take poles two at a time from the
// start of the list and zeros by the matching below.
#pragma once

#include "core/design/pole_zero_set.h"

namespace quarnel::core::design {

// Quality factor of a pole, Q = |p|/(2|σ|); a real pole has Q = 0.5.
double poleQuality(Complex pole);

// Orders a pole-zero set in place of five steps:
//  1. poles by ascending Q (exchange sort, so real poles come first);
//  2. a pole's imaginary part below 1e-6·|σ| becomes 0;
//  3. for n >= 3, each complex pole is followed by the pole nearest its conjugate;
//  4. a zero's real (imaginary) part below 1e-6 times its other part becomes 0;
//  5. zeros are matched to poles from the end of the lists: for each pole from the last down,
//     the zero with the nearest imaginary part is moved to the next free place from the end,
//     so the highest-Q poles receive zeros first; with an odd count the last zero stays put.
// The gain is unchanged.
PoleZeroSet orderPolesAndZeros(PoleZeroSet pz);

}  // namespace quarnel::core::design
