/*
 * Implements the common stage window. buildUi creates the heading, the schematic area, the value
 * list, the hidden gain entry and the button row, and binds each button to a member. Showing the
 * window runs activateDesign, which asks the session to start a design. showStage then fills every
 * widget from the session and the subclass's pictures. Gain submission and commit both end in
 * showStage, so the display follows the session after each change. buttons() is the one list used
 * for enabling, disabling and hiding from the saved picture.
 */
#include "gui/synthesis/active/stage_synthesis_window.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "gui/plot/plotform.h"
#include "gui/synthesis/active/act1tab.h"
#include "gui/synthesis/stage_window_parts.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/picture_area.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

namespace {

// Plain-text format shows the report strings as written, with no rich-text interpretation.
QLabel* reportLabel(QWidget* parent, const char* name, double fontSize) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(boldReportFont(fontSize));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// An empty vector gives an empty string, and the label then shows nothing.
QString joinedLines(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const auto& line : lines)
        joined << QString::fromStdString(line);
    return joined.join('\n');
}

}  // namespace

// look_ is const and the UI is built at once, so Look settings such as valuesBesideSchematic and
// standardResistors are fixed for the window's life.
StageSynthesisWindow::StageSynthesisWindow(const Look& look, core::workfiles::WorkFolder folder,
                                           QWidget* parent)
    : SynthesisWindow(parent, Qt::Window), look_(look), folder_(std::move(folder)) {
    setObjectName(look_.name);
    setWindowTitle(look_.caption);
    buildUi();
}

StageSynthesisWindow::~StageSynthesisWindow() = default;

void StageSynthesisWindow::buildUi() {
    whiteBackground(this);
    auto* layout = new QVBoxLayout(this);
    heading_ = reportLabel(this, "Heading", look_.fontSize);
    layout->addWidget(heading_);

    // The schematic starts hidden and is shown by showStage only when the stage has a picture.
    schematic_ = new PictureArea(this);
    schematic_->setObjectName("Schematic");
    schematic_->hide();
    values_ = reportLabel(this, look_.valuesName, look_.fontSize);
    values_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With values beside the schematic, stageRow_ is kept so that showStage can switch it to
    // top-to-bottom for each stage. Otherwise stageRow_ stays null and showStage skips that step.
    if (look_.valuesBesideSchematic) {
        stageRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
        stageRow_->addWidget(schematic_);
        stageRow_->addSpacing(12);
        stageRow_->addWidget(values_, 1);
        layout->addLayout(stageRow_, 1);
        layout->addSpacing(8);
    } else {
        layout->addWidget(schematic_, 0, Qt::AlignLeft);
        layout->addWidget(values_);
        layout->addStretch(1);
    }

    // The entry row arrives with its line edit and Submit button. Only setGainEntryVisible shows
    // or hides the row.
    const auto entry = makeGainEntry(this);
    gainEntry_ = entry.row;
    gainText_ = entry.text;
    auto* submit = entry.submit;
    layout->addWidget(gainEntry_);

    auto* buttonRow = new QHBoxLayout;
    save_ = addButton(this, buttonRow, "&Save", "Save", [this] { savePicture(); });
    plotLog_ = addButton(this, buttonRow, "Plt-&Log", "PltLog",
                         [this] { plot(core::plot::ResultsPlot::LogMagnitude); });
    plotLinear_ = addButton(this, buttonRow, "Plt-L&in", "PltLin",
                            [this] { plot(core::plot::ResultsPlot::LinearMagnitude); });
    equations_ =
        addButton(this, buttonRow, "Show Equations", "ShowEquations", [this] { showEquations(); });
    gain_ = addButton(this, buttonRow, "&Gain", "Gain", [this] { enterGain(); });
    // Without standardResistors, stdRes_ stays null. buttons() and showStage test it before using
    // it.
    if (look_.standardResistors)
        stdRes_ =
            addButton(this, buttonRow, "&Std-Res", "StdRes", [this] { showStandardResistors(); });
    table_ = addButton(this, buttonRow, "&Table", "Table", [this] { showTable(); });
    continue_ = addButton(this, buttonRow, "&Continue", "Continue", [this] { continueStage(); });
    layout->addLayout(buttonRow);
    // Submit and Return both run submitGain, and its bool result is dropped here.
    connect(submit, &QPushButton::clicked, this, [this] { submitGain(); });
    connect(gainText_, &QLineEdit::returnPressed, this, [this] { submitGain(); });
    resize(look_.size);
}

QList<QWidget*> StageSynthesisWindow::buttons() const {
    // With equationsAlwaysEnabled, "Show Equations" is left out of this list, so disabling the
    // buttons for the gain entry or the table keeps it usable.
    QList<QWidget*> list{save_, plotLog_, plotLinear_};
    if (!look_.equationsAlwaysEnabled) list << equations_;
    list << gain_;
    if (stdRes_) list << stdRes_;
    list << table_ << continue_;
    return list;
}

void StageSynthesisWindow::setButtonsEnabled(bool enabled) {
    for (QWidget* b : buttons())
        b->setEnabled(enabled);
}

// Opening the entry disables the command buttons while a gain is typed, and closing it enables
// them again. Focus plus select-all makes typing replace the old value.
void StageSynthesisWindow::setGainEntryVisible(bool visible) {
    gainEntry_->setVisible(visible);
    setButtonsEnabled(!visible);
    if (visible) {
        gainText_->setFocus();
        gainText_->selectAll();
    }
}

void StageSynthesisWindow::showEvent(QShowEvent* event) {
    SynthesisWindow::showEvent(event);
    activateDesign();
}

void StageSynthesisWindow::changeEvent(QEvent* event) {
    SynthesisWindow::changeEvent(event);
    // Buttons left disabled by "&Table" or "&Std-Res" come back when the window is active again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !gainEntry_->isVisible())
        setButtonsEnabled(true);
}

void StageSynthesisWindow::closeEvent(QCloseEvent* event) {
    // The window stays when the user decides not to quit after all.
    event->ignore();
    quit();
}

// The design waits in handedOn_ until activateDesign consumes it. Showing a hidden window triggers
// that through showEvent, but an already visible window keeps the design until it is shown again.
void StageSynthesisWindow::startDesign(const core::design::Design& design) {
    handedOn_ = design;
    show();
    raise();
}

void StageSynthesisWindow::activateDesign() {
    setButtonsEnabled(true);
    // A design in progress keeps its stage and display on every re-show; only the buttons are
    // re-enabled.
    if (session().inProgress()) return;
    gainEntry_->hide();
    schematic_->hide();
    heading_->clear();
    values_->clear();
    // handedOn_ is cleared whether or not activation succeeds, so a refused design is not tried
    // again on the next show.
    const auto message = handedOn_ ? session().activate(*handedOn_) : session().activate();
    handedOn_.reset();
    // On a message the widgets stay cleared and no stage is shown.
    if (message) {
        dialogs.showMessage(QString::fromStdString(*message));
        return;
    }
    showStage();
}

void StageSynthesisWindow::showStage() {
    const auto& view = session().stageView();
    heading_->setText(QString::fromStdString(view.heading + "\n" + view.polynomialLine));
    const Schematic picture = stageSchematic();
    if (stageRow_)
        stageRow_->setDirection(picture.valuesBelow ? QBoxLayout::TopToBottom
                                                    : QBoxLayout::LeftToRight);
    // The widget's fixed size is drawing units times schematicScale, truncated, plus a 12-pixel
    // margin. For example, a 640 × 240 box at scale 1 gives 652 × 252 pixels.
    const QSizeF size = picture.size * look_.schematicScale;
    schematic_->setFixedSize(static_cast<int>(size.width()) + 12,
                             static_cast<int>(size.height()) + 12);
    schematic_->setPainter(picture.paint);
    schematic_->setVisible(picture.shown);
    values_->setText(joinedLines(session().valueLines()));
    // A circuit of fixed gain has no gain to enter and no cascade to tabulate or plot; a
    // circuit without report rows has no standard-resistor report.
    for (QWidget* b : {gain_, table_, plotLog_, plotLinear_})
        b->setVisible(session().hasStageGain());
    if (stdRes_) stdRes_->setVisible(stageHasStandardResistors());
    // An open equation window follows the new stage, and a hidden one is refreshed when it is next
    // shown.
    if (equationWindow_ && equationWindow_->isVisible()) showEquations();
}

QString StageSynthesisWindow::reportText() const {
    // A blank line separates the heading from the part values.
    return heading_->text() + "\n\n" + values_->text();
}

void StageSynthesisWindow::enterGain() {
    setGainEntryVisible(true);
}

bool StageSynthesisWindow::submitGain() {
    // The entry closes before any message, so the buttons come back either way. On refusal the
    // stage display is left as it was.
    const auto message = session().submitGain(gainText_->text().toStdString());
    setGainEntryVisible(false);
    if (message) {
        dialogs.showMessage(QString::fromStdString(*message));
        return false;
    }
    schematic_->hide();
    showStage();
    return true;
}

void StageSynthesisWindow::continueStage() {
    // The gain text is reset to "1", so the next entry starts from unit gain.
    gainText_->setText("1");
    schematic_->hide();
    core::app::CommitOutcome outcome;
    // A throwing commit shows its message and redisplays the current stage.
    try {
        outcome = session().commit();
    } catch (const std::exception& e) {
        dialogs.showMessage(QString::fromStdString(e.what()));
        showStage();
        return;
    }
    if (!outcome.finished) {
        showStage();
        return;
    }
    // The results are stored before finished() is emitted, so receivers can read them through
    // finishedDesign() and finishedCircuit().
    finishedDesign_ = outcome.file;
    finishedCircuit_ = session().circuit();
    heading_->clear();
    values_->clear();
    hide();
    emit finished();
}

void StageSynthesisWindow::showTable() {
    // The buttons stay disabled until the table window's returned signal or the window's next
    // activation (changeEvent) enables them.
    setButtonsEnabled(false);
    tableWindow()->showTable(QString::fromStdString(session().tableText()));
}

void StageSynthesisWindow::plot(core::plot::ResultsPlot choice) {
    const auto data = session().plotData();
    core::plot::ResponsePlotData response;
    response.frequency = data.frequency;
    response.magnitude = data.magnitude;
    response.dB = data.dB;
    response.fe = data.fe;
    Plotform* window = plotWindow();
    // The lambda captures the response and choice by value, so the plot window can redraw at any
    // canvas size after this method returns.
    window->setRequester(look_.name, [response, choice](core::plot::CanvasSize size) {
        return core::plot::resultsPlot(choice, response, size);
    });
    window->show();
    window->raise();
}

void StageSynthesisWindow::showEquations() {
    // This call is made for its side effect of creating the window and its picture at first use.
    equationWindow();
    equationPicture_->setPainter(stageEquation());
    equationWindow_->show();
    equationWindow_->raise();
}

bool StageSynthesisWindow::savePicture() {
    QList<QWidget*> hidden = buttons();
    // equations_ is added because buttons() omits it with equationsAlwaysEnabled. The gain entry
    // is hidden too, so neither appears in the saved picture.
    hidden << equations_ << gainEntry_;
    return saveWindowPicture(this, hidden, folder_, dialogs);
}

Act1tab* StageSynthesisWindow::tableWindow() {
    if (!tableWindow_) {
        // The table window is made once, with this window as parent, and its returned signal
        // re-enables the buttons.
        tableWindow_ = new Act1tab(this);
        connect(tableWindow_, &Act1tab::returned, this, [this] { setButtonsEnabled(true); });
    }
    return tableWindow_;
}

Plotform* StageSynthesisWindow::plotWindow() {
    // A window of its own is made only when no shared one was set through setPlotWindow.
    if (!plot_) plot_ = new Plotform(folder_, this);
    return plot_;
}

QWidget* StageSynthesisWindow::equationWindow() {
    if (!equationWindow_) {
        // The window and its picture are made together, so equationPicture_ is non-null whenever
        // equationWindow_ is.
        const auto made = makeEquationWindow(this);
        equationWindow_ = made.window;
        equationPicture_ = made.picture;
    }
    return equationWindow_;
}

}  // namespace quarnel::gui
