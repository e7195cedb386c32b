#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli sine FREQ [--workdir DIR]": the window "DSP Sine Wave Synthesis" followed by
// "&Continue" on the main window it loads. Returns the exit status (0 success, 1 failure,
// 2 validation messages).
int runSineCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
