// Small helpers the simulation files share.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <string>

namespace quarnel::core::simulation {

// 20·log10|value|; a zero value gives −6000 dB rather than minus infinity.
inline double decibels(std::complex<double> value) {
    return 20 * std::log10(std::max(std::abs(value), 1e-300));
}

// SPICE cards and the command line's words are read without regard to case.
inline std::string upperCase(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace quarnel::core::simulation
