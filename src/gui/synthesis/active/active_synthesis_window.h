// The active synthesis window of every topology ("Multiple Feedback" `Act1` and its kin): the
// synthesis of a design as a cascade of op-amp stages, one stage at a time. The window shows
// the current stage's transfer function, its schematic and component values; the user may
// re-gain the stage, look at the frequency-response table, the magnitude plots and the
// standard resistors, and commits the stage with "&Continue". The stages are formed, gained
// and written to DEFAULT.NET by core's ActiveSynthesis over the topology's StageDesigner; the
// topology's StagePictures draw them. The window only shows what core returns.
#pragma once

#include <QWidget>
#include <optional>

#include "core/app/active_synthesis.h"
#include "core/plot/results_plots.h"
#include "core/workfiles/work_folder.h"
#include "gui/synthesis/active/synthesis_window.h"
#include "gui/synthesis/window_picture.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarnel::gui {

class Act1tab;
class Act_res;
class PictureArea;
class Plotform;
class StagePictures;

class ActiveSynthesisWindow : public SynthesisWindow {
    Q_OBJECT
  public:
    // `designer` and `pictures` are the topology's; both must outlive the window. The
    // window's objectName is the designer's windowName(), its caption the pictures' caption().
    ActiveSynthesisWindow(const core::synthesis::active::StageDesigner& designer,
                          const StagePictures& pictures, core::workfiles::WorkFolder folder,
                          QWidget* parent = nullptr);
    ~ActiveSynthesisWindow() override;

    // The shared plot window; without one the window makes its own at the first plot.
    void setPlotWindow(Plotform* plot) override { plot_ = plot; }

    void startDesign(const core::design::Design& design) override;
    const core::design::Design& finishedDesign() const override { return finishedDesign_; }
    const core::synthesis::Circuit& finishedCircuit() const override { return finishedCircuit_; }

    // What showing the window does: enables the buttons and, when no design is in progress,
    // starts the design handed on, or else the one in TFILE (a message when it cannot be
    // used).
    void activateDesign();

    // "&Gain" shows the gain entry; "Submit" applies the typed gain. False when core refused
    // it (the message is shown).
    void enterGain();
    bool submitGain();
    // "&Continue": commits the stage; after the last one hides the window and emits finished().
    void continueStage();
    // "&Table", "&Std-Res", "Plt-&Log", "Plt-L&in", "Show Equations", "&Save".
    void showTable();
    void showStandardResistors();
    void plot(core::plot::ResultsPlot choice);
    void showEquations();
    bool savePicture();

    const core::app::ActiveSynthesis& synthesis() const { return synthesis_; }
    QString reportText() const;
    Act1tab* tableWindow();
    Act_res* resistorWindow();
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
    const core::synthesis::active::StageDesigner& designer_;
    const StagePictures& pictures_;
    core::app::ActiveSynthesis synthesis_;
    std::optional<core::design::Design> handedOn_;
    core::design::Design finishedDesign_;
    core::synthesis::Circuit finishedCircuit_;

    QLabel* heading_ = nullptr;
    PictureArea* schematic_ = nullptr;
    QLabel* components_ = nullptr;
    QBoxLayout* stageRow_ = nullptr;
    QWidget* gainEntry_ = nullptr;
    QLineEdit* gainText_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* plotLog_ = nullptr;
    QPushButton* plotLinear_ = nullptr;
    QPushButton* equations_ = nullptr;
    QPushButton* gain_ = nullptr;
    QPushButton* stdRes_ = nullptr;
    QPushButton* table_ = nullptr;
    QPushButton* continue_ = nullptr;

    Act1tab* tableWindow_ = nullptr;
    Act_res* resistorWindow_ = nullptr;
    QWidget* equationWindow_ = nullptr;
    PictureArea* equationPicture_ = nullptr;
    Plotform* plot_ = nullptr;
};

}  // namespace quarnel::gui
