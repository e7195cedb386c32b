#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarnel::cli {

// "quarnel-cli design": returns the exit status (0 success, 1 failure, 2 validation).
int runDesignCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quarnel::cli
