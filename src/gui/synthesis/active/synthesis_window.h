// What the main window sees of an active synthesis window, whatever its topology.
#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/common/codes.h"
#include "core/synthesis/circuit.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::gui {

class Plotform;

class SynthesisWindow : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    // The shared plot window the stage plots go to.
    virtual void setPlotWindow(Plotform* plot) = 0;

    // Shows the window on the design the approximation handed on. (Shown without one, the
    // window starts from the design file in the working folder.)
    virtual void startDesign(const core::design::Design& design) = 0;

    // After finished(): the design with the gain the stage gains produced, and the circuit
    // written to DEFAULT.NET.
    virtual const core::design::Design& finishedDesign() const = 0;
    virtual const core::synthesis::Circuit& finishedCircuit() const = 0;

    // Closing a synthesis window ends the program through this; the main window replaces it
    // with its own quit, which asks first while the design is unsaved.
    std::function<void()> quit = [] { QCoreApplication::quit(); };

  signals:
    // The last stage was committed: TFILE holds the design with the gain the stage gains
    // produced and DEFAULT.NET the whole netlist; the window has hidden itself.
    void finished();
};

// The synthesis window of an active topology, a child window of `parent` (not shown), or
// nullptr for Skip Synthesis and the topologies without a window yet.
SynthesisWindow* openActiveSynthesis(core::Topology topology, core::workfiles::WorkFolder folder,
                                     QWidget* parent);

}  // namespace quarnel::gui
