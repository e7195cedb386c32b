#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli phasesplit --f1 HZ --f2 HZ (--poles N | --error DEG | --rejection DB)
// [--workdir DIR] [--plot phases=FILE|difference=FILE ...]": the "90 Degree Phase Splitter"
// window's "&Calculate": prints the table of values and both networks' transfer functions,
// writes "default1.net" and "default2.net", and draws the requested graphs (PNG, SVG or BMP
// by the file's extension).
// Exit status 0, 1 failure, 2 the window's messages.
int runPhaseSplitCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

}  // namespace quarnel::cli
