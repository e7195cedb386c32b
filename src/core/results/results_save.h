// The results window's save menu: a design saved under a name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/synthesis/circuit.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::results {

struct ResultsSaveOutcome {
    std::optional<std::string> failure;          // what could not be saved (a readable message)
    std::vector<std::filesystem::path> written;  // the files made, in order
};

// Saves the design under `designName` (an absolute path as chosen in a dialog, or a plain file
// name, which lies in the folder's "files"; a relative name with a folder part is refused):
// NAME.TFL always; for Active and Passive designs NAME.CIR from the circuit a synthesis window
// made for this design (none for a design without a circuit, so an older DEFAULT.NET never
// passes for it); for Switched Capacitor designs NAME.SW, written from the circuit in hand
// (CR LF line ends) or else DEFAULT.SW as it is, which is then removed (its absence is
// reported after the transfer-function file is written). The files of one save are written all or
// none: when one cannot be written (a read-only file, a full disk, a damaged netlist) no file is
// replaced, `written` is empty and `failure` says why.
ResultsSaveOutcome saveResultsDesign(const workfiles::WorkFolder& folder,
                                     const design::Design& design, const std::string& designName,
                                     const std::optional<synthesis::Circuit>& circuit);

// The same for a design whose netlist is the folder's DEFAULT.NET (when `synthesised`).
ResultsSaveOutcome saveResultsDesign(const workfiles::WorkFolder& folder,
                                     const design::Design& design, const std::string& designName,
                                     bool synthesised);

}  // namespace quarnel::core::results
