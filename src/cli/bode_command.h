#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli bode (FILE.TFL | --num A0,A1,... --den B0,B1,...) [--fs HZ] --from F --to F
// [--step F] [--radians] [--cascade FILE2.TFL] [--plot KIND=FILE]": the Bode window's table
// (digital for typed coefficients when --fs is given). Validation messages go to the error
// stream with exit status 2.
int runBodeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
