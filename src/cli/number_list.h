// Numbers on the command line: one value, or a comma-separated list such as "1,0,2.5E-3",
// each a number with an optional engineering multiplier ("4.7k").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quarnel::cli {

// The whole text as one number with an optional multiplier; nullopt for anything else ("",
// "1x", "nan").
std::optional<double> parseNumber(const std::string& text);

// Comma-separated numbers, each as parseNumber; nullopt when any item fails or the list is
// empty.
std::optional<std::vector<double>> parseNumberList(const std::string& text);

}  // namespace quarnel::cli
