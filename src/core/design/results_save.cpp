#include "core/design/results_save.h"

#include <system_error>

#include "core/design/analogpz.h"
#include "core/synthesis/netlist.h"

namespace quarnel::core::design {

namespace fs = std::filesystem;

namespace {

constexpr const char* switchedCapacitorNetName = "DEFAULT.SW";

// Moves a file, copying when a rename cannot cross file systems. Empty on success.
std::string moveFile(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) return {};
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, error) ||
        !fs::remove(from, error)) {
        return "Cannot move " + from.string() + " to " + to.string() + ": " + error.message();
    }
    return {};
}

}  // namespace

ResultsSaveOutcome saveResultsDesign(const workfiles::WorkFolder& folder,
                                     const workfiles::DesignFile& design,
                                     const std::string& designName, bool synthesised) {
    ResultsSaveOutcome outcome;
    const fs::path name(designName);
    const fs::path path = name.is_absolute() ? name : folder.filesDir() / name;
    try {
        outcome.written.push_back(saveTransferFunctionFile(path, design));
        const bool analog = design.active == Kind::Active || design.active == Kind::Passive;
        if (analog && synthesised) {
            const auto saved = synthesis::saveCirFile(folder, path.string());
            if (saved.failure) {
                outcome.failure = saved.failure;
                return outcome;
            }
            outcome.written.push_back(saved.path);
        }
    } catch (const std::exception& e) {
        outcome.failure = e.what();
        return outcome;
    }
    if (design.active == Kind::SwitchedCapacitor) {
        if (!folder.exists(switchedCapacitorNetName)) {
            outcome.failure =
                "There is no switched-capacitor netlist DEFAULT.SW to save; only the "
                "transfer-function file was written.";
            return outcome;
        }
        const fs::path target(path.string() + ".SW");
        const std::string failure = moveFile(folder.resolve(switchedCapacitorNetName), target);
        if (!failure.empty()) {
            outcome.failure = failure;
            return outcome;
        }
        outcome.written.push_back(target);
    }
    return outcome;
}

}  // namespace quarnel::core::design
