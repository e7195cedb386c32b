/*
 * Formats a signed 32-bit word as upper-case hex by passing its unchanged bits to snprintf as
 * unsigned.
 */
#include "core/common/text_columns.h"

#include <cstdio>

namespace quarnel::core {

std::string hexWord(std::int32_t word) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%X",
                  static_cast<unsigned>(static_cast<std::uint32_t>(word)));
    return buffer;
}

}  // namespace quarnel::core
