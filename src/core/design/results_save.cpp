/*
 * Saves a design under a chosen name as a .TFL transfer-function file, plus a .CIR netlist for
 * analog designs and a .SW netlist for switched-capacitor ones. The first overload reads the
 * default net from the work folder only when the design was synthesised, and stops with "Cannot
 * read …" if it is absent. The second overload gathers every file in one FileSet and commits them
 * together. After a commit with a .SW file, DEFAULT.SW is removed. Problems come back in
 * outcome.failure; a missing DEFAULT.SW is reported there even though the .TFL was written.
 */
#include "core/design/results_save.h"

#include <system_error>

#include "core/common/text_lines.h"
#include "core/design/analogpz.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/atomic_files.h"
#include "core/workfiles/tfl_file.h"

namespace quarnel::core::design {

namespace fs = std::filesystem;

namespace {
constexpr const char* switchedCapacitorNetName = "DEFAULT.SW";
}  // namespace

ResultsSaveOutcome saveResultsDesign(const workfiles::WorkFolder& folder,
                                     const workfiles::DesignFile& design,
                                     const std::string& designName, bool synthesised) {
    std::optional<std::vector<std::string>> netlist;
    if (synthesised) {
        netlist = folder.readLines(synthesis::defaultNetName);
        if (!netlist) return {std::string("Cannot read ") + synthesis::defaultNetName, {}};
    }
    return saveResultsDesign(folder, design, designName, netlist);
}

ResultsSaveOutcome saveResultsDesign(const workfiles::WorkFolder& folder,
                                     const workfiles::DesignFile& design,
                                     const std::string& designName,
                                     const std::optional<std::vector<std::string>>& netlist) {
    ResultsSaveOutcome outcome;
    const fs::path name(designName);
    // A relative name is placed under the folder's files directory, and an absolute one is used as
    // given. Extensions are appended to the whole name, so "A.B" gives "A.B.TFL".
    const fs::path path = name.is_absolute() ? name : folder.filesDir() / name;
    const bool analog = design.active == Kind::Active || design.active == Kind::Passive;
    std::optional<std::string> missingNetlist;
    try {
        // Every file of the save is written before any is renamed into place, so a failure
        // leaves the previous pair (.TFL with its .CIR or .SW) as it was.
        workfiles::FileSet files;
        fs::path tflPath = path;
        tflPath += ".TFL";
        files.add(tflPath,
                  joinLines(workfiles::formatTransferFunctionFile(
                      designTransferFunction(design))));
        // A design that is neither Active nor Passive never gets a .CIR, even when a netlist is
        // passed.
        if (analog && netlist) {
            const auto parsed = synthesis::parseDefaultNet(*netlist);
            if (parsed.error) {
                outcome.failure = parsed.error;
                // This returns before commit is called, with the parse error as the failure.
                return outcome;
            }
            files.add(fs::path(path.string() + ".CIR"),
                      synthesis::cirFromDefaultNet(parsed.records, synthesis::cirHeadingFor(design)));
        }
        const bool switchedCapacitor = design.active == Kind::SwitchedCapacitor;
        if (switchedCapacitor) {
            const auto net = folder.readLines(switchedCapacitorNetName);
            if (net) {
                files.add(fs::path(path.string() + ".SW"), joinLines(*net));
            } else {
                // A missing DEFAULT.SW does not stop the save: the .TFL is still committed, and
                // this text becomes the failure afterwards.
                missingNetlist =
                    "There is no switched-capacitor netlist DEFAULT.SW to save; only the "
                    "transfer-function file was written.";
            }
        }
        outcome.written = files.commit();
        // The netlist moves to the saved name: it belongs to the design saved.
        if (switchedCapacitor && !missingNetlist) {
            std::error_code ignored;
            // The removal runs only after the commit returned, and its error is ignored, so a file
            // that cannot be removed leaves the saved files valid.
            fs::remove(folder.resolve(switchedCapacitorNetName), ignored);
        }
    } catch (const std::exception& e) {
        outcome.failure = e.what();
        // Any exception from building or committing the set clears the written list, so the caller
        // sees no file as saved.
        outcome.written.clear();
        return outcome;
    }
    // This is nullopt on a complete save.
    outcome.failure = missingNetlist;
    return outcome;
}

}  // namespace quarnel::core::design
