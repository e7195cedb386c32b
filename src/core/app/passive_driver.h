// Headless run of the `Passive` window for the command line and the tests: the ladder as the
// approximation leaves it, then transforms implemented one after the other as the Transform
// Window's "Implement Transform" button does it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/app/ladder_window_model.h"
#include "core/synthesis/passive/elliptic_ladder.h"
#include "core/synthesis/passive/permutation_synthesis.h"
#include "core/synthesis/circuit.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {

struct PassiveRunResult {
    // Why the run stopped: the ladder could not be computed, or a transform was refused with
    // the Transform Window's own text (its caption for a section without a transform,
    // "Error in K value" for K <= 0). The report and netlist are those reached before.
    std::optional<std::string> failure;
    std::string caption;                 // "Passive", "Elliptical - Odd Order", ...
    std::vector<std::string> report;     // the window's text, one entry a line
    std::optional<std::string> message;  // message box after the last run, if any
    synthesis::Circuit circuit;          // the circuit written to DEFAULT.NET
    double kforward = 1;                 // product of the K factors in the final ladder
    bool permutation = false;  // elliptic ladder with different terminations: Amstutz follows
    synthesis::passive::EllipticExtras elliptic;  // the type-C function of an even order
    // The permutation synthesis that followed (`Amstutz`), when the terminations differ.
    std::optional<synthesis::passive::PermutationResult> permutationRun;
    std::vector<std::string> messages;  // further message boxes (R1 above R2, ...)
};

// The same walk on any ladder window model (its first run, then the transforms).
PassiveRunResult runLadderDesign(LadderWindowModel& window,
                                 const std::vector<std::pair<int, double>>& transforms);

// Runs `butterandtcheb` on the design, then for each (section, K) in order types the section
// into the section box, opens the Transform Window, types K and presses its button. A K of 1
// on a section without a transform does nothing (as the window); naming a transformed
// section again presses "Reverse Transform". Leaves DEFAULT.NET in the folder. Throws
// std::runtime_error naming a file that cannot be written.
PassiveRunResult runPassiveDesign(const workfiles::WorkFolder& folder, const LadderInput& input,
                                  const workfiles::UnitSettings& units,
                                  const std::vector<std::pair<int, double>>& transforms);

// The elliptic ladder window of the design's parity (`Sellip` or `cellip`) driven the same way.
// When the terminations differ the ladder window hands on (`permutation`) to `Amstutz`, which
// runs on the normalised lowpass function and takes the transforms instead.
PassiveRunResult runEllipticDesign(const workfiles::WorkFolder& folder,
                                   const synthesis::passive::EllipticInput& input,
                                   const workfiles::UnitSettings& units,
                                   const std::vector<std::pair<int, double>>& transforms);

}  // namespace quarnel::core::app
