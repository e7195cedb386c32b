/*
 * Splits text at LF into lines, dropping one trailing CR from each, and joins lines with an LF
 * after each line, so CR LF endings come back as LF.
 */
#include "core/common/text_lines.h"

namespace quarnel::core {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // next is taken before end is clamped, so a text without a final LF still ends the loop at
        // its size.
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Only one CR is dropped: "a\r\r\n" gives the line "a\r".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = next;
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace quarnel::core
