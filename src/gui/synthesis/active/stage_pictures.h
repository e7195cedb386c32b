// What an active synthesis window draws for its topology: the schematic of each stage kind
// with its part names and the transfer function of each kind written in the part values.
// The window frame (StageSynthesisWindow) is the same for every topology; a topology brings
// its core StageDesigner and one StagePictures. Pictures are painted with QPainter into any
// rectangle, scaled to fit and centred, so the same drawing serves the window, a saved image
// and a printout.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include "core/synthesis/active/stage_framework.h"

class QPainter;

namespace quarnel::gui {

class StagePictures {
  public:
    virtual ~StagePictures() = default;

    // The window's caption, e.g. "Multiple Feedback".
    virtual QString caption() const = 0;

    // The schematic of a stage. `variant` is StageCircuit::variant (the topology's meaning);
    // nothing need be painted for StageKind::Other, which the window does not show.
    virtual void paintSchematic(QPainter& painter, const QRectF& area,
                                core::synthesis::active::StageKind kind, int variant) const = 0;
    // The size of that schematic in drawing units (about a pixel each at its natural size):
    // a picture area of this size times one factor shows every kind at the same scale.
    virtual QSizeF schematicSize(core::synthesis::active::StageKind kind, int variant) const = 0;

    // The transfer function of a stage kind in terms of its parts ("Show Equations").
    virtual void paintEquation(QPainter& painter, const QRectF& area,
                               core::synthesis::active::StageKind kind) const = 0;

    // Whether the component list goes under the schematic rather than beside it (a list
    // running several values to a line needs the width).
    virtual bool componentsBelowSchematic(core::synthesis::active::StageKind kind) const {
        return kind == core::synthesis::active::StageKind::Notch;
    }
};

}  // namespace quarnel::gui
