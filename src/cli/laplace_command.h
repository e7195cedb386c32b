#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli laplace (FILE.TFL | --num A0,... --den B0,...) [--expansion-only] [--step]
// [--time T] [--plot FILE]": the inverse Laplace window's report (expansion, time function and
// the 101-sample table). Order messages go to the error stream with exit status 2.
int runLaplaceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
