// quarnel-cli: runs the workbench's design paths headless, from working files.
#include <iostream>
#include <string>
#include <vector>

#include "cli/bode_command.h"
#include "cli/design_command.h"
#include "cli/laplace_command.h"
#include "cli/order_command.h"
#include "cli/pll_command.h"
#include "cli/stdvalues_command.h"
#include "cli/symbolic_command.h"

namespace {

constexpr const char* usage =
    "Usage: quarnel-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  design PARFILE [--workdir DIR] [--save NAME] [--gain STAGE=G ...]\n"
    "         [--quant BITS] [--plot KIND=FILE ...] [--transform SECTION=K ...]\n"
    "      Opens the parameter file as the main window would and presses \"&Continue\":\n"
    "      validation messages go to standard error (exit status 2); otherwise the\n"
    "      specification files are written to the working folder and every design\n"
    "      step runs, each window's text printed under a line \"== <caption> ==\".\n"
    "  symbolic FILE.cir [--workdir DIR] [--timeout SECONDS]\n"
    "      Converts the circuit file to netsym cards (\"symin\"), runs netsym into\n"
    "      \"symout\" and prints what the Symbolic Analysis window shows.\n"
    "  stdvalues FILE.cir --resistors 1|5|10 [--capacitors] [--inductors] --out FILE\n"
    "      Rewrites a circuit file with standard component values (E96, E24 or E12\n"
    "      resistors; E24 capacitors and inductors).\n"
    "  order --band lowpass|bandpass|bandstop|highpass --amax DB --amin DB\n"
    "        --edges F1,F2[,F3,F4] [--fs HZ]\n"
    "      Estimates the order each response family needs (digital when --fs is\n"
    "      given: prewarped edges, with the equiripple FIR length and word length).\n"
    "  bode (FILE.TFL | --num A0,A1,... --den B0,B1,...) [--fs HZ] --from F --to F\n"
    "       [--step F] [--radians] [--cascade FILE2.TFL] [--plot KIND=FILE ...]\n"
    "      Evaluates the transfer function (coefficients constant term first; digital\n"
    "      in powers of z^-1 when --fs is given) and prints the table of results;\n"
    "      --cascade multiplies in a second function, --plot draws logmag, linmag,\n"
    "      phase or delay.\n"
    "  laplace (FILE.TFL | --num A0,A1,... --den B0,B1,...) [--expansion-only] [--step]\n"
    "          [--time T] [--plot FILE]\n"
    "      Expands the analog function into partial fractions and prints its impulse\n"
    "      (or step) response as a time function and 101 samples over 0..T seconds.\n"
    "  pll PLL.PAR [--filter N] [--set FIELD=VALUE ...] [--response GROUP]\n"
    "      [--low F] [--high F] [--time T] [--tolerance P] [--impulse] [--plot KIND=FILE ...]\n"
    "      Loads a phase-locked loop file (pll.par or *.pll), applies the overrides\n"
    "      (fields vref r n kd kvco r1..r4 c1..c3; fn, damping and bandwidth size R1\n"
    "      and R2) and prints the loop figures; --response Vo/Vr|V1/Vr|V2/Vm|V3/Vm|\n"
    "      Vo/Vm|V2/Vr|F(s) adds its equations, frequency table, step (or impulse)\n"
    "      response and the settling lines; --plot draws db, linear, phase, impulse,\n"
    "      step, filterdb, openphase or opengain.\n"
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
    if (command == "bode") return quarnel::cli::runBodeCommand(args, std::cout, std::cerr);
    if (command == "laplace") return quarnel::cli::runLaplaceCommand(args, std::cout, std::cerr);
    if (command == "pll") return quarnel::cli::runPllCommand(args, std::cout, std::cerr);
    if (command == "order") return quarnel::cli::runOrderCommand(args, std::cout, std::cerr);
    if (command == "symbolic") return quarnel::cli::runSymbolicCommand(args, std::cout, std::cerr);
    std::cerr << "quarnel-cli: unknown command " << command << "\n" << usage;
    return 1;
}
