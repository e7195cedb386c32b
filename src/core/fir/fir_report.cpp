/*
 * Turns one tap into the report's fixed-point column word.
 */
#include "core/fir/fir_report.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/common/text_columns.h"

namespace quarnel::core::fir {

std::string tapHexWord(double value, double scale) {
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    const double word = std::nearbyint(value * 256.0 * 256.0 * scale);
    if (std::isnan(word)) return hexWord(0);
    // A NaN cannot be clamped, so it shows as 0; other words are clamped before the cast so it
    // stays defined.
    return hexWord(static_cast<std::int32_t>(std::clamp(word, lowest, highest)));
}

}  // namespace quarnel::core::fir
