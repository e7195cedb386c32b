/*
 * A multiple-feedback active filter synthesis window that steps through the design one stage at a
 * time. synthesis_ holds the stage state and makes each view, and showStage draws its heading,
 * schematic and component lines. Gain and Submit change the current stage; Continue commits it,
 * then either shows the next stage or hides the window and emits finished. Helper windows for the
 * table, standard resistors, plots and equations are made as children on first use. The table and
 * resistor windows disable the button row until they report back or this window is active again.
 */
#include "gui/synthesis/active/act1.h"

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
#include "gui/synthesis/active/act1tab.h"
#include "gui/synthesis/active/act_res.h"
#include "gui/synthesis/active/stage_pictures.h"

namespace quarnel::gui {

using core::synthesis::active::StageKind;

namespace {

// Pixels per drawing unit of the schematics.
constexpr double schematicScale = 1.1;

QFont reportFont() {
    return fixedPitchFont(9.75);
}

// Lines are joined with newline separators and no trailing newline; an empty list gives an empty
// string.
QString joinedLines(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const auto& line : lines)
        joined << QString::fromStdString(line);
    return joined.join('\n');
}

}  // namespace

// synthesis_ uses folder_ after it has been moved in, which relies on members initialising in
// declaration order with folder_ first.
Act1::Act1(core::workfiles::WorkFolder folder, QWidget* parent)
    : SynthesisWindow(parent, Qt::Window),
      folder_(std::move(folder)),
      synthesis_(folder_, designer_) {
    setObjectName("Act1");
    setWindowTitle("Multiple Feedback");
    buildUi();
}

Act1::~Act1() = default;

void Act1::buildUi() {
    whiteBackground(this);
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setObjectName("Heading");
    heading_->setTextFormat(Qt::PlainText);
    heading_->setFont(reportFont());
    heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(heading_);

    stageRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    schematic_ = new PictureArea(this);
    schematic_->setObjectName("Schematic");
    schematic_->hide();
    components_ = new QLabel(this);
    components_->setObjectName("Components");
    components_->setTextFormat(Qt::PlainText);
    components_->setFont(reportFont());
    components_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    components_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    stageRow_->addWidget(schematic_);
    stageRow_->addSpacing(12);
    // The component list takes the remaining space beside or, for the notch layout, below the
    // schematic.
    stageRow_->addWidget(components_, 1);
    layout->addLayout(stageRow_, 1);
    layout->addSpacing(8);

    gainEntry_ = new QWidget(this);
    gainEntry_->setObjectName("GainEntry");
    auto* gainRow = new QHBoxLayout(gainEntry_);
    gainRow->setContentsMargins(0, 0, 0, 0);
    auto* gainLabel = new QLabel("Enter New Gain for This Stage", gainEntry_);
    gainLabel->setObjectName("GainLabel");
    // The gain field starts at 1 and is reset to 1 each time Continue is pressed.
    gainText_ = new QLineEdit("1", gainEntry_);
    gainText_->setObjectName("GainText");
    gainText_->setMaximumWidth(120);
    auto* submit = new QPushButton("Submit", gainEntry_);
    submit->setObjectName("Submit");
    gainRow->addWidget(gainLabel);
    gainRow->addWidget(gainText_);
    gainRow->addWidget(submit);
    gainRow->addStretch();
    gainEntry_->hide();
    layout->addWidget(gainEntry_);

    auto* buttonRow = new QHBoxLayout;
    const auto button = [&](const char* caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        buttonRow->addWidget(b);
        return b;
    };
    save_ = button("&Save", "Save");
    plotLog_ = button("Plt-&Log", "PltLog");
    plotLinear_ = button("Plt-L&in", "PltLin");
    equations_ = button("Show Equations", "ShowEquations");
    gain_ = button("&Gain", "Gain");
    stdRes_ = button("&Std-Res", "StdRes");
    table_ = button("&Table", "Table");
    continue_ = button("&Continue", "Continue");
    layout->addLayout(buttonRow);

    connect(save_, &QPushButton::clicked, this, [this] { savePicture(); });
    connect(plotLog_, &QPushButton::clicked, this,
            [this] { plot(core::plot::ResultsPlot::LogMagnitude); });
    connect(plotLinear_, &QPushButton::clicked, this,
            [this] { plot(core::plot::ResultsPlot::LinearMagnitude); });
    connect(equations_, &QPushButton::clicked, this, &Act1::showEquations);
    connect(gain_, &QPushButton::clicked, this, &Act1::enterGain);
    connect(submit, &QPushButton::clicked, this, [this] { submitGain(); });
    connect(gainText_, &QLineEdit::returnPressed, this, [this] { submitGain(); });
    connect(stdRes_, &QPushButton::clicked, this, &Act1::showStandardResistors);
    connect(table_, &QPushButton::clicked, this, &Act1::showTable);
    connect(continue_, &QPushButton::clicked, this, &Act1::continueStage);
    resize(980, 430);
}

// The same eight buttons are disabled together and left out of saved pictures.
QList<QWidget*> Act1::buttons() const {
    return {save_, plotLog_, plotLinear_, equations_, gain_, stdRes_, table_, continue_};
}

void Act1::setButtonsEnabled(bool enabled) {
    for (QWidget* b : buttons())
        b->setEnabled(enabled);
}

// While the gain row is shown the button row is disabled, so no other action runs between Gain and
// Submit; selecting the text lets typing replace it.
void Act1::setGainEntryVisible(bool visible) {
    gainEntry_->setVisible(visible);
    setButtonsEnabled(!visible);
    if (visible) {
        gainText_->setFocus();
        gainText_->selectAll();
    }
}

void Act1::showEvent(QShowEvent* event) {
    SynthesisWindow::showEvent(event);
    // activateDesign runs on every showing, after the base class has handled the event.
    activateDesign();
}

void Act1::changeEvent(QEvent* event) {
    SynthesisWindow::changeEvent(event);
    // Buttons left disabled by "&Table" or "&Std-Res" come back when the window is active again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !gainEntry_->isVisible())
        setButtonsEnabled(true);
}

void Act1::closeEvent(QCloseEvent* event) {
    // The window stays when the user decides not to quit after all.
    event->ignore();
    quit();
}

void Act1::activateDesign() {
    // Buttons are re-enabled on each showing; a synthesis already in progress keeps its current
    // display untouched.
    setButtonsEnabled(true);
    if (synthesis_.inProgress()) return;
    gainEntry_->hide();
    schematic_->hide();
    heading_->clear();
    components_->clear();
    // When activate returns a message, the window is left with an empty heading and component list
    // and no schematic.
    if (const auto message = synthesis_.activate()) {
        dialogs.showMessage(QString::fromStdString(*message));
        return;
    }
    showStage();
}

void Act1::showStage() {
    const auto& view = synthesis_.view();
    heading_->setText(QString::fromStdString(view.heading + "\n" + view.polynomialLine));
    const StageKind kind = view.circuit.kind;
    const int variant = view.circuit.variant;
    // The notch section's list runs three values to a line: it goes under the schematic.
    stageRow_->setDirection(kind == StageKind::Notch ? QBoxLayout::TopToBottom
                                                     : QBoxLayout::LeftToRight);
    // The widget is the scaled drawing plus 12 pixels: a drawing of 200 by 100 units becomes 220
    // by 110, so the widget is 232 by 122.
    const QSizeF size = mfbSchematicSize(kind, variant) * schematicScale;
    schematic_->setFixedSize(static_cast<int>(size.width()) + 12,
                             static_cast<int>(size.height()) + 12);
    // The painter captures kind and variant by value, so it keeps drawing this stage until
    // showStage sets another.
    schematic_->setPainter([kind, variant](QPainter& painter, const QRectF& area) {
        paintMfbSchematic(painter, area, kind, variant);
    });
    // A stage of kind Other has no schematic, only its component lines.
    schematic_->setVisible(kind != StageKind::Other);
    components_->setText(joinedLines(view.circuit.componentLines));
    // An open equation window is redrawn for the new stage kind.
    if (equationWindow_ && equationWindow_->isVisible()) showEquations();
}

QString Act1::reportText() const {
    return heading_->text() + "\n\n" + components_->text();
}

void Act1::enterGain() {
    setGainEntryVisible(true);
}

// The gain row is hidden and the buttons re-enabled whether or not the gain is accepted; when a
// message comes back, the display is not redrawn.
bool Act1::submitGain() {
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

void Act1::continueStage() {
    gainText_->setText("1");
    schematic_->hide();
    core::synthesis::active::CommitOutcome outcome;
    try {
        // A commit that throws shows its message and redraws the current view, bringing back the
        // schematic hidden above.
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
    // After the last stage the heading and components are cleared before the window hides and
    // finished is emitted.
    heading_->clear();
    components_->clear();
    hide();
    emit finished();
}

void Act1::showTable() {
    // The buttons stay disabled until the table window emits returned, or changeEvent sees this
    // window active again.
    setButtonsEnabled(false);
    tableWindow()->showTable(QString::fromStdString(synthesis_.tableText()));
}

void Act1::showStandardResistors() {
    setButtonsEnabled(false);
    resistorWindow()->showReport(QString::fromStdString(synthesis_.standardResistorText()));
}

void Act1::plot(core::plot::ResultsPlot choice) {
    // The plot data is copied into a ResponsePlotData captured by value, so the plot window can
    // redraw at any size later without reading synthesis_ again.
    const auto data = synthesis_.plotData();
    core::plot::ResponsePlotData response;
    response.frequency = data.frequency;
    response.magnitude = data.magnitude;
    response.dB = data.dB;
    response.fe = data.fe;
    Plotform* window = plotWindow();
    // The requester is replaced on each press, so the window shows the last chosen scale under the
    // designer's window name.
    window->setRequester(QString::fromStdString(designer_.windowName()),
                         [response, choice](core::plot::CanvasSize size) {
                             return core::plot::resultsPlot(choice, response, size);
                         });
    window->show();
    window->raise();
}

void Act1::showEquations() {
    const StageKind kind = synthesis_.view().circuit.kind;
    // Called for its side effect: on first use it creates equationPicture_, which the next line
    // needs.
    equationWindow();
    equationPicture_->setPainter(
        [kind](QPainter& painter, const QRectF& area) { paintMfbEquation(painter, area, kind); });
    equationWindow_->show();
    equationWindow_->raise();
}

bool Act1::savePicture() {
    // The button row and gain entry are left out of the saved picture.
    QList<QWidget*> hidden = buttons();
    hidden << gainEntry_;
    return saveWindowPicture(this, hidden, folder_, dialogs);
}

Act1tab* Act1::tableWindow() {
    if (!tableWindow_) {
        tableWindow_ = new Act1tab(this);
        connect(tableWindow_, &Act1tab::returned, this, [this] { setButtonsEnabled(true); });
    }
    return tableWindow_;
}

Act_res* Act1::resistorWindow() {
    if (!resistorWindow_) {
        resistorWindow_ = new Act_res(folder_, this);
        connect(resistorWindow_, &Act_res::returned, this, [this] { setButtonsEnabled(true); });
    }
    return resistorWindow_;
}

Plotform* Act1::plotWindow() {
    // The plot window is created once and reused for every later plot.
    if (!plot_) plot_ = new Plotform(folder_, this);
    return plot_;
}

QWidget* Act1::equationWindow() {
    if (!equationWindow_) {
        equationWindow_ = new QWidget(this, Qt::Window);
        equationWindow_->setObjectName("Equations");
        equationWindow_->setWindowTitle("Equations");
        equationWindow_->resize(720, 270);
        auto* layout = new QVBoxLayout(equationWindow_);
        layout->setContentsMargins(0, 0, 0, 0);
        equationPicture_ = new PictureArea(equationWindow_);
        equationPicture_->setObjectName("EquationPicture");
        layout->addWidget(equationPicture_);
    }
    return equationWindow_;
}

// Only the multiple-feedback topology has a window here; every other topology gives nullptr.
SynthesisWindow* openActiveSynthesis(core::Topology topology, core::workfiles::WorkFolder folder,
                                     QWidget* parent) {
    switch (topology) {
        case core::Topology::MultipleFeedback:
            return new Act1(std::move(folder), parent);
        default:
            return nullptr;
    }
}

}  // namespace quarnel::gui
