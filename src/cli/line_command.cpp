/*
 * Runs the transmission-line impedance forms through the shared family command, under the name
 * "line".
 */
#include "cli/calculator_command.h"
#include "core/tools/rf/line_impedance.h"

namespace quarnel::cli {

int runLineCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runFamilyCommand(core::tools::rf::lineForms(), "line", args, out, err);
}

}  // namespace quarnel::cli
