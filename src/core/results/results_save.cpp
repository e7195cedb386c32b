#include "core/results/results_save.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/common/text_lines.h"
#include "core/results/analogpz.h"
#include "core/synthesis/netlist.h"
#include "core/synthesis/switched_capacitor/sc_netlist.h"
#include "core/workfiles/atomic_files.h"
#include "core/workfiles/tfl_file.h"

namespace quarnel::core::results {

namespace fs = std::filesystem;

namespace {

constexpr const char* switchedCapacitorNetName = synthesis::sc::defaultSwName;

// A file's bytes as they are (DEFAULT.SW ends its lines with CR LF); nullopt when unreadable.
std::optional<std::string> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ResultsSaveOutcome saveResultsDesign(const workfiles::WorkFolder& folder,
                                     const design::Design& design, const std::string& designName,
                                     bool synthesised) {
    std::optional<synthesis::Circuit> circuit;
    if (synthesised && isAnalog(design.kind)) {
        const auto lines = folder.readLines(synthesis::defaultNetName);
        if (!lines) return {std::string("Cannot read ") + synthesis::defaultNetName, {}};
        auto parsed = synthesis::parseDefaultNet(*lines);
        if (parsed.error) return {parsed.error, {}};
        circuit = std::move(parsed.circuit);
    }
    return saveResultsDesign(folder, design, designName, circuit);
}

ResultsSaveOutcome saveResultsDesign(const workfiles::WorkFolder& folder,
                                     const design::Design& design, const std::string& designName,
                                     const std::optional<synthesis::Circuit>& circuit) {
    ResultsSaveOutcome outcome;
    const fs::path name(designName);
    // A path chosen in a dialog is used as it is; a name alone goes into "files".
    if (!name.is_absolute() && !workfiles::isPlainFileName(designName)) {
        outcome.failure = "Cannot save as \"" + designName +
                          "\": give a file name without a folder, or a full path";
        return outcome;
    }
    const fs::path path = name.is_absolute() ? name : folder.filesDir() / name;
    const bool analog = isAnalog(design.kind);
    std::optional<std::string> missingNetlist;
    try {
        // Every file of the save is written before any is renamed into place, so a failure
        // leaves the previous pair (.TFL with its .CIR or .SW) as it was.
        workfiles::FileSet files;
        fs::path tflPath = path;
        tflPath += ".TFL";
        files.add(tflPath,
                  joinLines(workfiles::formatTransferFunctionFile(designTransferFunction(design))));
        if (analog && circuit) {
            files.add(fs::path(path.string() + ".CIR"), synthesis::cirText(design, *circuit));
        }
        const bool switchedCapacitor = design.kind == Kind::SwitchedCapacitor;
        if (switchedCapacitor) {
            // The circuit in hand is written afresh; without one, DEFAULT.SW moves as it is.
            const auto net =
                circuit && !circuit->elements.empty()
                    ? std::optional<std::string>(synthesis::sc::switchedCapacitorNetText(
                          synthesis::sc::scNetlistFrameFor(design), *circuit))
                    : fileBytes(folder.resolve(switchedCapacitorNetName));
            if (net) {
                files.add(fs::path(path.string() + ".SW"), *net);
            } else {
                missingNetlist =
                    "There is no switched-capacitor netlist DEFAULT.SW to save; only the "
                    "transfer-function file was written.";
            }
        }
        // The netlist moves to the saved name: it belongs to the design saved.
        if (switchedCapacitor && !missingNetlist)
            files.remove(folder.resolve(switchedCapacitorNetName));
        outcome.written = folder.commit(files);
    } catch (const std::exception& e) {
        outcome.failure = e.what();
        outcome.written.clear();
        return outcome;
    }
    outcome.failure = missingNetlist;
    return outcome;
}

}  // namespace quarnel::core::results
