#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli design": returns the exit status (0 success, 1 failure, 2 validation).
int runDesignCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// "quarnel-cli synthesize": the active synthesis window of a topology started on the design
// the working folder holds (TFILE), then the results window; 0 success, 1 failure.
int runSynthesizeCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

}  // namespace quarnel::cli
