#include "core/app/stage_session.h"

#include "core/common/engineering_number.h"

namespace quarnel::core::app {

StagePolynomial withUserGain(StagePolynomial p, double u) {
    p.N2 *= u;
    p.n1 *= u;
    p.N0 *= u;
    return p;
}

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
    if (typed.value == 0) return std::string(gainCannotBeZero);
    regainStage(typed.value);
    return std::nullopt;
}

}  // namespace quarnel::core::app
