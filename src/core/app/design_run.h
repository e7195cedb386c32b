// The values one design run hands from step to step, in memory: the specification and its
// plan from "&Continue", the approximation, the design as far as it has come, the circuit a
// synthesis window made, the FIR design. The workbench and the command line each hold one
// while they walk the plan; the files the steps write are outputs, never read back here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/app/continue_design.h"
#include "core/design/approximation.h"
#include "core/fir/equiripple_design.h"
#include "core/fir/window_design.h"
#include "core/results/analogpz.h"
#include "core/synthesis/circuit.h"
#include "core/synthesis/passive/butterandtcheb.h"
#include "core/synthesis/passive/elliptic_ladder.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {

struct DesignRun {
    ContinueResult start;
    design::ApproximationOutcome approximation;
    design::Design design;                      // as far as it has come
    std::optional<synthesis::Circuit> circuit;  // made by a synthesis window
    fir::EquirippleResult equiripple;
    // A run that starts from a design file rather than an approximation: the reports the
    // folder holds.
    std::optional<results::ReportTexts> reports;
    fir::WindowDesignResult windowDesign;

    // The approximation step: computes and writes the design files. The failure message, if
    // any (nothing is then written).
    std::optional<std::string> approximate(const workfiles::WorkFolder& folder);

    // The ladder behind an active Butterworth or Tchebyscheff design: it writes DEFAULT.NET,
    // which stands until a synthesis window replaces it. It is not shown, and its refusals
    // (terminations the formulas cannot serve) pass unseen. Throws std::runtime_error naming
    // DEFAULT.NET when it cannot be written.
    void silentLadder(const workfiles::WorkFolder& folder,
                      const workfiles::UnitSettings& units) const;

    // A synthesis window finished the design: its design (gain as committed) and circuit.
    void synthesised(const design::Design& finished, synthesis::Circuit made);

    // The even-order elliptic ladder realises the type-C function, which it wrote to TFILE
    // and "rational": the results window shows that function (nothing for odd orders).
    void ellipticLadderFinished(const synthesis::passive::EllipticExtras& extras);

    // What the ladder, results and FIR analysis steps start from.
    synthesis::passive::LadderInput ladderInput() const;
    synthesis::passive::EllipticInput ellipticInput() const;
    results::ResultsInput resultsInput() const;
    // The filter of the FIR design window of this run's path (equiripple or window method).
    const fir::FirHandoff& firFilter() const;
};

}  // namespace quarnel::core::app
