/*
 * Maps a core topology to the stage designer and picture set an ActiveSynthesisWindow is built
 * from, and opens that window. topologyOf keeps one function-local static of each designer and
 * picture class, so every window of a topology is handed references to the same objects. The
 * Topology struct holds only those references, and they stay valid because the statics live until
 * the program ends. openActiveSynthesis returns nullptr for any topology the switch does not list.
 */
#include "gui/synthesis/active/synthesis_window.h"

#include <optional>

#include "core/synthesis/active/highq_stages.h"
#include "core/synthesis/active/mfb_stages.h"
#include "core/synthesis/active/single_opamp_stages.h"
#include "core/synthesis/active/state_variable_stages.h"
#include "core/synthesis/active/vcvs_stages.h"
#include "gui/synthesis/active/active_synthesis_window.h"
#include "gui/synthesis/active/highq_pictures.h"
#include "gui/synthesis/active/mfb_pictures.h"
#include "gui/synthesis/active/single_opamp_pictures.h"
#include "gui/synthesis/active/state_variable_pictures.h"
#include "gui/synthesis/active/vcvs_pictures.h"

namespace quarnel::gui {

namespace {

// A topology's window: its stage formulas and its pictures. Both are stateless and shared by
// every window of the topology.
struct Topology {
    // References rather than copies: they point at the statics in topologyOf, so a Topology never
    // owns its parts.
    const core::synthesis::active::StageDesigner& designer;
    const StagePictures& pictures;
};

// Each static is built on the first call and shared by every call after it. The default branch
// gives nullopt for topologies without a window, and openActiveSynthesis turns that into nullptr.
std::optional<Topology> topologyOf(core::Topology topology) {
    static const core::synthesis::active::MultipleFeedbackStages mfbStages;
    static const MfbPictures mfbPictures;
    static const core::synthesis::active::StateVariableStages stateVariableStages;
    static const StateVariablePictures stateVariablePictures;
    static const core::synthesis::active::VcvsStages vcvsStages;
    static const VcvsPictures vcvsPictures;
    static const core::synthesis::active::HighQStages highQStages;
    static const HighQPictures highQPictures;
    static const core::synthesis::active::SingleOpAmpStages singleOpAmpStages;
    static const SingleOpAmpPictures singleOpAmpPictures;
    switch (topology) {
        case core::Topology::MultipleFeedback:
            return Topology{mfbStages, mfbPictures};
        case core::Topology::Vcvs:
            return Topology{vcvsStages, vcvsPictures};
        case core::Topology::StateVariable:
            return Topology{stateVariableStages, stateVariablePictures};
        case core::Topology::HighQ:
            return Topology{highQStages, highQPictures};
        case core::Topology::SingleOpAmp:
            return Topology{singleOpAmpStages, singleOpAmpPictures};
        default:
            return std::nullopt;
    }
}

}  // namespace

SynthesisWindow* openActiveSynthesis(core::Topology topology, core::workfiles::WorkFolder folder,
                                     QWidget* parent) {
    const auto parts = topologyOf(topology);
    if (!parts) return nullptr;
    // The folder is moved into the window. The new window is not shown here; the caller shows it.
    return new ActiveSynthesisWindow(parts->designer, parts->pictures, std::move(folder), parent);
}

}  // namespace quarnel::gui
