/*
 * Maps each active topology to a newly allocated designer that the caller owns. Any topology
 * without a case gets nullptr, which callers must check before using the result.
 */
#include "core/synthesis/active/stage_designers.h"

#include "core/synthesis/active/highq_stages.h"
#include "core/synthesis/active/mfb_stages.h"
#include "core/synthesis/active/single_opamp_stages.h"
#include "core/synthesis/active/state_variable_stages.h"
#include "core/synthesis/active/vcvs_stages.h"

namespace quarnel::core::synthesis::active {

std::unique_ptr<StageDesigner> makeStageDesigner(Topology topology) {
    switch (topology) {
        case Topology::MultipleFeedback:
            return std::make_unique<MultipleFeedbackStages>();
        case Topology::Vcvs:
            return std::make_unique<VcvsStages>();
        case Topology::StateVariable:
            return std::make_unique<StateVariableStages>();
        case Topology::HighQ:
            return std::make_unique<HighQStages>();
        case Topology::SingleOpAmp:
            return std::make_unique<SingleOpAmpStages>();
        default:
            return nullptr;
    }
}

}  // namespace quarnel::core::synthesis::active
