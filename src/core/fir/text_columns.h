// Fixed-point words of coefficient listings in hexadecimal, and the column helper for them.
#pragma once

#include <cstdint>
#include <string>

#include "core/common/text_columns.h"

namespace quarnel::core::fir {

using core::padToColumn;

// A 32-bit signed word in upper-case hexadecimal without leading zeros; negative words as
// the eight digits of their two's complement ("FFFFFFFF" for -1).
std::string hexWord(std::int32_t word);

}  // namespace quarnel::core::fir
