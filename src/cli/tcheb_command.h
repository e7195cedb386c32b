#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli tcheb first|second|third|fourth ORDER [--roots]": the Tchebyscheff polynomial
// of that kind and order as the generator writes it, and with --roots its roots, one per line
// (real and imaginary part). Returns the exit status.
int runTchebCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
