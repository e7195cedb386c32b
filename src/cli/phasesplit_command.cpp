/*
 * Parses the phase-splitter options, runs the design in the locked working folder, and prints the
 * table of values and both networks' transfer functions. It then draws any requested plots.
 * Exactly one of --poles, --error or --rejection must appear; it decides what spec.value means.
 * Argument errors, drawing problems and exceptions return 1; the design's messages return 2 before
 * anything is printed.
 */
#include "cli/phasesplit_command.h"

#include <exception>

#include "cli/open_folder.h"
#include "cli/plot_output.h"
#include "core/common/engineering_number.h"
#include "core/tools/phase/phase_plots.h"
#include "core/tools/phase/phase_splitter.h"

namespace quarnel::cli {

namespace phase = core::tools::phase;

int runPhaseSplitCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    const std::string name = "quarnel-cli phasesplit";
    phase::PhaseSpec spec;
    std::string workdir;
    int givens = 0;
    std::vector<std::pair<phase::PhasePlot, std::string>> plots;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Every option takes a value; an option in last place is refused.
        if (i + 1 >= args.size()) {
            err << name << ": " << arg << " needs a value\n";
            return 1;
        }
        const std::string& value = args[++i];
        // --workdir and --plot are handled before the number is read, because their values are not
        // numbers.
        if (arg == "--workdir") {
            workdir = value;
            continue;
        }
        if (arg == "--plot") {
            const auto equals = value.find('=');
            const auto kind = equals == std::string::npos
                                  ? std::nullopt
                                  : phase::phasePlotFromName(value.substr(0, equals));
            // Refuses a value with no '=', an unknown kind, or an empty file name such as
            // "phases=".
            if (!kind || equals + 1 == value.size()) {
                err << name << ": --plot takes KIND=FILE with KIND phases or difference\n";
                return 1;
            }
            plots.emplace_back(*kind, value.substr(equals + 1));
            continue;
        }
        double number = 0;
        if (!core::readEngineeringNumber(value, number)) {
            err << name << ": " << arg << " needs a number, not \"" << value << "\"\n";
            return 1;
        }
        if (arg == "--f1") {
            spec.f1 = number;
        } else if (arg == "--f2") {
            spec.f2 = number;
        } else if (arg == "--poles" || arg == "--error" || arg == "--rejection") {
            spec.given = arg == "--poles"   ? phase::PhaseGiven::Poles
                         : arg == "--error" ? phase::PhaseGiven::Tolerance
                                            : phase::PhaseGiven::Rejection;
            spec.value = number;
            ++givens;
        } else {
            err << name << ": unknown option " << arg << "\n";
            return 1;
        }
    }
    if (givens != 1) {
        err << name << ": give one of --poles, --error or --rejection\n";
        return 1;
    }
    // Options are fully checked before the folder is created or locked.
    auto open = openFolder(workdir, "phasesplit", err);
    if (!open) return 1;
    try {
        const auto d = phase::runPhaseSplitter(open->folder, spec);
        if (!d.messages.empty()) {
            for (const auto& m : d.messages)
                err << m.text << "\n";
            return 2;
        }
        out << "== Table Of Values ==\n" << phase::phaseTable(d);
        out << "== A-Network Transfer Function ==\n"
            << phase::networkText(d.networkA, "A-NETWORK", d.f) << "\n";
        out << "== B-Network Transfer Function ==\n"
            << phase::networkText(d.networkB, "B-NETWORK", d.f) << "\n";
        // Drawings are made after the text output. If writing them fails, the status is 1, but the
        // report already written to out stays there.
        DrawingRequests drawings;
        for (const auto& [kind, file] : plots)
            drawings.emplace_back(phase::phasePlot(d, kind, drawingCanvas), file);
        if (const auto problem = writeDrawings(drawings); !problem.empty()) {
            err << name << ": " << problem << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        err << name << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace quarnel::cli
