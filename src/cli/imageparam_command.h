#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli imageparam --band lowpass|bandpass|bandstop|highpass --arm shunt|series
// --ksections N --msections M --f1 HZ [--f2 HZ] --r OHMS [--notch HZ]... [--save NAME]
// [--workdir DIR]": the "Image Parameter" window's "&Calculate" (and "&Save"): prints the
// schematic, writes DEFAULT.NET (and NAME.CIR). Exit status 0, 1 failure, 2 the window's
// messages.
int runImageParamCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

}  // namespace quarnel::cli
