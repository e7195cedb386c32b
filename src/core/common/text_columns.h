// Fixed column layouts of reports and files: the one helper that places fields at columns,
// and the hexadecimal form of fixed-point coefficient words.
#pragma once

#include <cstdint>
#include <string>

namespace quarnel::core {

// Appends blanks until the text is `column` characters long; a longer text is left as it is,
// so the next field follows directly.
inline std::string padToColumn(std::string text, std::size_t column) {
    if (text.size() < column) text.append(column - text.size(), ' ');
    return text;
}

// Places `field` so that it starts at 1-based print column `column` of `line`.
inline std::string atColumn(std::string line, std::size_t column, const std::string& field) {
    return padToColumn(std::move(line), column > 0 ? column - 1 : 0) + field;
}

// A 32-bit signed word in upper-case hexadecimal without leading zeros; negative words as
// the eight digits of their two's complement ("FFFFFFFF" for -1).
std::string hexWord(std::int32_t word);

}  // namespace quarnel::core
