// What follows "&Continue": the ordered design steps of a specification, decided here once for
// the workbench and the command line. Each walks the list; neither decides a path itself.
//
//   FIR equiripple    design window → FIR analysis
//   FIR window        design window → FIR analysis
//   analog, passive   approximation → ladder window (Butterworth, Tchebyscheff; elliptic by
//                     the parity of its prototype order) → results
//   analog, active    approximation → silent ladder (Butterworth, Tchebyscheff) →
//                     synthesis window of the topology (none for Skip Synthesis) → results
//   digital IIR       approximation → results (with the DSP coefficient file)
//   switched cap.     approximation → switched-capacitor window → results
//
// A path that is not built yet ends in an Unavailable step carrying the message to show; the
// steps before it still run, so the files they write are there for the user to look at.
#pragma once

#include <string>
#include <vector>

#include "core/app/spec_model.h"
#include "core/common/codes.h"

namespace quarnel::core::app {

enum class StepKind {
    Approximation,    // analog specification → design files (TFILE, tfile2, tfile1, reports)
    SilentLadder,     // the Butterworth/Tchebyscheff ladder behind an active design
    PassiveLadder,    // the "Passive" ladder window
    EllipticLadder,   // the "Elliptical - Odd Order" or "Elliptical - Even Order" window
    ActiveSynthesis,  // the active synthesis window of `topology`
    SwitchedCapacitorSynthesis,  // the "Switched Capacitor" window (DEFAULT.SW)
    Results,          // the results window
    FirEquiripple,    // the "FIR Equiripple" design window
    FirWindowMethod,  // the "FIR Window" design window
    FirAnalysis,      // the FIR analysis window
    Unavailable,      // a window not built yet: `message` is shown and the walk ends
};

struct DesignStep {
    StepKind kind = StepKind::Results;
    Topology topology = Topology::SkipSynthesis;  // ActiveSynthesis
    std::string message;                          // Unavailable

    bool operator==(const DesignStep&) const = default;
};

struct DesignPlan {
    std::vector<DesignStep> steps;

    // A synthesis window makes this design's circuit (its DEFAULT.NET is the one to save).
    bool synthesises() const;
    // The plan ends in a window that is not built yet.
    bool unavailable() const {
        return !steps.empty() && steps.back().kind == StepKind::Unavailable;
    }
};

// The steps for the model's codes (the specification is assumed valid).
DesignPlan planDesign(const SpecModel& model);

// The caption of the active synthesis window of a topology ("" for Skip Synthesis).
std::string synthesisCaption(Topology topology);

}  // namespace quarnel::core::app
