#include "gui/synthesis/active/active_synthesis_window.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "gui/plot/plotform.h"
#include "gui/synthesis/stage_window_parts.h"
#include "gui/synthesis/active/act1tab.h"
#include "gui/synthesis/active/act_res.h"
#include "gui/synthesis/active/stage_pictures.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/picture_area.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

using core::synthesis::active::StageKind;

namespace {

// Pixels per drawing unit of the schematics.
constexpr double schematicScale = 1.1;

QString joinedLines(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const auto& line : lines)
        joined << QString::fromStdString(line);
    return joined.join('\n');
}

}  // namespace

ActiveSynthesisWindow::ActiveSynthesisWindow(const core::synthesis::active::StageDesigner& designer,
                                             const StagePictures& pictures,
                                             core::workfiles::WorkFolder folder, QWidget* parent)
    : SynthesisWindow(parent, Qt::Window),
      folder_(std::move(folder)),
      designer_(designer),
      pictures_(pictures),
      synthesis_(folder_, designer_) {
    setObjectName(QString::fromStdString(designer_.windowName()));
    setWindowTitle(pictures_.caption());
    buildUi();
}

ActiveSynthesisWindow::~ActiveSynthesisWindow() = default;

void ActiveSynthesisWindow::buildUi() {
    whiteBackground(this);
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setObjectName("Heading");
    heading_->setTextFormat(Qt::PlainText);
    heading_->setFont(boldReportFont(9.75));
    heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(heading_);

    stageRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    schematic_ = new PictureArea(this);
    schematic_->setObjectName("Schematic");
    schematic_->hide();
    components_ = new QLabel(this);
    components_->setObjectName("Components");
    components_->setTextFormat(Qt::PlainText);
    components_->setFont(boldReportFont(9.75));
    components_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    components_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    stageRow_->addWidget(schematic_);
    stageRow_->addSpacing(12);
    stageRow_->addWidget(components_, 1);
    layout->addLayout(stageRow_, 1);
    layout->addSpacing(8);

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
    stdRes_ = addButton(this, buttonRow, "&Std-Res", "StdRes", [this] { showStandardResistors(); });
    table_ = addButton(this, buttonRow, "&Table", "Table", [this] { showTable(); });
    continue_ = addButton(this, buttonRow, "&Continue", "Continue", [this] { continueStage(); });
    layout->addLayout(buttonRow);
    connect(submit, &QPushButton::clicked, this, [this] { submitGain(); });
    connect(gainText_, &QLineEdit::returnPressed, this, [this] { submitGain(); });
    resize(980, 430);
}

QList<QWidget*> ActiveSynthesisWindow::buttons() const {
    return {save_, plotLog_, plotLinear_, equations_, gain_, stdRes_, table_, continue_};
}

void ActiveSynthesisWindow::setButtonsEnabled(bool enabled) {
    for (QWidget* b : buttons())
        b->setEnabled(enabled);
}

void ActiveSynthesisWindow::setGainEntryVisible(bool visible) {
    gainEntry_->setVisible(visible);
    setButtonsEnabled(!visible);
    if (visible) {
        gainText_->setFocus();
        gainText_->selectAll();
    }
}

void ActiveSynthesisWindow::showEvent(QShowEvent* event) {
    SynthesisWindow::showEvent(event);
    activateDesign();
}

void ActiveSynthesisWindow::changeEvent(QEvent* event) {
    SynthesisWindow::changeEvent(event);
    // Buttons left disabled by "&Table" or "&Std-Res" come back when the window is active again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !gainEntry_->isVisible())
        setButtonsEnabled(true);
}

void ActiveSynthesisWindow::closeEvent(QCloseEvent* event) {
    // The window stays when the user decides not to quit after all.
    event->ignore();
    quit();
}

void ActiveSynthesisWindow::startDesign(const core::design::Design& design) {
    handedOn_ = design;
    show();
    raise();
}

void ActiveSynthesisWindow::activateDesign() {
    setButtonsEnabled(true);
    if (synthesis_.inProgress()) return;
    gainEntry_->hide();
    schematic_->hide();
    heading_->clear();
    components_->clear();
    const auto message = handedOn_ ? synthesis_.activate(*handedOn_) : synthesis_.activate();
    handedOn_.reset();
    if (message) {
        dialogs.showMessage(QString::fromStdString(*message));
        return;
    }
    showStage();
}

void ActiveSynthesisWindow::showStage() {
    const auto& view = synthesis_.view();
    heading_->setText(QString::fromStdString(view.heading + "\n" + view.polynomialLine));
    const StageKind kind = view.circuit.kind;
    const int variant = view.circuit.variant;
    stageRow_->setDirection(pictures_.componentsBelowSchematic(kind) ? QBoxLayout::TopToBottom
                                                                     : QBoxLayout::LeftToRight);
    const QSizeF size = pictures_.schematicSize(kind, variant) * schematicScale;
    schematic_->setFixedSize(static_cast<int>(size.width()) + 12,
                             static_cast<int>(size.height()) + 12);
    schematic_->setPainter([this, kind, variant](QPainter& painter, const QRectF& area) {
        pictures_.paintSchematic(painter, area, kind, variant);
    });
    schematic_->setVisible(kind != StageKind::Other);
    components_->setText(joinedLines(view.circuit.componentLines));
    // A circuit of fixed gain has no gain to enter and no cascade to tabulate or plot; a
    // circuit without report rows has no standard-resistor report.
    for (QWidget* b : {gain_, table_, plotLog_, plotLinear_})
        b->setVisible(designer_.hasStageGain());
    stdRes_->setVisible(!view.circuit.reportResistors.empty());
    if (equationWindow_ && equationWindow_->isVisible()) showEquations();
}

QString ActiveSynthesisWindow::reportText() const {
    return heading_->text() + "\n\n" + components_->text();
}

void ActiveSynthesisWindow::enterGain() {
    setGainEntryVisible(true);
}

bool ActiveSynthesisWindow::submitGain() {
    const auto message = synthesis_.submitGain(gainText_->text().toStdString());
    setGainEntryVisible(false);
    if (message) {
        dialogs.showMessage(QString::fromStdString(*message));
        return false;
    }
    schematic_->hide();
    showStage();
    return true;
}

void ActiveSynthesisWindow::continueStage() {
    gainText_->setText("1");
    schematic_->hide();
    core::app::CommitOutcome outcome;
    try {
        outcome = synthesis_.commit();
    } catch (const std::exception& e) {
        dialogs.showMessage(QString::fromStdString(e.what()));
        showStage();
        return;
    }
    if (!outcome.finished) {
        showStage();
        return;
    }
    finishedDesign_ = outcome.file;
    finishedCircuit_ = synthesis_.circuit();
    heading_->clear();
    components_->clear();
    hide();
    emit finished();
}

void ActiveSynthesisWindow::showTable() {
    setButtonsEnabled(false);
    tableWindow()->showTable(QString::fromStdString(synthesis_.tableText()));
}

void ActiveSynthesisWindow::showStandardResistors() {
    setButtonsEnabled(false);
    resistorWindow()->showReport(QString::fromStdString(synthesis_.standardResistorText()));
}

void ActiveSynthesisWindow::plot(core::plot::ResultsPlot choice) {
    const auto data = synthesis_.plotData();
    core::plot::ResponsePlotData response;
    response.frequency = data.frequency;
    response.magnitude = data.magnitude;
    response.dB = data.dB;
    response.fe = data.fe;
    Plotform* window = plotWindow();
    window->setRequester(QString::fromStdString(designer_.windowName()),
                         [response, choice](core::plot::CanvasSize size) {
                             return core::plot::resultsPlot(choice, response, size);
                         });
    window->show();
    window->raise();
}

void ActiveSynthesisWindow::showEquations() {
    const StageKind kind = synthesis_.view().circuit.kind;
    equationWindow();
    equationPicture_->setPainter([this, kind](QPainter& painter, const QRectF& area) {
        pictures_.paintEquation(painter, area, kind);
    });
    equationWindow_->show();
    equationWindow_->raise();
}

bool ActiveSynthesisWindow::savePicture() {
    QList<QWidget*> hidden = buttons();
    hidden << gainEntry_;
    return saveWindowPicture(this, hidden, folder_, dialogs);
}

Act1tab* ActiveSynthesisWindow::tableWindow() {
    if (!tableWindow_) {
        tableWindow_ = new Act1tab(this);
        connect(tableWindow_, &Act1tab::returned, this, [this] { setButtonsEnabled(true); });
    }
    return tableWindow_;
}

Act_res* ActiveSynthesisWindow::resistorWindow() {
    if (!resistorWindow_) {
        resistorWindow_ = new Act_res(folder_, this);
        connect(resistorWindow_, &Act_res::returned, this, [this] { setButtonsEnabled(true); });
    }
    return resistorWindow_;
}

Plotform* ActiveSynthesisWindow::plotWindow() {
    if (!plot_) plot_ = new Plotform(folder_, this);
    return plot_;
}

QWidget* ActiveSynthesisWindow::equationWindow() {
    if (!equationWindow_) {
        const auto made = makeEquationWindow(this);
        equationWindow_ = made.window;
        equationPicture_ = made.picture;
    }
    return equationWindow_;
}

}  // namespace quarnel::gui
