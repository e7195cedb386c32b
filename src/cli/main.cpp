// quarnel-cli: runs the workbench's design paths headless, from working files.
#include <iostream>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "cli/calculator_command.h"
#include "cli/design_command.h"
#include "cli/imageparam_command.h"
#include "cli/phasesplit_command.h"
#include "cli/roots_command.h"
#include "cli/bode_command.h"
#include "cli/design_command.h"
#include "cli/laplace_command.h"
#include "cli/order_command.h"
#include "cli/sine_command.h"
#include "cli/pll_command.h"
#include "cli/stdvalues_command.h"
#include "cli/swsim_command.h"
#include "cli/symbolic_command.h"
#include "cli/tcheb_command.h"
#include "cli/verify_command.h"
#include "core/common/number_text.h"

namespace {

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// Help text. It goes to standard output with status 0 for --help, -h or help, and to standard
// error with status 1 when no command, or an unknown one, is given. Its command list is separate
// from the dispatch table in main, so a command added there does not appear here by itself.
constexpr const char* usage =
    "Usage: quarnel-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  design PARFILE [--workdir DIR] [--save NAME] [--gain STAGE=G ...]\n"
    "         [--quant BITS] [--plot KIND=FILE ...] [--transform SECTION=K ...]\n"
    "         [--equalize M]\n"
    "         [--realised]\n"
    "         [--verify [verify options]]\n"
    "      Opens the parameter file as the main window would and presses \"&Continue\":\n"
    "      validation messages go to standard error (exit status 2); otherwise the\n"
    "      specification files are written to the working folder and every design\n"
    "      step runs, each window's text printed under a line \"== <caption> ==\".\n"
    "      --equalize M adds a group delay equalizer of order M to an Active Lowpass\n"
    "      design before the results window.\n"
    "  synthesize --topology mfb|statevariable|vcvs|highq|singleopamp [--workdir DIR]\n"
    "         [--save NAME] [--gain STAGE=G ...] [--plot KIND=FILE ...]\n"
    "      Starts the active synthesis window of the topology on the design the working\n"
    "      folder holds (TFILE, e.g. one written by hand), commits every stage and shows\n"
    "      the results window, as \"design\" does after the approximation.\n"
    "  sine FREQ [--workdir DIR]\n"
    "      The DSP sine-wave synthesis: prints the band edges F1, F2 and the sampling\n"
    "      frequency fs of an oscillator at FREQ Hz, loads them into the main window\n"
    "      (Digital, IIR Bilinear, Butterworth bandpass of order 1) and presses\n"
    "      \"&Continue\": the IIR design writes dspfilter.asm with FILTERTYPE 3.\n"
    "      --realised overlays the simulated switched-capacitor circuit on the\n"
    "      magnitude plots.\n"
    "  symbolic FILE.cir [--workdir DIR] [--timeout SECONDS]\n"
    "      Converts the circuit file to netsym cards (\"symin\"), runs netsym into\n"
    "      \"symout\" and prints what the Symbolic Analysis window shows.\n"
    "  verify FILE.CIR --target TFILE|FILE.TFL [--opamp ideal|gbw=HZ[,rout=OHMS]]\n"
    "         [--std E96|E24|E12] [--montecarlo N] [--tol R=1%,C=5%,L=5%,GBW=20%]\n"
    "         [--seed S] [--as DB] [--margin DB] [--table FILE] [--plot FILE]\n"
    "         [--histogram FILE]\n"
    "      Simulates the circuit file with the ngspice library as built (op-amp model,\n"
    "      standard values) and prints its worst deviation from the target, the mask\n"
    "      check and, with --montecarlo or --tol, the yield over tolerance runs; --plot\n"
    "      draws the built response beside the target (and the runs' envelope),\n"
    "      --histogram the runs' mask margins (PNG, SVG or BMP).\n"
    "      \"design ... --verify\" (with the same options) does so at the end of a design.\n"
    "  stdvalues FILE.cir --resistors 1|5|10 [--capacitors] [--inductors] --out FILE\n"
    "      Rewrites a circuit file with standard component values (E96, E24 or E12\n"
    "      resistors; E24 capacitors and inductors).\n"
    "  imageparam --band lowpass|bandpass|bandstop|highpass --arm shunt|series\n"
    "         --ksections N --msections M --f1 HZ [--f2 HZ] --r OHMS [--notch HZ ...]\n"
    "         [--save NAME] [--workdir DIR]\n"
    "      Designs an image-parameter filter as the \"Image Parameter\" window does:\n"
    "      prints the schematic, writes DEFAULT.NET and, with --save, NAME.CIR.\n"
    "  phasesplit --f1 HZ --f2 HZ (--poles N | --error DEG | --rejection DB) [--workdir DIR]\n"
    "             [--plot phases=FILE|difference=FILE ...]\n"
    "      Designs a 90 degree phase splitter: prints the table of values and the A- and\n"
    "      B-network transfer functions, writes default1.net and default2.net; --plot\n"
    "      draws both networks' phases or their difference from 90 degrees with the\n"
    "      error band.\n"
    "  line microstrip|stripline|broadside|asymmetric|diffmicrostrip|diffstripline\n"
    "       [--w MILS] [--t MILS] [--h MILS] [--h1 MILS] [--d MILS] [--er ER]\n"
    "      Transmission-line impedance (h1 for broadside and asymmetric, d for the\n"
    "      differential lines); fields not given keep the window's defaults.\n"
    "  coil solenoid [--ind UH] [--r IN] [--len IN]\n"
    "  coil toroid [--d1 MM] [--d2 MM] [--n TURNS] [--length MM] [--ur UR]\n"
    "  coil spiral [--d1 MM] [--d2 MM] [--n TURNS]\n"
    "      Turns of an air-core solenoid, inductance of a toroid or a flat spiral.\n"
    "  pad --rin OHMS --rout OHMS --loss DB\n"
    "      Pi and T resistor pads between Rin and Rout.\n"
    "  lcmatch --r1 OHMS --r2 OHMS --f HZ\n"
    "      The two L-section matches (the shunt element across the larger resistance).\n"
    "      The calculators print \"NAME = VALUE UNIT\" lines.\n"
    "  roots C0,C1,... [--verify]\n"
    "      The roots of the polynomial C0 + C1*x + ... (order 1 to 40), one per line:\n"
    "      real and imaginary part. --verify multiplies them out again.\n"
    "  tcheb first|second|third|fourth ORDER [--roots]\n"
    "      The Tchebyscheff polynomial of that kind and order (1 to 40); --roots adds\n"
    "      its roots, one per line.\n"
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
    "  swsim FILE.SW [--points N] [--plot logmag=FILE|linmag=FILE]\n"
    "      Simulates a switched-capacitor netlist (sinusoidal steady state) and prints\n"
    "      one line per frequency of its INFREQ range (or N points over it): frequency\n"
    "      in Hz, VM, VDB, VP (degrees). It takes at most 1000 switches, 1000 nodes\n"
    "      and 10000 frequency points.\n"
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
    "Exit status: 0 success, 1 failure, 2 validation messages. Inputs out of range end\n"
    "with a message naming them; no command prints a number that is not finite.\n";

// Runs one command with its standard output held back, and lets the output through only
// when every number in it is finite: output that would show the "Inf" or "NaN" of the
// number text form is not printed, and a run that reported success fails instead, naming
// the line. The commands check their inputs and results themselves; this is the net under
// those checks. Output that cannot be written (a full disk) fails the run as well.
int runChecked(const std::string& command, const std::vector<std::string>& args,
               Command run) {
    // The command writes into this buffer, so nothing reaches standard output before the whole
    // text is checked; its error stream goes straight to std::cerr as it writes.
    std::ostringstream out;
    const int status = run(args, out, std::cerr);
    const std::string text = out.str();
    // nonFiniteNumberLine gives zero when the text passes; any other value is the line reported.
    if (const std::size_t line = quarnel::core::nonFiniteNumberLine(text)) {
        std::cerr << "quarnel-cli " << command << ": line " << line
                  << " of the result holds a number that is not finite (Inf or NaN); "
                     "the inputs are out of range, nothing is printed\n";
        // A run that already failed keeps its own status. Only success turns into 1: status 0
        // becomes 1, while 2 stays 2.
        return status == 0 ? 1 : status;
    }
    std::cout << text;
    // Flushing before the state check makes a write error show up now, while the status can still
    // be changed, rather than at exit.
    std::cout.flush();
    if (!std::cout) {
        // A full disk or a closed pipe: the result did not reach its reader.
        std::cerr << "quarnel-cli " << command << ": cannot write the result to standard output\n";
        // Same status rule as for a non-finite number: only a success is turned into 1.
        return status == 0 ? 1 : status;
    }
    return status;
}

}  // namespace

// The first argument picks the command; the remaining arguments are passed to it unchanged.
int main(int argc, char** argv) {
    // Skips argv[0], the program name.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << usage;
        return 1;
    }
    const std::string command = args.front();
    // Removes the command name, so each command sees its own options starting at index 0.
    args.erase(args.begin());
    // The help words are checked before the table, so none of them can reach a command.
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << usage;
        return 0;
    }
    namespace cli = quarnel::cli;
    // Dispatch table searched by exact name; each entry has the Command signature. For example,
    // "pad --rin 50 ..." calls runPadCommand with {"--rin", "50", ...}.
    const std::pair<const char*, Command> commands[] = {
        {"design", cli::runDesignCommand},         {"synthesize", cli::runSynthesizeCommand},
        {"sine", cli::runSineCommand},             {"stdvalues", cli::runStdValuesCommand},
        {"imageparam", cli::runImageParamCommand}, {"phasesplit", cli::runPhaseSplitCommand},
        {"line", cli::runLineCommand},             {"coil", cli::runCoilCommand},
        {"pad", cli::runPadCommand},               {"lcmatch", cli::runLcMatchCommand},
        {"roots", cli::runRootsCommand},           {"tcheb", cli::runTchebCommand},
        {"bode", cli::runBodeCommand},             {"laplace", cli::runLaplaceCommand},
        {"pll", cli::runPllCommand},               {"order", cli::runOrderCommand},
        {"verify", cli::runVerifyCommand},         {"symbolic", cli::runSymbolicCommand},
        {"swsim", cli::runSwsimCommand},
    };
    for (const auto& [name, run] : commands) {
        // Every command runs through runChecked, so the non-finite number check and the
        // standard-output write check apply to all of them.
        if (command == name) return runChecked(command, args, run);
    }
    // An unknown command gets the same treatment as no command: the usage goes to standard error
    // and the status is 1.
    std::cerr << "quarnel-cli: unknown command " << command << "\n" << usage;
    return 1;
}
