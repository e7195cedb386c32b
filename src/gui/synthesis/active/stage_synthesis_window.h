// The frame of the stage-by-stage synthesis windows: every active topology ("Multiple
// Feedback" `Act1` and its kin) and the switched-capacitor window `SW14`. The window shows
// the current stage's transfer function, its schematic and part values; the user may re-gain
// the stage, look at the frequency-response table and the magnitude plots, and commits the
// stage with "&Continue". Everything shown comes from the core StageSession the window
// supplies; the window adds the schematic and equation pictures of the current stage and a
// Look (names, fonts, layout, extras).
#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/app/stage_session.h"
#include "core/plot/results_plots.h"
#include "core/workfiles/work_folder.h"
#include "gui/synthesis/active/synthesis_window.h"
#include "gui/synthesis/window_picture.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRectF;

namespace quarnel::gui {

class Act1tab;
class PictureArea;
class Plotform;

class StageSynthesisWindow : public SynthesisWindow {
    Q_OBJECT
  public:
    // What tells the windows of the frame apart.
    struct Look {
        QString name;                 // objectName, and the plot window's requester
        QString caption;              // window title
        const char* valuesName = "";  // objectName of the part-value list
        double fontSize = 9.75;       // points, of the heading and the part values
        double schematicScale = 1;    // pixels per drawing unit of the schematics
        QSize size;                   // the window's first size
        // The part values beside the schematic (each stage may put them below it), or always
        // under it with the free space below them.
        bool valuesBesideSchematic = true;
        bool standardResistors = false;  // a "&Std-Res" button, shown for stages that have a report
        // "Show Equations" stays available while a gain is typed or the table is shown.
        bool equationsAlwaysEnabled = false;
    };

    using Painter = std::function<void(QPainter&, const QRectF&)>;

    // The schematic of the current stage.
    struct Schematic {
        QSizeF size;  // in drawing units
        Painter paint;
        bool shown = true;         // false: the stage has no schematic to show
        bool valuesBelow = false;  // with valuesBesideSchematic: this stage's list goes under it
    };

    StageSynthesisWindow(const Look& look, core::workfiles::WorkFolder folder, QWidget* parent);
    ~StageSynthesisWindow() override;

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
    // "&Table", "Plt-&Log", "Plt-L&in", "Show Equations", "&Save".
    void showTable();
    void plot(core::plot::ResultsPlot choice);
    void showEquations();
    bool savePicture();

    QString reportText() const;
    Act1tab* tableWindow();
    Plotform* plotWindow();
    QWidget* equationWindow();

    WindowDialogs dialogs{this};

  protected:
    // The stage model the window shows. Not called before the window is shown or used.
    virtual core::app::StageSession& session() = 0;
    virtual const core::app::StageSession& session() const = 0;
    // The pictures of the session's current stage.
    virtual Schematic stageSchematic() const = 0;
    virtual Painter stageEquation() const = 0;
    // With Look::standardResistors: whether the current stage has a resistor report, and
    // "&Std-Res" showing it.
    virtual bool stageHasStandardResistors() const { return false; }
    virtual void showStandardResistors() {}

    const core::workfiles::WorkFolder& folder() const { return folder_; }
    // Enables or disables the command buttons (a child window that disabled them enables them
    // again when it returns).
    void setButtonsEnabled(bool enabled);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildUi();
    void showStage();
    void setGainEntryVisible(bool visible);
    // The buttons setButtonsEnabled switches.
    QList<QWidget*> buttons() const;

    const Look look_;
    core::workfiles::WorkFolder folder_;
    std::optional<core::design::Design> handedOn_;
    core::design::Design finishedDesign_;
    core::synthesis::Circuit finishedCircuit_;

    // The stage: heading, schematic, part values and the hidden gain entry.
    QLabel *heading_ = nullptr, *values_ = nullptr;
    PictureArea* schematic_ = nullptr;
    QBoxLayout* stageRow_ = nullptr;  // with valuesBesideSchematic
    QWidget* gainEntry_ = nullptr;
    QLineEdit* gainText_ = nullptr;
    // The command buttons from left to right ("&Std-Res" only with standardResistors).
    QPushButton *save_ = nullptr, *plotLog_ = nullptr, *plotLinear_ = nullptr;
    QPushButton *equations_ = nullptr, *gain_ = nullptr, *stdRes_ = nullptr;
    QPushButton *table_ = nullptr, *continue_ = nullptr;
    // The child windows, made at their first use.
    Act1tab* tableWindow_ = nullptr;
    QWidget* equationWindow_ = nullptr;
    PictureArea* equationPicture_ = nullptr;
    Plotform* plot_ = nullptr;
};

}  // namespace quarnel::gui
