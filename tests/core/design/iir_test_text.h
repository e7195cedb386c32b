// Shared helper of the IIR and results tests: a text split into its lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace quarnel::core::design::testing {

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace quarnel::core::design::testing
