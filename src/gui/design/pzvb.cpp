/*
 * Builds and drives the results window: a column of main buttons, and on the right a display menu,
 * a plot menu and a text box sharing one area. Each entry point (both analogpz overloads,
 * equalize, removeEqualizer) hands a compute function to showResults, which stores the ResultsRun
 * in run_ and fits the menus to the design. Every later display, plot and save reads run_. Opening
 * a menu disables the main buttons until closePanels runs. The equalizer window disables this
 * whole window until it signals back. unequalized_ keeps the design as handed in.
 */
#include "gui/design/pzvb.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "core/analysis/fir_analysis.h"
#include "core/common/text_lines.h"
#include "core/dsp/controller_program.h"
#include "core/results/group_delay_equalizer.h"
#include "core/results/realised_response.h"
#include "core/results/results_plot_data.h"
#include "core/results/results_save.h"
#include "core/simulation/ac_analysis.h"
#include "core/synthesis/netlist.h"
#include "gui/design/as_built.h"
#include "gui/design/gdeq.h"
#include "gui/plot/plotform.h"
#include "gui/widgets/button_row.h"

namespace quarnel::gui {

using core::Kind;
using core::plot::ResultsPlot;

namespace {

const char* const windowCaption = "Results";
const char* const designFilter = ".trl, .cir, .sw  files (*.*)";

// One display-menu option. Its index in displayEntries, plus one, is its display choice.
struct DisplayEntry {
    const char* caption;  // the fourth entry's caption depends on the design
    const char* objectName;
};

// clang-format off
// The display menu in the order of the display choice 1..6.
const DisplayEntry displayEntries[] = {
    {"Transfer Function",      "Option1"},
    {"Poles and Zeros",        "Option2"},
    {"Frequency Response",     "Option3"},
    {"Show Quadratics",        "Option4"},
    {"Show DSP Coefficients",  "Option10"},
    {"Show Assembly Language", "Option11"},
};

// Pairs a plot-menu button with the ResultsPlot it draws, so plotChoice maps the checked row
// through this table and not by position.
struct PlotEntry {
    const char* caption;
    const char* objectName;
    ResultsPlot choice;
};

// The plot menu as it reads on screen; the plot choice `opt1` numbers it differently.
const PlotEntry plotEntries[] = {
    {"Log Magnitude",    "Option5", ResultsPlot::LogMagnitude},
    {"Linear Magnitude", "Option6", ResultsPlot::LinearMagnitude},
    {"Phase",            "Option7", ResultsPlot::Phase},
    {"Group Delay",      "Option8", ResultsPlot::GroupDelay},
    {"Poles and Zeros",  "Option9", ResultsPlot::PolesAndZeros},
};
// clang-format on

// A menu panel with its option buttons stacked and "&Display" and "&Close" below them.
QGroupBox* menuPanel(QWidget* parent, const char* title, const char* objectName) {
    auto* panel = new QGroupBox(title, parent);
    panel->setObjectName(objectName);
    // The layout is made unnamed and installs itself on the panel; addOption and addPanelButtons
    // reach it through panel->layout().
    new QVBoxLayout(panel);
    return panel;
}

QRadioButton* addOption(QGroupBox* panel, const char* caption, const char* objectName) {
    auto* option = new QRadioButton(caption, panel);
    option->setObjectName(objectName);
    panel->layout()->addWidget(option);
    return option;
}

// "&Display" and "&Close" of a panel; returns them in that order.
std::pair<QPushButton*, QPushButton*> addPanelButtons(QGroupBox* panel, const char* displayName,
                                                      const char* closeName) {
    auto* row = new QHBoxLayout;
    // The cast relies on menuPanel having given the panel a QVBoxLayout, so only panels made by
    // menuPanel may be passed here.
    static_cast<QVBoxLayout*>(panel->layout())->addLayout(row);
    QPushButton* display = addButton(panel, row, "&Display", displayName);
    QPushButton* close = addButton(panel, row, "&Close", closeName);
    return {display, close};
}

}  // namespace

Pzvb::Pzvb(core::workfiles::WorkFolder folder, Plotform* plot, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs(this), folder_(std::move(folder)), plot_(plot) {
    setObjectName("Pzvb");
    setWindowTitle(windowCaption);
    // quit is a public function object that can be reassigned after construction. The default ends
    // the application's event loop.
    quit = [] { QCoreApplication::quit(); };
    buildUi();
    // Starts idle: both menus and the text box are hidden, and the main buttons are enabled.
    closePanels();
}

void Pzvb::buildUi() {
    auto* body = new QHBoxLayout(this);

    // The main buttons in a column on the left.
    auto* commands = new QVBoxLayout;
    body->addLayout(commands);
    displayMenuButton_ = addButton(this, commands, "&Display Menu", "Command1");
    plotMenuButton_ = addButton(this, commands, "&Plot Menu", "Command3");
    saveMenuButton_ = addButton(this, commands, "&Save Menu", "Command4");
    equalize_ = addButton(this, commands, "Equalize Group Delay", "Command14");
    asBuiltButton_ = addButton(this, commands, "As &Built", "AsBuiltButton", [this] { openAsBuilt(); });
    returnButton_ = addButton(this, commands, "&Return To Main Menu", "Command5");
    quitButton_ = addButton(this, commands, "&Quit", "Command6");
    for (QPushButton* button : {displayMenuButton_, plotMenuButton_, saveMenuButton_, equalize_,
                                asBuiltButton_, returnButton_, quitButton_})
        button->setMinimumWidth(button->sizeHint().width() + 24);
    // The column keeps the equaliser's place while it is hidden, so the buttons below it stay
    // where the user expects them from one design to the next.
    QSizePolicy keepPlace = equalize_->sizePolicy();
    // Without retainSizeWhenHidden, hiding the equalizer button would let the layout close the gap
    // and move the buttons below it.
    keepPlace.setRetainSizeWhenHidden(true);
    equalize_->setSizePolicy(keepPlace);
    commands->addStretch(1);
    connect(displayMenuButton_, &QPushButton::clicked, this, &Pzvb::showDisplayMenu);
    connect(plotMenuButton_, &QPushButton::clicked, this, &Pzvb::showPlotMenu);
    connect(saveMenuButton_, &QPushButton::clicked, this, &Pzvb::saveMenu);
    // Made without a parent, so Gdeq is a top-level window of its own, destroyed through the
    // unique_ptr and not through Qt's child list.
    gdeq_ = std::make_unique<Gdeq>();
    connect(equalize_, &QPushButton::clicked, this, &Pzvb::openEqualizer);
    connect(gdeq_.get(), &Gdeq::calculate, this, &Pzvb::equalize);
    connect(gdeq_.get(), &Gdeq::removeEqualizer, this, &Pzvb::removeEqualizer);
    // Cancel only undoes openEqualizer's disabling; the results already shown stay as they are.
    connect(gdeq_.get(), &Gdeq::cancelled, this, [this] {
        setEnabled(true);
        show();
    });
    connect(returnButton_, &QPushButton::clicked, this, &Pzvb::returnToMainMenu);
    // The lambda calls quit as it stands at click time, so a replacement assigned after
    // construction takes effect.
    connect(quitButton_, &QPushButton::clicked, this, [this] { quit(); });

    // The menus and the text box on the right.
    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(content, 1);
    buildDisplayMenu(content);
    buildPlotMenu(content);
    contentLayout->addWidget(displayMenu_, 0, Qt::AlignTop | Qt::AlignLeft);
    contentLayout->addWidget(plotMenu_, 0, Qt::AlignTop | Qt::AlignLeft);

    text_ = makeReportBox(content, "Text1");
    contentLayout->addWidget(text_, 1);
    auto* textButtons = new QHBoxLayout;
    contentLayout->addLayout(textButtons);
    print_ = addButton(content, textButtons, "&Print", "Command10");
    saveTextButton_ = addButton(content, textButtons, "&Save", "Command13");
    closeText_ = addButton(content, textButtons, "&Close", "Command12");
    textButtons->addStretch(1);
    connect(print_, &QPushButton::clicked, this, &Pzvb::printText);
    connect(saveTextButton_, &QPushButton::clicked, this, &Pzvb::saveText);
    // Closing the text goes back to the display menu, not to the idle state. The main buttons stay
    // disabled as display() left them, until the menu's own Close calls closePanels.
    connect(closeText_, &QPushButton::clicked, this, [this] {
        setTextDisplayVisible(false);
        displayMenu_->show();
    });
    contentLayout->addStretch(0);

    resize(880, 560);
}

void Pzvb::buildDisplayMenu(QWidget* parent) {
    displayMenu_ = menuPanel(parent, "      Display Menu", "Picture1");
    // displayEntries and displayOptions_ both hold six entries, so index i is display choice i+1.
    for (std::size_t i = 0; i < displayOptions_.size(); ++i)
        displayOptions_[i] =
            addOption(displayMenu_, displayEntries[i].caption, displayEntries[i].objectName);
    displayOptions_[0]->setChecked(true);
    const auto [display, close] = addPanelButtons(displayMenu_, "Command7", "Command8");
    connect(display, &QPushButton::clicked, this, &Pzvb::displaySelected);
    connect(close, &QPushButton::clicked, this, &Pzvb::closePanels);
}

void Pzvb::buildPlotMenu(QWidget* parent) {
    plotMenu_ = menuPanel(parent, "        Plot Menu", "Picture2");
    for (std::size_t i = 0; i < plotOptions_.size(); ++i)
        plotOptions_[i] = addOption(plotMenu_, plotEntries[i].caption, plotEntries[i].objectName);
    plotOptions_[0]->setChecked(true);
    // The checkbox sits in the plot panel after the five radio buttons. It is not a plot choice,
    // and plotChoice never looks at it.
    realised_ = new QCheckBox("Overlay Realised Circuit", plotMenu_);
    realised_->setObjectName("RealisedOverlay");
    realised_->setToolTip("Draw the simulated switched-capacitor netlist beside the design");
    plotMenu_->layout()->addWidget(realised_);
    const auto [display, close] = addPanelButtons(plotMenu_, "Command2", "Command9");
    connect(display, &QPushButton::clicked, this, &Pzvb::plotSelected);
    connect(close, &QPushButton::clicked, this, &Pzvb::closePanels);
}

void Pzvb::setMainButtonsEnabled(bool enabled) {
    // asBuiltButton_ is left out of this list, so it stays usable while a menu or the text is
    // open.
    for (QPushButton* button : {displayMenuButton_, plotMenuButton_, saveMenuButton_, equalize_,
                                returnButton_, quitButton_})
        button->setEnabled(enabled);
}

void Pzvb::setTextDisplayVisible(bool visible) {
    for (QWidget* w : std::initializer_list<QWidget*>{text_, print_, saveTextButton_, closeText_})
        w->setVisible(visible);
}

// Both panels' Close buttons lead here, and so does every new result via showResults.
void Pzvb::closePanels() {
    displayMenu_->hide();
    plotMenu_->hide();
    setTextDisplayVisible(false);
    setMainButtonsEnabled(true);
}

void Pzvb::setUpForDesign() {
    const auto& design = run_.design;
    const bool digital = design.kind == Kind::Digital;
    // Entry 4 only changes its caption with the design kind; its choice number stays Quadratics.
    displayOptions_[Quadratics - 1]->setText(core::isAnalog(design.kind) ? "Mag Squared Equation"
                                                                         : "Show Quadratics");
    displayOptions_[DspCoefficients - 1]->setVisible(digital);
    displayOptions_[AssemblyLanguage - 1]->setVisible(digital);
    // If a DSP option that is about to be hidden was checked, the check moves back to Transfer
    // Function, so displayChoice never returns a choice the menu no longer shows.
    if (!digital && displayChoice() >= DspCoefficients) displayOptions_[0]->setChecked(true);
    equalize_->setVisible(core::results::equalizerOffered(design));
    // The overlay needs both a switched-capacitor design and a circuit in run_; plot() checks the
    // circuit again before using it.
    realised_->setVisible(design.kind == Kind::SwitchedCapacitor && run_.circuit);
    asBuiltButton_->setVisible(core::isAnalog(design.kind) && synthesised_);
}

AsBuilt* Pzvb::openAsBuilt() {
    // The circuit file the save menu writes: what the user builds is what is simulated.
    std::string cir;
    // A circuit held in run_ comes first. Only a design reopened from files and marked synthesised
    // reads the folder's circuit file. Any other case leaves cir empty and ends at the message
    // below.
    if (run_.circuit) {
        cir = core::synthesis::cirText(run_.design, *run_.circuit);
    } else if (fromFiles_ && synthesised_) {
        const auto text = core::synthesis::circuitFileText(folder_);
        if (text.failure) {
            dialogs.showMessage(windowCaption, QString::fromStdString(*text.failure));
            return nullptr;
        }
        cir = text.text;
    }
    if (cir.empty() || !core::isAnalog(run_.design.kind)) {
        dialogs.showMessage(windowCaption, "This design has no synthesised circuit to simulate.");
        return nullptr;
    }
    // Made on first use and kept in asBuilt_, so later calls reuse the same window and only hand
    // it the new circuit.
    if (!asBuilt_) asBuilt_ = new AsBuilt(plot_, this);
    const auto& d = run_.design;
    // A two-edge band ends its axis at twice fh, any other band at twice fl. For example, fh =
    // 3000 Hz gives an axis to 6000 Hz. An ellipticAs of 0 or less passes no stopband.
    const double fe = core::hasTwoEdges(d.band) ? d.fh : d.fl;
    asBuilt_->setCircuit(core::splitLines(cir), core::simulation::targetOf(d), 2 * fe,
                         d.ellipticAs > 0 ? std::optional<double>(d.ellipticAs) : std::nullopt);
    asBuilt_->show();
    asBuilt_->raise();
    return asBuilt_;
}

Pzvb::~Pzvb() = default;

void Pzvb::analogpz(const core::results::ResultsInput& input) {
    synthesised_ = input.circuit.has_value();
    fromFiles_ = false;
    // The input is stored before computing, so the equalizer always starts from the design as
    // handed in, never from an equalized one.
    unequalized_ = input;
    gdeq_->setSolverText({});  // the last equalizer's report belongs to the design before
    showResults([&] { return core::results::runResults(folder_, input); });
}

void Pzvb::analogpz(bool synthesised) {
    synthesised_ = synthesised;
    fromFiles_ = true;
    showResults([&] { return core::results::runResults(folder_); });
    // Built after showResults, because the design and circuit come from what runResults read from
    // the folder. The member between the reports and the circuit is left value-initialised.
    unequalized_ = {run_.design, core::results::readReportTexts(folder_), {}, run_.circuit};
    gdeq_->setSolverText({});
}

void Pzvb::openEqualizer() {
    // The whole window stays disabled until Gdeq emits calculate, removeEqualizer or cancelled;
    // each of their handlers re-enables it.
    setEnabled(false);
    gdeq_->show();
    gdeq_->raise();
}

void Pzvb::equalize(int order) {
    setEnabled(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);  // high orders take seconds
    // Always starts from unequalized_, so a second Calculate replaces the earlier equalizer
    // instead of stacking on it.
    const auto eq = core::results::equalizeGroupDelay(unequalized_.design, order);
    QApplication::restoreOverrideCursor();
    if (!eq) {  // an order outside 1..40: nothing is computed
        show();
        return;
    }
    if (eq->failure) {  // the results could not show it: the filter alone stays
        show();
        dialogs.showMessage(windowCaption, QString::fromStdString(*eq->failure));
        return;
    }
    gdeq_->setSolverText(QString::fromStdString(eq->report));
    // A copy of the original input with only the design swapped, so the reports and circuit handed
    // in still reach runResults.
    auto input = unequalized_;
    input.design = eq->equalized;
    // fromFiles_ is kept across showResults, so saveDesign still chooses the circuit by how the
    // original design arrived.
    const bool fromFiles = fromFiles_;
    showResults([&] { return core::results::runResults(folder_, input); });
    fromFiles_ = fromFiles;
    // The equalizer's verdict (not equiripple, none applied) is shown over its results.
    for (const auto& message : eq->messages)
        dialogs.showMessage(windowCaption, QString::fromStdString(message));
}

void Pzvb::removeEqualizer() {
    setEnabled(true);
    gdeq_->setSolverText({});
    // Recomputes from the stored original; with the report cleared above, reopening the equalizer
    // shows no stale text.
    showResults([&] { return core::results::runResults(folder_, unequalized_); });
}

void Pzvb::showResults(const std::function<core::results::ResultsRun()>& compute) {
    // Panels close first, so a new run never leaves a menu or text from the previous run on
    // screen.
    closePanels();
    QString failure;
    try {
        // If compute throws, the assignment never happens and run_ keeps the previous run; the
        // message then comes from the exception.
        run_ = compute();
        if (!run_.designRead) failure = "Cannot read the design file TFILE.";
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    // The menus are set up and the window shown even after a failure, so the message box appears
    // over the window.
    setUpForDesign();
    show();
    raise();
    if (!failure.isEmpty()) dialogs.showMessage(windowCaption, failure);
    // The DSP messages follow any failure message, one box per message.
    for (const auto& message : run_.dspMessages)
        dialogs.showMessage(windowCaption, QString::fromStdString(message));
}

int Pzvb::displayChoice() const {
    // Choices are 1-based: the first checked button at index i gives i+1. With none checked, it
    // falls back to TransferFunction.
    for (std::size_t i = 0; i < displayOptions_.size(); ++i) {
        if (displayOptions_[i]->isChecked()) return static_cast<int>(i) + 1;
    }
    return TransferFunction;
}

ResultsPlot Pzvb::plotChoice() const {
    for (std::size_t i = 0; i < plotOptions_.size(); ++i) {
        // The checked row is looked up in plotEntries, so the on-screen order and the ResultsPlot
        // values need not agree.
        if (plotOptions_[i]->isChecked()) return plotEntries[i].choice;
    }
    return ResultsPlot::LogMagnitude;
}

QString Pzvb::displayText(int opt) const {
    const auto& results = run_.results;
    // Choices 1 to 4 each take one report string from run_. DSP coefficients format run_.dspLines,
    // and the assembly choice reads the controller program file from the folder. Any other number
    // gives empty text.
    switch (opt) {
        case TransferFunction:
            return reportDisplayText(results.pstring);
        case PolesAndZeros:
            return reportDisplayText(results.p1string);
        case FrequencyResponse:
            return reportDisplayText(results.p4string);
        case Quadratics:
            return reportDisplayText(results.p5string);
        case DspCoefficients:
            return reportDisplayText(core::analysis::displayText(run_.dspLines));
        case AssemblyLanguage:
            return reportDisplayText(
                core::analysis::fileDisplayText(folder_, core::dsp::controllerProgramName));
        default:
            return {};
    }
}

void Pzvb::showDisplayMenu() {
    plotMenu_->hide();
    setTextDisplayVisible(false);
    displayMenu_->show();
    setMainButtonsEnabled(false);
}

void Pzvb::showPlotMenu() {
    displayMenu_->hide();
    setTextDisplayVisible(false);
    plotMenu_->show();
    setMainButtonsEnabled(false);
}

void Pzvb::display(int opt) {
    displayMenu_->hide();
    plotMenu_->hide();
    setMainButtonsEnabled(false);
    // For assembly language, the program file is ensured first. A problem is reported, but the
    // text is still filled from whatever the folder holds.
    if (opt == AssemblyLanguage) {
        if (const auto problem = core::dsp::ensureControllerProgram(folder_))
            dialogs.showMessage(windowCaption, QString::fromStdString(*problem));
    }
    text_->setPlainText(displayText(opt));
    setTextDisplayVisible(true);
    fitReportWidth(text_);
}

void Pzvb::displaySelected() {
    display(displayChoice());
}

void Pzvb::plot(ResultsPlot choice) {
    // Without a plot window, nothing is drawn.
    if (!plot_) return;
    // results is a copy, so the realised overlay is added only to this plot and run_ stays as
    // computed.
    auto results = run_.results;
    // isHidden, unlike isVisible, tracks only setUpForDesign's choice, so the overlay still
    // applies when plot() is called while the plot panel itself is hidden.
    if (!realised_->isHidden() && realised_->isChecked() && run_.circuit) {
        if (const auto problem =
                core::results::addRealisedResponse(results, run_.design, *run_.circuit))
            dialogs.showMessage(windowCaption, QString::fromStdString(*problem));
    }
    const auto data = core::results::responsePlotData(run_.design, results);
    // The lambda holds its own copies of data and choice, so the plot window can redraw later at
    // any size without calling back here.
    plot_->setRequester(wherefrom, [data, choice](core::plot::CanvasSize size) {
        return core::plot::resultsPlot(choice, data, size);
    });
    plot_->setEnabled(true);
    plot_->show();
    plot_->raise();
}

void Pzvb::plotSelected() {
    plot(plotChoice());
}

bool Pzvb::saveDesign(const QString& name) {
    // An empty name writes nothing, shows no message and returns false.
    if (name.isEmpty()) return false;
    // A design reopened from its files has the folder's DEFAULT.NET as its circuit.
    const auto saved = fromFiles_ ? core::results::saveResultsDesign(
                                        folder_, run_.design, name.toStdString(), synthesised_)
                                  : core::results::saveResultsDesign(
                                        folder_, run_.design, name.toStdString(), run_.circuit);
    // Files already written are listed even when a later one fails, so the message tells what was
    // left on disk.
    QStringList written;
    for (const auto& path : saved.written)
        written << QString::fromStdString(path.string());
    if (saved.failure) {
        QString message = QString::fromStdString(*saved.failure);
        if (!written.isEmpty()) message += "\n" + savedMessage(written);
        dialogs.showMessage(windowCaption, message);
        return false;
    }
    dialogs.showMessage(windowCaption, savedMessage(written));
    // designSaved is emitted only when every file was written.
    emit designSaved();
    return true;
}

bool Pzvb::saveMenu() {
    const QString name =
        dialogs.askSavePath(QString::fromStdString(folder_.filesDir().string()), designFilter);
    return saveDesign(name);
}

bool Pzvb::printText() {
    return printReport(text_->toPlainText(), dialogs);
}

bool Pzvb::saveText() {
    return saveReport(text_->toPlainText(), folder_, dialogs, windowCaption);
}

void Pzvb::returnToMainMenu() {
    hide();
    if (plot_) plot_->hide();
    emit returnToMain();
}

void Pzvb::closeEvent(QCloseEvent* event) {
    // Closing leaves the results as "&Return To Main Menu" does; only "&Quit" ends the program.
    event->accept();
    returnToMainMenu();
}

}  // namespace quarnel::gui
