// Small helpers the simulation files share.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <string_view>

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

// The text without leading and trailing white space.
inline std::string trimmed(std::string_view text) {
    std::size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])))
        --b;
    return std::string(text.substr(a, b - a));
}

// A value for the simulator's own input (cards and commands it parses, never shown): 17
// significant digits, so the simulator computes with exactly the value held here.
inline std::string simulatorNumber(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

}  // namespace quarnel::core::simulation
