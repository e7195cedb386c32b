/*
 * Reads command-line numbers, each with an optional engineering multiplier, either singly or as a
 * comma-separated list.
 */
#include "cli/number_list.h"

#include "core/common/engineering_number.h"

namespace quarnel::cli {

std::optional<double> parseNumber(const std::string& text) {
    double value = 0;
    if (!core::readEngineeringNumber(text, value)) return std::nullopt;
    return value;
}

// Splits the text at each comma. The last item has length npos - start, so substr takes the rest
// of the text: "1,2k" yields "1", then "2k".
std::optional<std::vector<double>> parseNumberList(const std::string& text) {
    std::vector<double> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // An empty item, such as the middle of "1,,2" or the end of "1,", goes to parseNumber like
        // any other; the whole list fails if that item does.
        const auto item = parseNumber(text.substr(start, comma - start));
        if (!item) return std::nullopt;
        values.push_back(*item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return values;
}

}  // namespace quarnel::cli
