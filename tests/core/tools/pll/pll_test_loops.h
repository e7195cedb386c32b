// The loops the PLL tests share.
#pragma once

#include "core/tools/pll/pll_loop.h"

namespace quarnel::core::tools::pll {

// A 1 kHz, ζ = 0.707 integrator loop (Active Filter 1): K = 1e6, N = 100, C1 = 10 nF,
// R1 = 25330 Ω, R2 = 22505 Ω; the other components sized for the third-order filters.
inline PllParameters activeLoop() {
    PllParameters p;
    p.filter = LoopFilter::Active1;
    p.vref = 100000;
    p.r = 1;
    p.kd = 1;
    p.kvco = 1e6;
    p.n = 100;
    p.c1 = 1e-8;
    p.r1 = 25330;
    p.r2 = 22505;
    p.r3 = 10000;
    p.r4 = 1000;
    p.c2 = 1e-8;
    p.c3 = 1e-9;
    return p;
}

inline PllParameters withFilter(LoopFilter f) {
    PllParameters p = activeLoop();
    p.filter = f;
    return p;
}

}  // namespace quarnel::core::tools::pll
