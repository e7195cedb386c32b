// quarnel-cli: runs the workbench's design paths headless, from working files.
#include <iostream>
#include <string>
#include <vector>

#include "cli/design_command.h"
#include "cli/stdvalues_command.h"
#include "cli/swsim_command.h"
#include "cli/symbolic_command.h"

namespace {

constexpr const char* usage =
    "Usage: quarnel-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  design PARFILE [--workdir DIR] [--save NAME] [--gain STAGE=G ...]\n"
    "         [--quant BITS] [--plot KIND=FILE ...] [--transform SECTION=K ...]\n"
    "         [--realised]\n"
    "      Opens the parameter file as the main window would and presses \"&Continue\":\n"
    "      validation messages go to standard error (exit status 2); otherwise the\n"
    "      specification files are written to the working folder and every design\n"
    "      step runs, each window's text printed under a line \"== <caption> ==\".\n"
    "      --realised overlays the simulated switched-capacitor circuit on the\n"
    "      magnitude plots.\n"
    "  symbolic FILE.cir [--workdir DIR] [--timeout SECONDS]\n"
    "      Converts the circuit file to netsym cards (\"symin\"), runs netsym into\n"
    "      \"symout\" and prints what the Symbolic Analysis window shows.\n"
    "  stdvalues FILE.cir --resistors 1|5|10 [--capacitors] [--inductors] --out FILE\n"
    "      Rewrites a circuit file with standard component values (E96, E24 or E12\n"
    "      resistors; E24 capacitors and inductors).\n"
    "  swsim FILE.SW [--points N] [--plot logmag=FILE|linmag=FILE]\n"
    "      Simulates a switched-capacitor netlist (sinusoidal steady state) and prints\n"
    "      one line per frequency of its INFREQ range (or N points over it): frequency\n"
    "      in Hz, VM, VDB, VP (degrees).\n"
    "  --help\n"
    "      Shows this text.\n"
    "\n"
    "The working folder is DIR, else $QUARNEL_HOME, else ~/.local/share/Quarnel;\n"
    "user files live in its \"files\" folder.\n"
    "Exit status: 0 success, 1 failure, 2 validation messages.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << usage;
        return 1;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << usage;
        return 0;
    }
    if (command == "design") return quarnel::cli::runDesignCommand(args, std::cout, std::cerr);
    if (command == "stdvalues")
        return quarnel::cli::runStdValuesCommand(args, std::cout, std::cerr);
    if (command == "symbolic") return quarnel::cli::runSymbolicCommand(args, std::cout, std::cerr);
    if (command == "swsim") return quarnel::cli::runSwsimCommand(args, std::cout, std::cerr);
    std::cerr << "quarnel-cli: unknown command " << command << "\n" << usage;
    return 1;
}
