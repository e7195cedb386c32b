/*
 * Binds the resistor pad and L-section match forms to the "pad" and "lcmatch" commands;
 * runCalculator parses the arguments, computes and prints the results.
 */
#include "cli/calculator_command.h"
#include "core/tools/rf/lc_match.h"
#include "core/tools/rf/resistor_pad.h"

namespace quarnel::cli {

int runPadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runCalculator(core::tools::rf::padForm(), args, "pad", out, err);
}

int runLcMatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runCalculator(core::tools::rf::lcMatchForm(), args, "lcmatch", out, err);
}

}  // namespace quarnel::cli
