// Checks that computed values are finite numbers before they are shown or written: a
// computation that overflows (or divides zero by zero) ends with a message, never with "Inf"
// or "NaN" in a window or a file.
#pragma once

#include <cmath>
#include <vector>

namespace quarnel::core {

// True when every value is a finite number (an empty list is).
inline bool allFinite(const std::vector<double>& values) {
    for (const double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace quarnel::core
