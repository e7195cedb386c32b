#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli stdvalues FILE.cir --resistors 1|5|10 [--capacitors] [--inductors] --out FILE":
// rewrites a circuit file with standard component values. Returns the exit status.
int runStdValuesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
