/*
 * Runs the symbolic command. It reads the circuit path and options, resolves the file
 * case-insensitively, prepares and locks the work folder, then converts the circuit to netsym
 * cards and prints them. It writes those cards to "symin" in the folder, runs netsym with symin as
 * input and symout as output under the timeout, reads symout back and prints the filtered view.
 * Only then does it judge netsym's success from symout and the run status. The lock object stays
 * in scope to the end of the function, so the write, the run and the read all happen while it is
 * held. Each failure writes one line to err and returns 1.
 */
#include "cli/symbolic_command.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/child_process.h"
#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/symbolic/pspice_conversion.h"
#include "core/symbolic/symbolic_output.h"
#include "core/workfiles/default_folder.h"
#include "core/workfiles/folder_lock.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* caption = "== Symbolic Analysis ==";

// The longest --timeout: a day, far beyond any analysis netsym finishes, and far within the
// milliseconds a std::chrono::milliseconds holds.
constexpr int longestTimeoutSeconds = 86400;

// The whole content of a file; false when it cannot be opened or read to its end.
bool slurp(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    // The peek guards an empty file: inserting an empty rdbuf sets failbit on s, so without it an
    // empty file would read as a failure; with it the text is simply empty.
    if (in.peek() != std::ifstream::traits_type::eof() && !(s << in.rdbuf())) return false;
    if (in.bad()) return false;
    text = s.str();
    return true;
}

fs::path netsymProgram() {
    // A non-empty QUARNEL_NETSYM environment variable names the program; otherwise the path
    // siblingProgram gives for "netsym" is used.
    if (const char* own = std::getenv("QUARNEL_NETSYM"); own && *own) return own;
    return siblingProgram("netsym");
}

}  // namespace

int runSymbolicCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string circuit, workdir;
    // Sixty seconds unless --timeout is given.
    double timeoutSeconds = 60;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--workdir" && i + 1 < args.size()) {
            workdir = args[++i];
        } else if (args[i] == "--timeout" && i + 1 < args.size()) {
            // !(timeoutSeconds > 0) also refuses NaN. The upper bound keeps the millisecond count
            // small: 86400 s is 86,400,000 ms, which fits a 32-bit long in the cast below.
            if (!core::readEngineeringNumber(args[++i], timeoutSeconds) || !(timeoutSeconds > 0) ||
                timeoutSeconds > longestTimeoutSeconds) {
                err << "quarnel-cli symbolic: --timeout needs a positive number of seconds up to"
                    << core::numberText(longestTimeoutSeconds) << "\n";
                return 1;
            }
        } else if (!args[i].empty() && args[i][0] != '-' && circuit.empty()) {
            circuit = args[i];
        } else {
            err << "quarnel-cli symbolic: unexpected argument " << args[i] << "\n";
            return 1;
        }
    }
    if (circuit.empty()) {
        err << "quarnel-cli symbolic: symbolic needs a circuit file (.cir)\n";
        return 1;
    }
    const auto resolved = core::workfiles::resolveCaseInsensitive(circuit);
    if (!fs::is_regular_file(resolved)) {
        err << "quarnel-cli symbolic: cannot read " << circuit << "\n";
        return 1;
    }
    const core::workfiles::WorkFolder folder(
        workdir.empty() ? core::workfiles::defaultWorkFolderPath() : fs::path(workdir));
    std::string problem;
    if (!folder.ensureExists(&problem)) {
        err << "quarnel-cli symbolic: " << problem << "\n";
        return 1;
    }
    const auto lock = core::workfiles::lockWorkFolder(
        folder.root(), core::workfiles::folderLockPatience, problem);
    // An empty lock means the folder could not be locked, and problem says why.
    if (!lock) {
        err << "quarnel-cli symbolic: " << problem << "\n";
        return 1;
    }

    // "Open Pspice File": the card text the window shows.
    std::string circuitText;
    if (!slurp(resolved, circuitText)) {
        err << "quarnel-cli symbolic: cannot read " << circuit << "\n";
        return 1;
    }
    const auto conversion = core::symbolic::convertPspiceNetlist(circuitText);
    if (conversion.error) {
        err << "quarnel-cli symbolic: " << circuit << ": " << *conversion.error << "\n";
        return 1;
    }
    // A file that converts without error but yields no card is refused here, before netsym would
    // run on empty input.
    if (!conversion.cardsProduced) {
        err << "quarnel-cli symbolic: " << circuit << " holds no circuit element\n";
        return 1;
    }
    out << caption << "\n" << conversion.cardText << "\n";

    // "Generate Symbolic Output File": netsym reads "symin" and writes "symout".
    try {
        // writeText may throw; its message goes to err.
        folder.writeText("symin", conversion.cardText + "\n");
    } catch (const std::exception& e) {
        err << "quarnel-cli symbolic: " << e.what() << "\n";
        return 1;
    }
    const auto run = runRedirected(
        netsymProgram(), folder.root(), folder.resolve("symin"), folder.resolve("symout"),
        std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000)));
    // Only a run that did not start or reported an error stops here. A timeout or a nonzero exit
    // still lets symout be read and shown, and netsymFailureMessage judges it afterwards.
    if (!run.started || !run.error.empty()) {
        err << "quarnel-cli symbolic: " << (run.error.empty() ? "netsym did not start" : run.error)
            << "\n";
        return 1;
    }
    std::string symout;
    if (!slurp(folder.resolve("symout"), symout)) {
        err << "quarnel-cli symbolic: cannot read " << folder.resolve("symout").string() << "\n";
        return 1;
    }
    const auto view = core::symbolic::filterSymbolicOutput(
        symout, {conversion.zeroOhmEntries, conversion.hasAmplifier});
    out << caption << "\n" << view.text << "\n";
    const std::string failure = core::symbolic::netsymFailureMessage(
        symout, {run.timedOut, timeoutSeconds, run.exitStatus});
    if (!failure.empty()) {
        err << "quarnel-cli symbolic: " << failure << "\n";
        return 1;
    }
    // A failed flush of standard output turns an otherwise finished run into status 1.
    if (!out.flush()) {
        err << "quarnel-cli symbolic: cannot write the result to standard output\n";
        return 1;
    }
    return 0;
}

}  // namespace quarnel::cli
