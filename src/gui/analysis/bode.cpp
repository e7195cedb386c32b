/*
 * Runs the Bode plot utility window. The user types numerator and denominator coefficients or
 * opens a ".TFL" file, then sets a frequency range. Calculate validates the request, evaluates the
 * response and opens the Output Options window, which either shows a table or hands a plot
 * requester to the shared Plotform. fileFunction_ holds a function loaded from a file until a
 * panel is edited, and response_ holds the last accepted result. previous_, cascadeArmed_ and
 * lastKind_ carry a cascade from one calculation to the next. armCascade saves the current
 * response and locks the range and kind inputs, and the following calculate combines the new
 * response with the saved one through cascadeBode before unlocking.
 */
#include "gui/analysis/bode.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/workfiles/tfl_file.h"
#include "gui/plot/plotform.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/coefficient_panel.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

using namespace core::analysis;

namespace {

// Above this typed order, typed() only warns; the edit itself is kept.
constexpr int tooManyDataPoints = 999;

double valueOf(const QLineEdit* field) {
    return core::engineeringValue(field->text().toStdString());
}

// Places the caption in column 0 and the field in column 1 of `row`. The optional label
// out-parameter lets the caller hide the caption together with the field, as done for the sampling
// frequency.
QLineEdit* addField(QWidget* parent, QGridLayout* grid, int row, const QString& caption,
                    const char* name, QLabel** label = nullptr) {
    auto* l = new QLabel(caption, parent);
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    grid->addWidget(l, row, 0);
    grid->addWidget(field, row, 1);
    if (label) *label = l;
    return field;
}

}  // namespace

Bode::Bode(core::workfiles::WorkFolder folder, Plotform* plotform, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)), plotform_(plotform) {
    setObjectName("Bode");
    setWindowTitle(" Bode Plot Utility");
    auto* layout = new QVBoxLayout(this);

    auto* choices = new QHBoxLayout;
    const auto kinds = addOptionPair(this, choices, "Analog", "Option1", "Digital", "Option2");
    const auto units = addOptionPair(this, choices, "Frequency Range In Hertz", "Option3",
                                     "Frequency Range In Radians", "Option4");
    // The index order matters throughout: 0 analog, 1 digital, 2 hertz, 3 radians.
    options_ = {kinds[0], kinds[1], units[0], units[1]};
    layout->addLayout(choices);
    // toggled fires for both the button turned off and the one turned on, so showKind runs twice
    // per change; it only reads state, so repeating it is harmless.
    for (auto* option : options_)
        connect(option, &QRadioButton::toggled, this, [this] { showKind(); });

    const auto panels = addCoefficientPanels(this, layout);
    numerator_ = panels.numerator;
    denominator_ = panels.denominator;
    // Any edit to either panel drops the loaded file function and hides the result buttons.
    for (auto* panel : {numerator_, denominator_})
        connect(panel, &CoefficientPanel::edited, this, [this] { typed(); });

    auto* range = new QGridLayout;
    low_ = addField(this, range, 0, "Enter Low Frequency End In Hertz", "Text3");
    high_ = addField(this, range, 1, "Enter High Frequency End In Hertz", "Text4");
    step_ = addField(this, range, 2, "Enter Frequency Increment or Leave Blank for 100 Points",
                     "Text5");
    fs_ = addField(this, range, 3, "Enter Sampling Frequency In Hertz", "Text6", &fsLabel_);
    layout->addLayout(range);
    cascadeLabel_ = new QLabel("Cascade is ON.", this);
    cascadeLabel_->setObjectName("Label16");
    layout->addWidget(cascadeLabel_);

    auto* buttons = new QHBoxLayout;
    addButton(this, buttons, "&Calculate", "cal", [this] { calculate(); });
    // An empty name from the dialog cancels the save.
    save_ = addButton(this, buttons, "&Save", "Command1", [this] {
        const QString name = dialogs.askText("Enter Filename To Save Data", {});
        if (!name.isEmpty()) saveAs(name);
    });
    results_ = addButton(this, buttons, "&Results", "Command3", [this] {
        boderesu_->show();
        boderesu_->raise();
    });
    cascade_ = addButton(this, buttons, "C&ascade", "Command2", [this] { armCascade(); });
    addButton(this, buttons, "C&lear", "Command4", [this] { clearAll(); });
    addButton(this, buttons, "&Open", "Command5", [this] {
        const QString path = dialogs.askOpenPath(
            QString::fromStdString(folder_.filesDir().string()), transferFunctionFilter);
        if (!path.isEmpty()) openFile(path);
    });
    addButton(this, buttons, "Return To &Main Menu", "Con", [this] { close(); });
    layout->addLayout(buttons);

    // Output Options.
    boderesu_ = new QWidget(this, Qt::Window);
    boderesu_->setObjectName("Boderesu");
    boderesu_->setWindowTitle("Output Options");
    auto* options = new QVBoxLayout(boderesu_);
    const char* captions[] = {"Display Graph of Log Magnitude Response",
                              "Display Graph of Magnitude Response",
                              "Display Graph of Phase Response", "Display Graph of Group Delay",
                              "Display Table of Results"};
    // Indices 0..3 map to BodeGraph values i + 1 in the Continue handler, and index 4 is the
    // table.
    for (int i = 0; i < 5; ++i) {
        outputChoices_[i] = new QRadioButton(captions[i], boderesu_);
        outputChoices_[i]->setObjectName(QString("Output%1").arg(i + 1));
        options->addWidget(outputChoices_[i]);
    }
    outputChoices_[4]->setChecked(true);
    auto* optionButtons = new QHBoxLayout;
    addButton(boderesu_, optionButtons, "&Continue", "Continue", [this] {
        // The table is rebuilt from response_ on every Continue, so it always matches the last
        // accepted calculation.
        if (outputChoices_[4]->isChecked()) {
            table_->setPlainText(tableText());
            fitReportWidth(table_);
            bodetabl_->show();
            bodetabl_->raise();
            return;
        }
        // The buttons are exclusive, so at most one graph is requested.
        for (int i = 0; i < 4; ++i)
            if (outputChoices_[i]->isChecked()) plot(static_cast<BodeGraph>(i + 1));
    });
    // Return also hides the table, so no stale table is left open.
    addButton(boderesu_, optionButtons, "&Return", "Return", [this] {
        bodetabl_->hide();
        boderesu_->hide();
    });
    options->addLayout(optionButtons);

    bodetabl_ = new QWidget(this, Qt::Window);
    bodetabl_->setObjectName("Bodetabl");
    bodetabl_->setWindowTitle("Table Of Results");
    auto* tableLayout = new QVBoxLayout(bodetabl_);
    table_ = makeReportBox(bodetabl_, "Text1");
    tableLayout->addWidget(table_);
    auto* tableButtons = new QHBoxLayout;
    addButton(bodetabl_, tableButtons, "&Return", "Return", [this] { bodetabl_->hide(); });
    tableLayout->addLayout(tableButtons);
    bodetabl_->resize(720, 420);

    bodecas_ = new QWidget(this, Qt::Window);
    bodecas_->setObjectName("Bodecas");
    bodecas_->setWindowTitle("Bodecas");
    auto* casLayout = new QVBoxLayout(bodecas_);
    auto* note = new QLabel(bodeCascadeText, bodecas_);
    note->setWordWrap(true);
    casLayout->addWidget(note);
    auto* casButtons = new QHBoxLayout;
    // Re-enables this window, which armCascade disabled. The user then types or opens the second
    // function and presses Calculate.
    addButton(bodecas_, casButtons, "&Continue", "Continue", [this] {
        setEnabled(true);
        bodecas_->hide();
    });
    casLayout->addLayout(casButtons);
    bodecas_->resize(420, 180);

    // Puts the window into its start state: analog and hertz checked, empty fields, result buttons
    // hidden.
    clearAll();
}

void Bode::showKind() {
    // The sampling frequency field and its caption are shown only for digital functions.
    const bool digital = options_[1]->isChecked();
    fsLabel_->setVisible(digital);
    fs_->setVisible(digital);
    numerator_->setDigital(digital);
    denominator_->setDigital(digital);
}

void Bode::typed() {
    for (auto* panel : {numerator_, denominator_}) {
        // Only a message; the order is left as typed and validation happens at Calculate.
        if (panel->typedOrder() > tooManyDataPoints) dialogs.showMessage("Too Many Data Points");
    }
    // The panels no longer match the file, so the typed coefficients take over and the normalised
    // marking is removed.
    fileFunction_.reset();
    numerator_->setNormalized(false);
    denominator_->setNormalized(false);
    // The buttons are hidden because response_ no longer belongs to what the panels show.
    save_->hide();
    results_->hide();
    cascade_->hide();
}

BodeFunction Bode::currentFunction() const {
    BodeFunction f;
    // A loaded file's function is the starting point, but kind and fs always come from the options
    // and the field, so changes made after loading still apply.
    if (fileFunction_) f = *fileFunction_;
    f.function.kind = options_[1]->isChecked() ? TransferKind::Digital : TransferKind::Analog;
    f.function.fs = valueOf(fs_);
    if (!fileFunction_) {
        f.function.numerator = numerator_->rows().values();
        f.function.denominator = denominator_->rows().values();
    }
    return f;
}

void Bode::disarmCascade() {
    cascadeArmed_ = false;
    cascadeLabel_->hide();
    for (auto* w : {low_, high_, step_})
        w->setEnabled(true);
    for (auto* option : options_)
        option->setEnabled(true);
}

bool Bode::calculate() {
    BodeRequest request;
    request.kind = options_[1]->isChecked() ? TransferKind::Digital : TransferKind::Analog;
    request.fs = valueOf(fs_);
    request.numeratorOrder = numerator_->typedOrder();
    request.denominatorOrder = denominator_->typedOrder();
    request.range = {valueOf(low_), valueOf(high_), valueOf(step_),
                     options_[3]->isChecked() ? FrequencyUnit::Radians : FrequencyUnit::Hertz};
    // Passing the previous kind lets validation refuse a cascade that mixes analog and digital.
    if (cascadeArmed_) request.cascadeWith = lastKind_;
    // The flag is captured before disarmCascade clears it.
    const bool cascading = cascadeArmed_;
    const auto message = validateBodeRequest(request);
    // The cascade is disarmed on every calculate, accepted or refused, so a refused cascade must
    // be armed again.
    disarmCascade();
    lastKind_ = request.kind;
    // Shows the message and moves focus to the field it names; Low, like any unmatched case,
    // focuses the low-frequency field.
    const auto refuse = [&](const BodeMessage& m) {
        dialogs.showMessage(QString::fromStdString(m.text));
        QWidget* focus = low_;
        switch (m.field) {
            case BodeField::Fs: focus = fs_; break;
            case BodeField::NumeratorOrder: focus = numerator_; break;
            case BodeField::DenominatorOrder: focus = denominator_; break;
            case BodeField::High: focus = high_; break;
            case BodeField::Increment: focus = step_; break;
            case BodeField::Low: break;
        }
        focus->setFocus();
        return false;
    };
    if (message) return refuse(*message);
    auto response = evaluateBode(currentFunction(), request.range);
    // The combined response replaces the new one, so results, plots and any further cascade use
    // the product of both stages.
    if (cascading) response = cascadeBode(previous_, response);
    // The check runs after cascading, so the combined result is what is judged. A refusal leaves
    // response_ at its earlier value.
    if (const auto outOfRange = checkBodeResponse(response)) return refuse(*outOfRange);
    response_ = std::move(response);
    results_->show();
    cascade_->show();
    // Save is offered for typed functions and coefficient-form files, but not for pole-zero files.
    save_->setVisible(!fileFunction_ || !fileFunction_->poleZero);
    boderesu_->show();
    boderesu_->raise();
    return true;
}

QString Bode::tableText() const {
    return QString::fromStdString(bodeTable(response_));
}

void Bode::plot(BodeGraph cho) {
    cho_ = cho;
    if (!plotform_) return;
    const BodeResponse response = response_;
    // The response and graph choice are copied into the requester, so a later calculation does not
    // change a plot already handed over. Plotform calls the requester with its canvas size.
    plotform_->setRequester("Bode", [response, cho](core::plot::CanvasSize size) {
        return bodePlot(response, cho, size);
    });
    plotform_->show();
    plotform_->raise();
}

void Bode::armCascade() {
    // The current result becomes the first stage of the cascade.
    previous_ = response_;
    cascadeArmed_ = true;
    cascadeLabel_->show();
    for (auto* w : {low_, high_, step_})
        w->setEnabled(false);
    for (auto* option : options_)
        option->setEnabled(false);
    // Disabling this widget disables its children as well. bodecas_ is a window, so it can be
    // enabled explicitly on the next line and stays usable while this window is locked.
    setEnabled(false);
    bodecas_->setEnabled(true);
    bodecas_->show();
    bodecas_->raise();
}

bool Bode::openFile(const QString& path) {
    const auto read = core::workfiles::readTransferFunctionFile(path.toStdString());
    // Only an unreadable file fails here. A file read only in part, or without a proper end word,
    // is still loaded, with missing values as 0.
    if (!read) {
        dialogs.showMessage("Cannot read " + path);
        disarmCascade();
        return false;
    }
    const auto& file = read->file;
    const TransferKind kind = file.digital ? TransferKind::Digital : TransferKind::Analog;
    // A cascade cannot mix analog and digital stages.
    if (cascadeArmed_ && kind != lastKind_) {
        dialogs.showMessage(bodeCascadeMixMessage);
        disarmCascade();
        return false;
    }
    const bool cascading = cascadeArmed_;
    // The kind options are locked while a cascade is armed; the file's kind equals it then.
    options_[file.digital ? 1 : 0]->setChecked(true);
    numerator_->load(file.numerator);
    denominator_->load(file.denominator);
    // Assigned after the panels are loaded, so any edited signal the loads raise cannot clear it.
    fileFunction_ = bodeFunctionFromFile(file);
    if (!cascading) {
        // During a cascade the range fields are locked and must stay as they were, so no range is
        // proposed.
        if (const auto proposed = proposedRange(file)) {
            low_->setText(QString::fromStdString(core::fieldText(proposed->low)));
            high_->setText(QString::fromStdString(core::fieldText(proposed->high)));
            if (proposed->fs) fs_->setText(QString::fromStdString(core::fieldText(*proposed->fs)));
        }
    }
    // The normalised marking applies only to analog pole-zero files, whose values are normalised
    // to Ωn.
    const bool normalized = file.poleZero && !file.digital;
    numerator_->setNormalized(normalized);
    denominator_->setNormalized(normalized);
    // The result buttons stay hidden until the loaded function is calculated.
    save_->hide();
    results_->hide();
    cascade_->hide();
    return true;
}

bool Bode::saveAs(const QString& name) {
    // Nothing is written when both orders are 0, and no message is shown.
    if (numerator_->typedOrder() == 0 && denominator_->typedOrder() == 0) return false;
    QString target = name;
    // A bare name goes into the "files" folder; a name with a separator is used as given.
    if (!target.contains('/') && !target.contains('\\'))
        target = QString::fromStdString((folder_.filesDir() / name.toStdString()).string());
    // ".TFL" is added only when there is no suffix, so "a.b" is saved as "a.b".
    if (QFileInfo(target).suffix().isEmpty()) target += ".TFL";
    RationalFunction f = currentFunction().function;
    try {
        // Always written in coefficient form. Write errors, including a non-finite coefficient,
        // are shown rather than thrown on.
        core::workfiles::writeTransferFunctionFile(target.toStdString(), bodeCoefficientFile(f));
    } catch (const std::exception& e) {
        dialogs.showMessage(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

void Bode::clearAll() {
    disarmCascade();
    numerator_->clear();
    denominator_->clear();
    for (auto* w : {low_, high_, step_, fs_})
        w->clear();
    options_[0]->setChecked(true);
    options_[2]->setChecked(true);
    fileFunction_.reset();
    // Both the result and the cascade base are reset, so nothing from before the clear can be
    // cascaded.
    response_ = {};
    previous_ = {};
    cho_ = BodeGraph::LogMagnitude;
    numerator_->setNormalized(false);
    denominator_->setNormalized(false);
    save_->hide();
    results_->hide();
    cascade_->hide();
    showKind();
}

void Bode::closeEvent(QCloseEvent* event) {
    // The three child windows are hidden along with this one before the main menu is signalled.
    boderesu_->hide();
    bodetabl_->hide();
    bodecas_->hide();
    hide();
    event->accept();
    emit returnToMain();
}

}  // namespace quarnel::gui
