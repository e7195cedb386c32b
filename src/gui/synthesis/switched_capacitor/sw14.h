// The switched-capacitor synthesis window `SW14` ("Switched Capacitor"): the synthesis of a
// design in Z^(-1) as a cascade of switched-capacitor sections, one stage at a time. It shows
// the stage's function, schematic and capacitor values; the user may re-gain the stage, look
// at the table and the magnitude plots, and commits the stage with "&Continue". Everything
// shown is computed by core's ScSynthesis, which also writes DEFAULT.SW and TFILE.
#pragma once

#include <QWidget>
#include <optional>

#include "core/app/sc_synthesis.h"
#include "core/plot/results_plots.h"
#include "gui/synthesis/active/synthesis_window.h"
#include "gui/synthesis/window_picture.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarnel::gui {

class Act1tab;
class PictureArea;

class Sw14 : public SynthesisWindow {
    Q_OBJECT
  public:
    explicit Sw14(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    void setPlotWindow(Plotform* plot) override { plot_ = plot; }
    void startDesign(const core::design::Design& design) override;
    const core::design::Design& finishedDesign() const override { return finishedDesign_; }
    const core::synthesis::Circuit& finishedCircuit() const override { return finishedCircuit_; }

    // What showing the window does: enables the buttons and, when no design is in progress,
    // starts the design handed on (or the one in TFILE).
    void activateDesign();
    void enterGain();
    bool submitGain();
    void continueStage();
    void showTable();
    void plot(core::plot::ResultsPlot choice);
    void showEquations();
    bool savePicture();

    const core::app::ScSynthesis& synthesis() const { return synthesis_; }
    QString reportText() const;
    Act1tab* tableWindow();
    Plotform* plotWindow();
    QWidget* equationWindow();

    WindowDialogs dialogs{this};

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildUi();
    void showStage();
    void setButtonsEnabled(bool enabled);
    void setGainEntryVisible(bool visible);
    QList<QWidget*> buttons() const;

    core::workfiles::WorkFolder folder_;
    core::app::ScSynthesis synthesis_;
    std::optional<core::design::Design> handedOn_;
    core::design::Design finishedDesign_;
    core::synthesis::Circuit finishedCircuit_;

    QLabel* heading_ = nullptr;
    PictureArea* schematic_ = nullptr;
    QLabel* capacitors_ = nullptr;
    QWidget* gainEntry_ = nullptr;
    QLineEdit* gainText_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* plotLog_ = nullptr;
    QPushButton* plotLinear_ = nullptr;
    QPushButton* equations_ = nullptr;
    QPushButton* gain_ = nullptr;
    QPushButton* table_ = nullptr;
    QPushButton* continue_ = nullptr;

    Act1tab* tableWindow_ = nullptr;
    QWidget* equationWindow_ = nullptr;
    PictureArea* equationPicture_ = nullptr;
    Plotform* plot_ = nullptr;
};

}  // namespace quarnel::gui
