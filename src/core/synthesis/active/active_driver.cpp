/*
 * Runs an active design without user input: the topology picks a stage designer, and a synthesis
 * session built on it is activated. Each stage in turn gets its supplied gain, has its report and
 * table recorded, and is committed; the session's circuit ends the result.
 */
#include "core/synthesis/active/active_driver.h"

#include "core/common/number_text.h"
#include "core/synthesis/active/mfb_stages.h"

namespace quarnel::core::synthesis::active {

// Only the multiple-feedback topology has a designer here; any other topology yields null, which
// runActiveDesign turns into a failure.
std::unique_ptr<StageDesigner> makeStageDesigner(Topology topology) {
    switch (topology) {
        case Topology::MultipleFeedback:
            return std::make_unique<MultipleFeedbackStages>();
        default:
            return nullptr;
    }
}

ActiveRunResult runActiveDesign(const workfiles::WorkFolder& folder,
                                const workfiles::DesignFile& design,
                                const std::map<int, double>& userGains, Topology topology) {
    ActiveRunResult result;
    const auto designer = makeStageDesigner(topology);
    if (!designer) {
        result.failure = "No active synthesis for topology " + std::to_string(toCode(topology));
        return result;
    }
    ActiveSynthesis session(folder, *designer);
    if (auto failure = session.activate(design)) {
        result.failure = std::move(failure);
        return result;
    }
    // Every pass ends in commit, so leaving the loop depends on commit moving the session on.
    // Stages missing from userGains keep the session's own gain.
    while (session.inProgress()) {
        const auto gain = userGains.find(session.view().stage);
        if (gain != userGains.end()) {
            if (auto message = session.submitGain(fieldText(gain->second)))
                result.messages.push_back(*message);
        }
        result.stageReports.push_back(session.view().reportText());
        result.stageTables.push_back(session.tableText());
        const auto committed = session.commit();
        if (committed.finished) result.design = committed.file;
    }
    result.circuit = session.circuit();
    return result;
}

}  // namespace quarnel::core::synthesis::active
