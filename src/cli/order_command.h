#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli order --band lowpass|bandpass|bandstop|highpass --amax DB --amin DB
// --edges F1,F2[,F3,F4] [--fs HZ]": the order window's result lines (digital when --fs is
// given). Validation messages go to the error stream with exit status 2.
int runOrderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
