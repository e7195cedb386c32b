/*
 * Decides the ordered steps of a design from the specification model. FIR paths get a design step
 * and an analysis step. Analog paths start with the approximation, add a synthesis step chosen by
 * kind, family and topology, and end with the results. A topology without a stage designer ends
 * the plan with an unavailable step instead.
 */
#include "core/app/design_plan.h"

#include "core/synthesis/active/stage_designers.h"

namespace quarnel::core::app {
namespace {

DesignStep step(StepKind kind) {
    // Plain steps carry no topology and no message.
    return DesignStep{kind, Topology::SkipSynthesis, {}};
}

DesignStep unavailable(std::string message) {
    return DesignStep{StepKind::Unavailable, Topology::SkipSynthesis, std::move(message)};
}

bool ladderFamily(Family family) {
    // Only these two families use the ladder windows; every other passive analog family gets the
    // elliptic ladder.
    return family == Family::Butterworth || family == Family::Tchebyscheff;
}

}  // namespace

bool DesignPlan::synthesises() const {
    // Silent ladders, analysis steps, results and unavailable steps do not count as synthesis.
    for (const auto& s : steps)
        if (s.kind == StepKind::PassiveLadder || s.kind == StepKind::EllipticLadder ||
            s.kind == StepKind::ActiveSynthesis || s.kind == StepKind::SwitchedCapacitorSynthesis)
            return true;
    return false;
}

std::string synthesisCaption(Topology topology) {
    switch (topology) {
        case Topology::MultipleFeedback:
            return "Multiple Feedback";
        case Topology::StateVariable:
            return "State Variable";
        case Topology::Vcvs:
            return "VCVS";
        case Topology::HighQ:
            return "High-Q Op-Amp";
        case Topology::SingleOpAmp:
            return "Third Order, Single Op-Amp";
        case Topology::SkipSynthesis:
            break;
    }
    // SkipSynthesis, or any value outside the cases, gives an empty caption.
    return "";
}

DesignPlan planDesign(const SpecModel& model) {
    DesignPlan plan;
    auto& s = plan.steps;
    switch (model.path()) {
        case DesignPath::FirEquiripple:
            s = {step(StepKind::FirEquiripple), step(StepKind::FirAnalysis)};
            return plan;
        case DesignPath::FirWindow:
            s = {step(StepKind::FirWindowMethod), step(StepKind::FirAnalysis)};
            return plan;
        case DesignPath::Analog:
            break;
    }
    s.push_back(step(StepKind::Approximation));
    const bool ladder = ladderFamily(model.family());
    switch (model.kind()) {
        case Kind::Passive:
            s.push_back(step(ladder ? StepKind::PassiveLadder : StepKind::EllipticLadder));
            break;
        case Kind::Active:
            // The ladder follows every analog Butterworth and Tchebyscheff design; an active
            // synthesis replaces its DEFAULT.NET.
            if (ladder) s.push_back(step(StepKind::SilentLadder));
            if (model.topology() != Topology::SkipSynthesis) {
                // Checking for a designer here stops the plan before the results step, so no step
                // is planned that cannot run.
                if (!synthesis::active::makeStageDesigner(model.topology())) {
                    s.push_back(unavailable("The " + synthesisCaption(model.topology()) +
                                            " synthesis window is not available yet."));
                    return plan;
                }
                s.push_back(DesignStep{StepKind::ActiveSynthesis, model.topology(), {}});
            }
            break;
        case Kind::SwitchedCapacitor:
            s.push_back(step(StepKind::SwitchedCapacitorSynthesis));
            break;
        // A digital kind on the analog path gets no synthesis step, only the approximation and the
        // results.
        case Kind::Digital:
            break;
    }
    s.push_back(step(StepKind::Results));
    return plan;
}

}  // namespace quarnel::core::app
