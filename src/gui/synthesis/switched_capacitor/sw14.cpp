#include "gui/synthesis/switched_capacitor/sw14.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/plot/plotform.h"
#include "gui/synthesis/stage_window_parts.h"
#include "gui/synthesis/active/act1tab.h"
#include "gui/synthesis/switched_capacitor/sc_pictures.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/picture_area.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

namespace {

// Pixels per drawing unit of the schematics.
constexpr double schematicScale = 0.9;

QLabel* reportLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(boldReportFont(8.25));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

Sw14::Sw14(core::workfiles::WorkFolder folder, QWidget* parent)
    : SynthesisWindow(parent, Qt::Window), folder_(std::move(folder)), synthesis_(folder_) {
    setObjectName(core::app::scWindowName);
    setWindowTitle(core::app::scCaption);
    buildUi();
}

void Sw14::buildUi() {
    whiteBackground(this);
    auto* layout = new QVBoxLayout(this);
    heading_ = reportLabel(this, "Heading");
    layout->addWidget(heading_);
    schematic_ = new PictureArea(this);
    schematic_->setObjectName("Schematic");
    schematic_->hide();
    layout->addWidget(schematic_, 0, Qt::AlignLeft);
    capacitors_ = reportLabel(this, "Capacitors");
    layout->addWidget(capacitors_);
    layout->addStretch(1);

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
    table_ = addButton(this, buttonRow, "&Table", "Table", [this] { showTable(); });
    continue_ = addButton(this, buttonRow, "&Continue", "Continue", [this] { continueStage(); });
    layout->addLayout(buttonRow);
    connect(submit, &QPushButton::clicked, this, [this] { submitGain(); });
    connect(gainText_, &QLineEdit::returnPressed, this, [this] { submitGain(); });
    resize(900, 620);
}

QList<QWidget*> Sw14::buttons() const {
    return {save_, plotLog_, plotLinear_, gain_, table_, continue_};
}

void Sw14::setButtonsEnabled(bool enabled) {
    for (QWidget* b : buttons())
        b->setEnabled(enabled);
}

void Sw14::setGainEntryVisible(bool visible) {
    gainEntry_->setVisible(visible);
    // "Show Equations" stays available while a gain is typed.
    setButtonsEnabled(!visible);
    if (visible) {
        gainText_->setFocus();
        gainText_->selectAll();
    }
}

void Sw14::showEvent(QShowEvent* event) {
    SynthesisWindow::showEvent(event);
    activateDesign();
}

void Sw14::changeEvent(QEvent* event) {
    SynthesisWindow::changeEvent(event);
    // Buttons left disabled by "&Table" come back when the window is active again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !gainEntry_->isVisible())
        setButtonsEnabled(true);
}

void Sw14::closeEvent(QCloseEvent* event) {
    event->ignore();
    quit();
}

void Sw14::startDesign(const core::design::Design& design) {
    handedOn_ = design;
    show();
    raise();
}

void Sw14::activateDesign() {
    setButtonsEnabled(true);
    if (synthesis_.inProgress()) return;
    gainEntry_->hide();
    schematic_->hide();
    heading_->clear();
    capacitors_->clear();
    const auto message = handedOn_ ? synthesis_.activate(*handedOn_) : synthesis_.activate();
    handedOn_.reset();
    if (message) {
        dialogs.showMessage(QString::fromStdString(*message));
        return;
    }
    showStage();
}

void Sw14::showStage() {
    const auto& view = synthesis_.view();
    heading_->setText(QString::fromStdString(view.heading + "\n" + view.polynomialLine));
    const auto kind = view.circuit.kind;
    const QSizeF size = scSchematicSize(kind) * schematicScale;
    schematic_->setFixedSize(static_cast<int>(size.width()) + 12,
                             static_cast<int>(size.height()) + 12);
    schematic_->setPainter([kind](QPainter& painter, const QRectF& area) {
        paintScSchematic(painter, area, kind);
    });
    schematic_->show();
    QStringList lines;
    for (const auto& line : view.circuit.capacitorLines)
        lines << QString::fromStdString(line);
    capacitors_->setText(lines.join('\n'));
    if (equationWindow_ && equationWindow_->isVisible()) showEquations();
}

QString Sw14::reportText() const {
    return heading_->text() + "\n\n" + capacitors_->text();
}

void Sw14::enterGain() {
    setGainEntryVisible(true);
}

bool Sw14::submitGain() {
    const auto message = synthesis_.submitGain(gainText_->text().toStdString());
    setGainEntryVisible(false);
    if (message) {
        dialogs.showMessage(QString::fromStdString(*message));
        return false;
    }
    showStage();
    return true;
}

void Sw14::continueStage() {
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
    capacitors_->clear();
    hide();
    emit finished();
}

void Sw14::showTable() {
    setButtonsEnabled(false);
    tableWindow()->showTable(QString::fromStdString(synthesis_.tableText()));
}

void Sw14::plot(core::plot::ResultsPlot choice) {
    const auto data = synthesis_.plotData();
    core::plot::ResponsePlotData response;
    response.frequency = data.frequency;
    response.magnitude = data.magnitude;
    response.dB = data.dB;
    response.fe = data.fe;
    Plotform* window = plotWindow();
    window->setRequester(core::app::scWindowName,
                         [response, choice](core::plot::CanvasSize size) {
                             return core::plot::resultsPlot(choice, response, size);
                         });
    window->show();
    window->raise();
}

void Sw14::showEquations() {
    const auto kind = synthesis_.view().circuit.kind;
    equationWindow();
    equationPicture_->setPainter([kind](QPainter& painter, const QRectF& area) {
        paintScEquation(painter, area, kind);
    });
    equationWindow_->show();
    equationWindow_->raise();
}

bool Sw14::savePicture() {
    QList<QWidget*> hidden = buttons();
    hidden << equations_ << gainEntry_;
    return saveWindowPicture(this, hidden, folder_, dialogs);
}

Act1tab* Sw14::tableWindow() {
    if (!tableWindow_) {
        tableWindow_ = new Act1tab(this);
        connect(tableWindow_, &Act1tab::returned, this, [this] { setButtonsEnabled(true); });
    }
    return tableWindow_;
}

Plotform* Sw14::plotWindow() {
    if (!plot_) plot_ = new Plotform(folder_, this);
    return plot_;
}

QWidget* Sw14::equationWindow() {
    if (!equationWindow_) {
        const auto made = makeEquationWindow(this);
        equationWindow_ = made.window;
        equationPicture_ = made.picture;
    }
    return equationWindow_;
}

}  // namespace quarnel::gui
