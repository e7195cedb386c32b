/*
 * Runs the "coil" calculator command over the coil inductance forms through the shared family
 * command runner.
 */
#include "cli/calculator_command.h"
#include "core/tools/rf/coil_inductance.h"

namespace quarnel::cli {

int runCoilCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return runFamilyCommand(core::tools::rf::coilForms(), "coil", args, out, err);
}

}  // namespace quarnel::cli
