#include "core/app/active_driver.h"

#include "core/app/active_synthesis.h"
#include "core/common/number_text.h"
#include "core/synthesis/active/stage_designers.h"

namespace quarnel::core::app {

ActiveRunResult runActiveDesign(const workfiles::WorkFolder& folder, const design::Design& design,
                                const std::map<int, double>& userGains, Topology topology) {
    ActiveRunResult result;
    const auto designer = synthesis::active::makeStageDesigner(topology);
    if (!designer) {
        result.failure = "No active synthesis for topology " + std::to_string(toCode(topology));
        return result;
    }
    ActiveSynthesis session(folder, *designer);
    if (auto failure = session.activate(design)) {
        result.failure = std::move(failure);
        return result;
    }
    while (session.inProgress()) {
        const auto gain = userGains.find(session.view().stage);
        if (gain != userGains.end()) {
            if (auto message = session.submitGain(fieldText(gain->second)))
                result.messages.push_back(*message);
        }
        result.stageReports.push_back(session.view().reportText());
        // A circuit of fixed gain has no table of a cascade to show.
        if (designer->hasStageGain()) result.stageTables.push_back(session.tableText());
        if (!session.view().circuit.failure.empty()) {
            result.failure = session.view().circuit.failure;
            return result;
        }
        const auto committed = session.commit();
        if (committed.finished) result.design = committed.file;
    }
    result.circuit = session.circuit();
    return result;
}

}  // namespace quarnel::core::app
