// quarnel-cli: runs the workbench's design paths headless, from working files.
#include <iostream>
#include <string>
#include <vector>

#include "cli/design_command.h"
#include "cli/stdvalues_command.h"
#include "cli/symbolic_command.h"
#include "cli/verify_command.h"

namespace {

constexpr const char* usage =
    "Usage: quarnel-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  design PARFILE [--workdir DIR] [--save NAME] [--gain STAGE=G ...]\n"
    "         [--quant BITS] [--plot KIND=FILE ...] [--transform SECTION=K ...]\n"
    "         [--verify [verify options]]\n"
    "      Opens the parameter file as the main window would and presses \"&Continue\":\n"
    "      validation messages go to standard error (exit status 2); otherwise the\n"
    "      specification files are written to the working folder and every design\n"
    "      step runs, each window's text printed under a line \"== <caption> ==\".\n"
    "  symbolic FILE.cir [--workdir DIR] [--timeout SECONDS]\n"
    "      Converts the circuit file to netsym cards (\"symin\"), runs netsym into\n"
    "      \"symout\" and prints what the Symbolic Analysis window shows.\n"
    "  verify FILE.CIR --target TFILE|FILE.TFL [--opamp ideal|gbw=HZ[,rout=OHMS]]\n"
    "         [--std E96|E24|E12] [--montecarlo N] [--tol R=1%,C=5%,L=5%,GBW=20%]\n"
    "         [--seed S] [--as DB] [--margin DB] [--table FILE]\n"
    "      Simulates the circuit file with the ngspice library as built (op-amp model,\n"
    "      standard values) and prints its worst deviation from the target, the mask\n"
    "      check and, with --montecarlo or --tol, the yield over tolerance runs.\n"
    "      \"design ... --verify\" (with the same options) does so at the end of a design.\n"
    "  stdvalues FILE.cir --resistors 1|5|10 [--capacitors] [--inductors] --out FILE\n"
    "      Rewrites a circuit file with standard component values (E96, E24 or E12\n"
    "      resistors; E24 capacitors and inductors).\n"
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
    if (command == "verify") return quarnel::cli::runVerifyCommand(args, std::cout, std::cerr);
    if (command == "symbolic") return quarnel::cli::runSymbolicCommand(args, std::cout, std::cerr);
    std::cerr << "quarnel-cli: unknown command " << command << "\n" << usage;
    return 1;
}
