// What the main window sees of an active synthesis window, whatever its topology.
#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/common/codes.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::gui {

class Plotform;

class SynthesisWindow : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

    // The shared plot window the stage plots go to.
    virtual void setPlotWindow(Plotform* plot) = 0;

    // Closing a synthesis window ends the program through this; the main window replaces it
    // with its own quit, which asks first while the design is unsaved.
    std::function<void()> quit = [] { QCoreApplication::quit(); };

  signals:
    // The last stage was committed: TFILE holds the design with the gain the stage gains
    // produced and DEFAULT.NET the whole netlist; the window has hidden itself.
    void finished();
};

// The synthesis window of an active topology, a child window of `parent` (not shown), or
// nullptr for Skip Synthesis and the topologies without a window yet. Showing the window
// starts a design from TFILE in the folder.
SynthesisWindow* openActiveSynthesis(core::Topology topology, core::workfiles::WorkFolder folder,
                                     QWidget* parent);

}  // namespace quarnel::gui
