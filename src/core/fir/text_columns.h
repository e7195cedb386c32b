// Small helpers for the fixed-column text of reports and coefficient files.
#pragma once

#include <cstdint>
#include <string>

namespace quarnel::core::fir {

// Appends blanks until the text is `column` characters long; a longer text is left as it is
// (the next field then follows directly).
inline std::string padToColumn(std::string text, std::size_t column) {
    if (text.size() < column) text.append(column - text.size(), ' ');
    return text;
}

// A 32-bit signed word in upper-case hexadecimal without leading zeros; negative words as
// the eight digits of their two's complement ("FFFFFFFF" for -1).
std::string hexWord(std::int32_t word);

}  // namespace quarnel::core::fir
