// The stage designers of the active topologies: one per topology that has its formulas.
#pragma once

#include <memory>

#include "core/common/codes.h"
#include "core/synthesis/active/stage_framework.h"

namespace quarnel::core::synthesis::active {

// The stage designer of a topology; nullptr for topologies without one yet (and for Skip
// Synthesis).
std::unique_ptr<StageDesigner> makeStageDesigner(Topology topology);

}  // namespace quarnel::core::synthesis::active
