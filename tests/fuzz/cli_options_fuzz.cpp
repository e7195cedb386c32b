// The option values of quarnel-cli's commands: the fuzz input is a command line (its first
// line the command, each further line one argument), run in-process by the command's own
// function in an empty working folder. Whatever the arguments, a run ends with a message or,
// when it reports success, with output whose every number is finite.
//
// Arguments that name a path ("/" in them) are dropped, the working folder is an empty
// temporary one, and "loop.pll" and "net.SW" name the two files it starts with, so that files
// the commands write stay in it; "--plot" finds no plot module in this build and ends with a
// message.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/bode_command.h"
#include "cli/calculator_command.h"
#include "cli/cli_options.h"
#include "cli/imageparam_command.h"
#include "cli/laplace_command.h"
#include "cli/order_command.h"
#include "cli/phasesplit_command.h"
#include "cli/pll_command.h"
#include "cli/roots_command.h"
#include "cli/swsim_command.h"
#include "cli/tcheb_command.h"
#include "core/common/number_text.h"
#include "fuzz_input.h"

namespace {

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// The commands that compute from their options alone (pll and swsim from the two files the
// folder starts with); design, verify and the others that run whole designs or the circuit
// simulator have their own harnesses.
const std::pair<const char*, Command> commands[] = {
    {"roots", quarnel::cli::runRootsCommand},
    {"tcheb", quarnel::cli::runTchebCommand},
    {"order", quarnel::cli::runOrderCommand},
    {"bode", quarnel::cli::runBodeCommand},
    {"laplace", quarnel::cli::runLaplaceCommand},
    {"line", quarnel::cli::runLineCommand},
    {"coil", quarnel::cli::runCoilCommand},
    {"pad", quarnel::cli::runPadCommand},
    {"lcmatch", quarnel::cli::runLcMatchCommand},
    {"phasesplit", quarnel::cli::runPhaseSplitCommand},
    {"imageparam", quarnel::cli::runImageParamCommand},
    {"pll", quarnel::cli::runPllCommand},
    {"swsim", quarnel::cli::runSwsimCommand},
};

// The 1 kHz integrator loop and a switched-capacitor integrator.
constexpr const char* loopFile =
    "100000\n1\n100\n1\n1000000\n25330\n22505\n10000\n1000\n1E-08\n1E-08\n1E-09\n"
    "\n\n\n1000\n.707\nFalse\nFalse\nTrue\nFalse\nFalse\nFalse\n";
constexpr const char* switchedFile =
    "TITLE: INTEGRATOR\nTIMING;\n PERIOD .000125 ;\n CLOCK CLK 1 (0 1/2);\n END;\nCIRCUIT;\n"
    "S1 ( 1 2 ) #CLK;\nS2 ( 2 0 ) CLK;\nS3 ( 3 0 ) CLK;\nS4 ( 3 4 ) #CLK;\n"
    "C1 ( 2 3 ) 1.5;\nC2 ( 4 5 ) 6;\nE1 ( 5 0 0 4 ) 1E9;\nV1 (1 0);\n END;\n"
    "ANALYZE SSS;\n INFREQ 100 4000 LIN 9;\n SET V1 AC 1.0 0.0;\n"
    " PRINT VM( 5 ) VDB( 5 ) VP( 5 );\n END;\nEND;\n";

std::filesystem::path& workFolder() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/quarnel-cli-fuzz-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) std::abort();
    setenv("QUARNEL_HOME", folder, 1);
    workFolder() = folder;
    std::ofstream(workFolder() / "loop.pll") << loopFile;
    std::ofstream(workFolder() / "net.SW") << switchedFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto words = fuzzLines(data, size);
    if (words.empty()) return 0;
    Command run = nullptr;
    for (const auto& [name, command] : commands)
        if (words.front() == name) run = command;
    std::vector<std::string> args;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "loop.pll" || words[i] == "net.SW")
            args.push_back((workFolder() / words[i]).string());
        else if (words[i].find('/') == std::string::npos)
            args.push_back(words[i]);
    }
    if (!run) {
        // Any other first line: the design options, parsed only.
        quarnel::cli::DesignOptions options;
        (void)quarnel::cli::parseDesignOptions(args, options);
        return 0;
    }
    std::ostringstream out, err;
    const int status = run(args, out, err);
    FUZZ_CHECK(status >= 0 && status <= 2);
    if (status == 0) FUZZ_CHECK(quarnel::core::nonFiniteNumberLine(out.str()) == 0);
    if (status != 0) FUZZ_CHECK(!err.str().empty());
    return 0;
}
