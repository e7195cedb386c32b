#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli pll PLL.PAR [--filter N] [--set FIELD=VALUE]... [--response GROUP]
// [--low F] [--high F] [--time T] [--tolerance P] [--impulse] [--plot KIND=FILE]...":
// loads a PLL parameter file, applies the overrides (fn, damping and bandwidth run their
// component synthesis as leaving the field does) and prints the PLL window's figures; with
// --response, the plot menu's equations and coefficients of that group, its 101-point
// frequency table, its step (or impulse) response report and the settling lines.
int runPllCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
