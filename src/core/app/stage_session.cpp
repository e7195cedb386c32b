/*
 * Implements the two non-virtual entry points of a stage session, each of which checks whether a
 * design is in progress before handing on to the derived session.
 */
#include "core/app/stage_session.h"

#include "core/common/engineering_number.h"

namespace quarnel::core::app {

std::optional<std::string> StageSession::activate() {
    if (inProgress()) return std::nullopt;
    const auto file = workfiles::readDesignFile(folder_);
    if (!file) return "Cannot read TFILE";
    return activate(*file);
}

std::optional<std::string> StageSession::submitGain(std::string_view gainText) {
    if (!inProgress()) return std::nullopt;
    if (!hasStageGain()) return std::string(noStageGain);
    const auto typed = parseEngineeringNumber(gainText);
    if (typed.refused()) return refusedNumberMessage("Gain", gainText);
    // An empty field parses as Form::Empty with value 0, so it reaches this check and is refused
    // with the zero-gain message.
    if (typed.value == 0) return std::string(gainCannotBeZero);
    regainStage(typed.value);
    return std::nullopt;
}

}  // namespace quarnel::core::app
