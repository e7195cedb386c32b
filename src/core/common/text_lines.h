// Texts as lines: the one place that splits a text into lines and joins lines into a text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel::core {

// The lines of `text` without their terminators (LF or CR LF), as a line-by-line reader sees
// them. A final line break does not start another (empty) line; an empty text has no lines.
std::vector<std::string> splitLines(std::string_view text);

// Every line followed by "\n" (the text a file of these lines holds).
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace quarnel::core
