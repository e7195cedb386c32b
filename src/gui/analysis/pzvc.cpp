/*
 * Runs the Pole-Zero Analysis window for FIR filters. A left-hand column of six main buttons opens
 * a display menu, a plot menu or a quantization prompt, and a text area with its own Print, Save
 * and Close sits beside the menus. response runs core::analysis::runFirAnalysis with the word
 * length parsed from the last quantization answer, either on a handed-off design or through the
 * overload that takes only the work folder, and stores the outcome in analysis_. The display menu
 * chooses which analysis text or controller file fills the text area. The plot menu registers a
 * requester that redraws one of six graphs from analysis_. Opening a menu disables the main
 * buttons until that menu's Close.
 */
#include "gui/analysis/pzvc.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "core/analysis/fir_plots.h"
#include "core/dsp/controller_program.h"
#include "gui/plot/plotform.h"
#include "gui/widgets/button_row.h"

namespace quarnel::gui {

using core::analysis::FirGraphChoice;

namespace {

const char* const windowCaption = "Pole-Zero Analysis";
const char* const heading = "                     Finite Impulse Response Filter Analysis";

// Caption and object name of one menu entry; the arrays below fix the order that the option arrays
// and the choice numbers follow.
struct Option {
    const char* caption;
    const char* objectName;
};

// clang-format off
// The display menu in the order of the display choice 1..5.
const Option displayOptions[] = {
    {"Transfer Function",      "Option1"},
    {"Time Response",          "Option2"},
    {"Frequency Response",     "Option3"},
    {"Show DSP Coefficients",  "Option10"},
    {"Show Assembly Language", "Option11"},
};
// The plot menu in the order of the graph choice 1..6.
const Option graphOptions[] = {
    {"Linear Magnitude", "Option4"},
    {"Log Magnitude",    "Option5"},
    {"Phase",            "Option6"},
    {"Group Delay",      "Option7"},
    {"Impulse Response", "Option8"},
    {"Step Response",    "Option9"},
};
// clang-format on

struct MenuNames {
    const char* title;
    const char* objectName;
    const char* displayName;  // its "&Display" button
    const char* closeName;    // its "&Close" button
};

// A menu panel: one option button per entry, then "&Display" and "&Close".
template <std::size_t N>
QGroupBox* optionMenu(QWidget* parent, const MenuNames& names, const Option (&entries)[N],
                      std::array<QRadioButton*, N>& options, QPushButton** display,
                      QPushButton** close) {
    // N comes from the entries array and must equal the size of the options array, so a mismatch
    // fails to compile. The Display and Close buttons are returned through the two out-parameters
    // and are connected by the caller.
    auto* menu = new QGroupBox(names.title, parent);
    menu->setObjectName(names.objectName);
    auto* layout = new QVBoxLayout(menu);
    for (std::size_t i = 0; i < N; ++i) {
        options[i] = new QRadioButton(entries[i].caption, menu);
        options[i]->setObjectName(entries[i].objectName);
        layout->addWidget(options[i]);
    }
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    *display = addButton(menu, buttons, "&Display", names.displayName);
    *close = addButton(menu, buttons, "&Close", names.closeName);
    return menu;
}

}  // namespace

Pzvc::Pzvc(core::workfiles::WorkFolder folder, Plotform* plot, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs(this), folder_(std::move(folder)), plot_(plot) {
    setObjectName("Pzvc");
    setWindowTitle(windowCaption);
    quit = [] { QCoreApplication::quit(); };
    buildUi();
    // Every panel starts hidden until the analysis or a menu needs it. The Save Menu button is
    // also disabled, and setMainButtonsEnabled keeps it that way.
    displayMenu_->hide();
    plotMenu_->hide();
    setTextDisplayVisible(false);
    saveMenu_->hide();
    saveMenu_->setEnabled(false);
}

void Pzvc::buildUi() {
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(heading, this);
    title->setObjectName("Label1");
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // The title is 1.2 times its default size, so a 10 pt font becomes 12 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    layout->addWidget(title);
    // The word length in force, so that a quantised analysis is never taken for the design.
    wordLength_ = new QLabel(this);
    wordLength_->setObjectName("WordLength");
    layout->addWidget(wordLength_);

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);

    // The six main buttons, in a column on the left.
    auto* commands = new QVBoxLayout;
    body->addLayout(commands);
    // Index 3 is taken as saveMenu_, and index 4 and index 5 get the return and quit handlers
    // below, so this order must not change.
    mainButtons_ = {addButton(this, commands, "&Display Menu", "Command1"),
                    addButton(this, commands, "&Plot Menu", "Command3"),
                    addButton(this, commands, "Q&uantization", "Command11"),
                    addButton(this, commands, "&Save Menu", "Command4"),
                    addButton(this, commands, "&Return To Main Menu", "Command5"),
                    addButton(this, commands, "&Quit", "Command6")};
    saveMenu_ = mainButtons_[3];
    for (QPushButton* button : mainButtons_)
        button->setMinimumWidth(button->sizeHint().width() + 24);
    commands->addStretch(1);
    connect(mainButtons_[0], &QPushButton::clicked, this, &Pzvc::showDisplayMenu);
    connect(mainButtons_[1], &QPushButton::clicked, this, &Pzvc::showPlotMenu);
    connect(mainButtons_[2], &QPushButton::clicked, this, &Pzvc::quantization);
    // Returning hides the window before telling the owner; closeEvent reaches the same signal
    // through Qt's close.
    connect(mainButtons_[4], &QPushButton::clicked, this, [this] {
        hide();
        emit returnToMain();
    });
    connect(mainButtons_[5], &QPushButton::clicked, this, [this] { quit(); });

    auto* content = new QVBoxLayout;
    body->addLayout(content, 1);

    // Display menu: one text of the analysis or one of the controller files.
    QPushButton* displayButton = nullptr;
    QPushButton* displayClose = nullptr;
    displayMenu_ = optionMenu(this, {"      Display Menu", "Picture1", "Command7", "Command8"},
                              displayOptions, displayOptions_, &displayButton, &displayClose);
    // Transfer Function is the starting display choice.
    displayOptions_[0]->setChecked(true);
    connect(displayButton, &QPushButton::clicked, this, &Pzvc::displayText);
    connect(displayClose, &QPushButton::clicked, this, [this] {
        displayMenu_->hide();
        setMainButtonsEnabled(true);
    });
    content->addWidget(displayMenu_, 0, Qt::AlignTop | Qt::AlignLeft);

    // Plot menu: one of the six graphs in the plot window.
    QPushButton* plotButton = nullptr;
    QPushButton* plotClose = nullptr;
    plotMenu_ = optionMenu(this, {"        Plot Menu", "Picture2", "Command2", "Command9"},
                           graphOptions, graphOptions_, &plotButton, &plotClose);
    // Log Magnitude, index 1 and so graph choice 2, is the starting plot choice.
    graphOptions_[1]->setChecked(true);
    connect(plotButton, &QPushButton::clicked, this, &Pzvc::plot1);
    connect(plotClose, &QPushButton::clicked, this, [this] {
        // Closing the plot menu also hides the plot window it may have opened.
        if (plot_) plot_->hide();
        plotMenu_->hide();
        setMainButtonsEnabled(true);
    });
    content->addWidget(plotMenu_, 0, Qt::AlignTop | Qt::AlignLeft);

    // Text display with its own print, save and close.
    text_ = makeReportBox(this, "Text1");
    content->addWidget(text_, 1);
    auto* textButtons = new QHBoxLayout;
    content->addLayout(textButtons);
    print_ = addButton(this, textButtons, "&Print", "Command10");
    save_ = addButton(this, textButtons, "&Save", "Command13");
    closeText_ = addButton(this, textButtons, "&Close", "Command12");
    textButtons->addStretch(1);
    connect(print_, &QPushButton::clicked, this, &Pzvc::printText);
    connect(save_, &QPushButton::clicked, this, &Pzvc::saveText);
    connect(closeText_, &QPushButton::clicked, this, &Pzvc::closeTextDisplay);
    content->addStretch(0);

    resize(780, 520);
}

// The Save Menu button is left disabled whatever enabled is.
void Pzvc::setMainButtonsEnabled(bool enabled) {
    for (QPushButton* button : mainButtons_)
        button->setEnabled(enabled && button != saveMenu_);
}

void Pzvc::setTextDisplayVisible(bool visible) {
    for (QWidget* w : std::initializer_list<QWidget*>{text_, print_, save_, closeText_})
        w->setVisible(visible);
}

// A new design clears the quantization answer, so its word length falls back to whatever
// wordLengthFromText gives for empty text.
void Pzvc::analyseNewDesign(const core::fir::FirHandoff& filter) {
    filter_ = filter;
    quantizationText_.clear();
    response();
}

// Without a handoff the analysis uses the overload that takes only the work folder.
void Pzvc::analyseNewDesign() {
    filter_.reset();
    quantizationText_.clear();
    response();
}

void Pzvc::response() {
    const int wordLength = core::analysis::wordLengthFromText(quantizationText_.toStdString());
    wordLength_->setText(QString("Taps quantized to %1 bits").arg(wordLength));
    displayMenu_->hide();
    plotMenu_->hide();
    // The main buttons are disabled while the analysis runs and enabled again once it has finished
    // or failed.
    setMainButtonsEnabled(false);
    show();
    raise();

    try {
        analysis_ = filter_ ? core::analysis::runFirAnalysis(folder_, *filter_, wordLength)
                            : core::analysis::runFirAnalysis(folder_, wordLength);
    } catch (const std::exception& e) {
        // A thrown exception leaves an empty analysis that carries only the message, so the menus
        // show nothing stale.
        analysis_ = {};
        analysis_.errorMessage = e.what();
    }
    setMainButtonsEnabled(true);
    // An error message takes precedence over a file error, so at most one message is shown.
    if (!analysis_.errorMessage.empty()) {
        dialogs.showMessage(windowCaption, QString::fromStdString(analysis_.errorMessage));
    } else if (!analysis_.fileError.empty()) {
        dialogs.showMessage(windowCaption, QString::fromStdString(analysis_.fileError));
    }
}

void Pzvc::quantization() {
    // The answer is stored even when it leads to nothing or to a message, so a later Reanalyse
    // reads the latest text.
    quantizationText_ = dialogs.askText(core::analysis::quantizationPrompt);
    const auto answer = core::analysis::quantizationAnswer(quantizationText_.toStdString());
    switch (answer.action) {
        case core::analysis::QuantizationAction::Nothing:
            break;
        case core::analysis::QuantizationAction::ShowMessage:
            dialogs.showMessage(windowCaption, QString::fromStdString(answer.message));
            break;
        case core::analysis::QuantizationAction::Reanalyse:
            response();
            break;
    }
}

void Pzvc::showDisplayMenu() {
    displayMenu_->show();
    // Only the display menu hides the other menu; the plot menu leaves an open display menu in
    // place.
    plotMenu_->hide();
    setMainButtonsEnabled(false);
}

void Pzvc::showPlotMenu() {
    plotMenu_->show();
    setMainButtonsEnabled(false);
}

void Pzvc::displayText() {
    displayMenu_->hide();
    setMainButtonsEnabled(false);
    std::string shown;
    if (displayOptions_[0]->isChecked()) {
        shown = analysis_.transferFunctionText;
    } else if (displayOptions_[1]->isChecked()) {
        shown = analysis_.timeResponseText;
    } else if (displayOptions_[2]->isChecked()) {
        shown = analysis_.frequencyResponseText;
    } else if (displayOptions_[3]->isChecked()) {
        // The file as this analysis wrote it (nothing when it could not be written).
        if (analysis_.fileError.empty()) shown = core::analysis::displayText(analysis_.dspFile);
    } else {
        // A problem preparing the controller program is reported, and the file's current contents
        // are shown anyway.
        if (const auto problem = core::dsp::ensureControllerProgram(folder_))
            dialogs.showMessage(windowCaption, QString::fromStdString(*problem));
        shown = core::analysis::fileDisplayText(folder_, core::dsp::controllerProgramName);
    }
    text_->setPlainText(reportDisplayText(shown));
    setTextDisplayVisible(true);
    fitReportWidth(text_);
    print_->setEnabled(true);
    closeText_->setEnabled(true);
}

// The main buttons stay disabled because the display menu comes back; its Close enables them
// again.
void Pzvc::closeTextDisplay() {
    setTextDisplayVisible(false);
    setEnabled(true);
    displayMenu_->show();
}

FirGraphChoice Pzvc::graphChoice() const {
    for (std::size_t i = 0; i < graphOptions_.size(); ++i) {
        // Index i maps to choice i + 1, so Phase at index 2 becomes choice 3. If no option is
        // checked, Log Magnitude is used.
        if (graphOptions_[i]->isChecked()) return static_cast<FirGraphChoice>(i + 1);
    }
    return FirGraphChoice::LogMagnitude;
}

void Pzvc::plot1() {
    if (!plot_) return;
    const FirGraphChoice choice = graphChoice();
    // The requester reads analysis_ at draw time, so after a later response a redraw shows the new
    // analysis.
    plot_->setRequester(wherefrom, [this, choice](core::plot::CanvasSize size) {
        return core::analysis::firPlot(analysis_, choice, size);
    });
    plot_->setEnabled(true);
    plot_->show();
    plot_->raise();
}

bool Pzvc::printText() {
    return printReport(text_->toPlainText(), dialogs);
}

bool Pzvc::saveText() {
    return saveReport(text_->toPlainText(), folder_, dialogs, windowCaption);
}

// Accepting lets Qt hide the window; the owner then handles the return exactly as it does for the
// main-menu button.
void Pzvc::closeEvent(QCloseEvent* event) {
    // Closing leaves the analysis as "&Return To Main Menu" does; only "&Quit" ends the program.
    event->accept();
    emit returnToMain();
}

}  // namespace quarnel::gui
