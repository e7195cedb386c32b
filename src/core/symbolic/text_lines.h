// Splitting a whole text file into lines the way a line-by-line reader sees them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel::core::symbolic {

// The lines of `text` without their terminators (LF or CR LF). A final line break does not
// start another (empty) line; an empty text has no lines.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace quarnel::core::symbolic
