// The "90 Degree Phase Splitter" window `Phasevb`: reads its boxes into a PhaseSpec, makes one
// core call (runPhaseSplitter) and shows the table (`Phaseval`) and the two networks'
// transfer functions (`Phasea`); the networks' files are moved to the names the user gives.
// "&Plot Phases" opens two plot windows: both networks' phases, and the deviation of their
// difference from 90° with the design's error band; open plots follow a new calculation.
#pragma once

#include <QWidget>
#include <array>

#include "core/tools/phase/phase_splitter.h"
#include "core/workfiles/work_folder.h"
#include "gui/widgets/report_box.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quarnel::gui {

class Phaseval;
class Phasea;
class Plotform;

class Phasevb : public QWidget {
    Q_OBJECT
  public:
    Phasevb(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    core::tools::phase::PhaseSpec spec() const;
    void calculate();  // "&Calculate"
    // "Save A-Network" / "Save B-Network" after the dialog: moves the working file to `path`.
    // False (silently) when there is nothing to move or the target exists.
    bool saveNetwork(bool aNetwork, const QString& path);

    const core::tools::phase::PhaseDesign& design() const { return design_; }
    Phaseval* table() const { return table_; }
    Phasea* network() const { return network_; }
    // The plot windows of "&Plot Phases" (none before it is first chosen).
    Plotform* phasesPlot() const { return phasesPlot_; }
    Plotform* differencePlot() const { return differencePlot_; }
    ReportDialogs dialogs;

  signals:
    void returnToMain();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void optionChanged();
    void setResultsVisible(bool visible);
    void showNetwork(bool aNetwork);
    void showPlots();
    void drawPlots();

    core::workfiles::WorkFolder folder_;
    core::tools::phase::PhaseDesign design_;
    std::array<QRadioButton*, 3> options_{};
    std::array<QLabel*, 3> labels_{};
    std::array<QLineEdit*, 3> values_{};
    QLineEdit* f1_ = nullptr;
    QLineEdit* f2_ = nullptr;
    std::array<QPushButton*, 6> results_{};
    Phaseval* table_ = nullptr;
    Phasea* network_ = nullptr;
    Plotform* phasesPlot_ = nullptr;
    Plotform* differencePlot_ = nullptr;
};

}  // namespace quarnel::gui
