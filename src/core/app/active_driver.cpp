/*
 * Runs a stage-by-stage synthesis session to its end without a window. It activates the session,
 * then for each stage applies an optional user gain, records the report and table, and commits,
 * until the session is no longer in progress. runActiveDesign builds the session from a topology's
 * stage designer. runSynthesisStep routes a plan step either to that run or to the
 * switched-capacitor run.
 */
#include "core/app/active_driver.h"

#include "core/app/active_synthesis.h"
#include "core/app/sc_synthesis.h"
#include "core/common/number_text.h"
#include "core/synthesis/active/stage_designers.h"

namespace quarnel::core::app {

ActiveRunResult runStageDesign(StageSession& session, const design::Design& design,
                               const std::map<int, double>& userGains) {
    ActiveRunResult result;
    // A message from activation ends the run with nothing designed.
    if (auto failure = session.activate(design)) {
        result.failure = std::move(failure);
        return result;
    }
    while (session.inProgress()) {
        const auto gain = userGains.find(session.stageView().stage);
        if (gain != userGains.end()) {
            // The gain is submitted as field text, as a typed value would be; a message it returns
            // is recorded and the run goes on.
            if (auto message = session.submitGain(fieldText(gain->second)))
                result.messages.push_back(*message);
        }
        result.stageReports.push_back(session.reportText());
        // A circuit of fixed gain has no table of a cascade to show.
        if (session.hasStageGain()) result.stageTables.push_back(session.tableText());
        // The failure is checked after the report is recorded, so the report of the failing stage
        // is still in the result.
        if (auto failure = session.stageFailure(); !failure.empty()) {
            result.failure = std::move(failure);
            return result;
        }
        const auto committed = session.commit();
        // Only the commit after the last stage carries the finished design.
        if (committed.finished) result.design = committed.file;
    }
    result.circuit = session.circuit();
    return result;
}

ActiveRunResult runActiveDesign(const workfiles::WorkFolder& folder, const design::Design& design,
                                const std::map<int, double>& userGains, Topology topology) {
    const auto designer = synthesis::active::makeStageDesigner(topology);
    if (!designer) {
        ActiveRunResult result;
        result.failure = "No active synthesis for topology " + std::to_string(toCode(topology));
        return result;
    }
    ActiveSynthesis session(folder, *designer);
    auto result = runStageDesign(session, design, userGains);
    result.caption = synthesisCaption(topology);
    return result;
}

ActiveRunResult runSynthesisStep(const workfiles::WorkFolder& folder, const DesignStep& step,
                                 const design::Design& design,
                                 const std::map<int, double>& userGains) {
    if (step.kind == StepKind::SwitchedCapacitorSynthesis)
        return runScDesign(folder, design, userGains);
    return runActiveDesign(folder, design, userGains, step.topology);
}

}  // namespace quarnel::core::app
