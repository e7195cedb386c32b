// Shared helpers of the design tests: evaluating a factored transfer function on the jω axis.
#pragma once

#include <cmath>

#include "core/design/pole_zero_set.h"

namespace quarnel::core::design::testing {

// |H(jω)| of gain·Π(s − z)/Π(s − p).
inline double magnitudeAt(const PoleZeroSet& pz, double omega) {
    const Complex s(0.0, omega);
    Complex h = pz.gain;
    for (const auto& z : pz.zeros)
        h *= s - z;
    for (const auto& p : pz.poles)
        h /= s - p;
    return std::abs(h);
}

// Loss in dB, −20·log10|H(jω)|.
inline double lossDbAt(const PoleZeroSet& pz, double omega) {
    return -20.0 * std::log10(magnitudeAt(pz, omega));
}

// Every complex pole is followed by its conjugate (within `tolerance`), real poles first.
inline bool conjugatesAdjacent(const std::vector<Complex>& values, double tolerance) {
    std::size_t i = 0;
    while (i < values.size() && values[i].imag() == 0)
        ++i;
    for (; i < values.size(); i += 2) {
        if (i + 1 >= values.size()) return false;
        if (std::abs(values[i + 1] - std::conj(values[i])) > tolerance * std::abs(values[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace quarnel::core::design::testing
