#include "core/app/passive_driver.h"

#include "core/app/passive_window.h"
#include "core/app/transform_window.h"
#include "core/common/number_text.h"
#include "core/synthesis/netlist.h"

namespace quarnel::core::app {

PassiveRunResult runPassiveDesign(const workfiles::WorkFolder& folder, const LadderInput& input,
                                  const workfiles::UnitSettings& units,
                                  const std::vector<std::pair<int, double>>& transforms) {
    PassiveRunResult result;
    result.caption = passiveCaption;
    PassiveWindow passive(folder, units, input);
    TransformWindow transformWindow(passive);
    if (passive.run().failure) {
        result.failure = passive.result().failure;
        return result;
    }
    for (const auto& [section, k] : transforms) {
        passive.typeSection(fieldText(section));
        passive.leaveSectionBox();
        if (!transformWindow.open()) {
            result.failure = "Section" + numberText(section) + ". " +
                             "No transforms are available for this section.";
            break;
        }
        if (!transformWindow.view().implementVisible) {
            result.failure = transformWindow.view().caption;
            break;
        }
        transformWindow.setKBox(fieldText(k));
        if (auto message = transformWindow.pressImplement()) {
            result.failure = std::move(message);
            break;
        }
    }
    const LadderResult& ladder = passive.result();
    result.report = synthesis::passive::reportLines(ladder.report);
    result.message = ladder.message;
    result.kforward = ladder.kforward;
    result.circuit = ladder.circuit;
    return result;
}

}  // namespace quarnel::core::app
