#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli phasesplit --f1 HZ --f2 HZ (--poles N | --error DEG | --rejection DB)
// [--workdir DIR]": the "90 Degree Phase Splitter" window's "&Calculate": prints the table of
// values and both networks' transfer functions, writes "default1.net" and "default2.net".
// Exit status 0, 1 failure, 2 the window's messages.
int runPhaseSplitCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

}  // namespace quarnel::cli
