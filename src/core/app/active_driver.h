// Headless run of a stage-by-stage synthesis (an active topology or the switched-capacitor
// window): the whole window session without a window, for the command line and the tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app/design_plan.h"
#include "core/app/stage_session.h"
#include "core/common/codes.h"
#include "core/synthesis/circuit.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {

struct ActiveRunResult {
    std::string caption;                    // the window's caption
    std::optional<std::string> failure;     // why no design was run or finished
    std::vector<std::string> stageReports;  // per stage: the report as the window shows it
    std::vector<std::string> stageTables;   // per stage: the "&Table" text after its gain
                                            // (none for a circuit of fixed gain)
    std::vector<std::string> messages;      // messages a window would have shown
    synthesis::Circuit circuit;             // the circuit written to the netlist file
    design::Design design;                  // the design as finished (gain × user gains)
};

// Starts the design handed on, and for each stage in order applies the user gain given for
// its 1-based number (through "Submit"), records its report and table, and commits it. A
// stage that cannot be built ends the run with its failure, nothing of it committed. Leaves
// the netlist file and the rewritten TFILE in the folder. Throws std::runtime_error naming a
// file that cannot be written.
ActiveRunResult runStageDesign(StageSession& session, const design::Design& design,
                               const std::map<int, double>& userGains);

// runStageDesign on the active synthesis window of a topology (DEFAULT.NET).
ActiveRunResult runActiveDesign(const workfiles::WorkFolder& folder, const design::Design& design,
                                const std::map<int, double>& userGains,
                                Topology topology = Topology::MultipleFeedback);

// The synthesis window of a plan step (ActiveSynthesis or SwitchedCapacitorSynthesis), run
// headless on the design.
ActiveRunResult runSynthesisStep(const workfiles::WorkFolder& folder, const DesignStep& step,
                                 const design::Design& design,
                                 const std::map<int, double>& userGains);

}  // namespace quarnel::core::app
