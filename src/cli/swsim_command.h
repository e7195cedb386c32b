#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli swsim FILE.SW [--points N] [--plot logmag=FILE|linmag=FILE]": simulates a
// switched-capacitor netlist and prints its response. Returns the exit status (0 success,
// 1 failure).
int runSwsimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
