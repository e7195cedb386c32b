// Headless run of an active synthesis: the whole window session without a window, for the
// command line and the tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/common/codes.h"
#include "core/synthesis/circuit.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {

struct ActiveRunResult {
    std::optional<std::string> failure;     // why no design was run or finished
    std::vector<std::string> stageReports;  // per stage: the report as the window shows it
    std::vector<std::string> stageTables;   // per stage: the "&Table" text after its gain
                                            // (none for a circuit of fixed gain)
    std::vector<std::string> messages;      // messages a window would have shown
    synthesis::Circuit circuit;             // the circuit written to DEFAULT.NET
    design::Design design;                  // the design as finished (gain × user gains)
};

// Starts the design handed on, and for each stage in order applies the user gain given for
// its 1-based number (through "Submit"), records its report and table, and commits it.
// Leaves DEFAULT.NET and the rewritten TFILE in the folder. Throws std::runtime_error naming
// a file that cannot be written.
ActiveRunResult runActiveDesign(const workfiles::WorkFolder& folder, const design::Design& design,
                                const std::map<int, double>& userGains,
                                Topology topology = Topology::MultipleFeedback);

}  // namespace quarnel::core::app
