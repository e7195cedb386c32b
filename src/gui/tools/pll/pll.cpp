/*
 * Builds the PLL workshop window and its plot menu, and keeps the visible boxes in step with the
 * core PLL routines. The `fieldRows` table drives both the creation of the labelled line edits and
 * the copying between those edits and `PllFields`, so `fields()` and `setFields()` are the only
 * ways the window's state moves to and from the core. Edits trigger `computeLoopParameters`,
 * `analyze` or `synthesize`, each of which reads every field again and writes only the boxes the
 * core returned values for. `Pll2` reads the main window's fields through `pll_->fields()`, fills
 * its own numbered boxes, and hands finished sample sets to the shared plot window as draw
 * callbacks.
 */
#include "gui/tools/pll/pll.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/common/number_text.h"
#include "core/common/text_lines.h"
#include "gui/plot/plotform.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

using namespace core::tools::pll;
using core::fieldSingle;
using core::numericValue;

namespace {

// Qt file-dialog filter string: two entries separated by ";;", the first matching every file.
constexpr const char* pllFilter = "all files (*.*);;PLL Files (*.pll)";

// One row of the parameter grid: the edit's object name, which is also its key in `fields_` and
// `labels_`, its caption, and the `PllFields` string it maps to.
struct FieldRow {
    const char* objectName;
    const char* label;
    // Pointer to a data member, applied as `f.*member` so one loop can read or write every field
    // of `PllFields`.
    std::string PllFields::*member;
};

// clang-format off
const FieldRow fieldRows[] = {
    {"vreftext", "Vref", &PllFields::vref},
    {"rtext", "R", &PllFields::r},
    {"ntext", "N", &PllFields::n},
    {"kdtext", "Kd", &PllFields::kd},
    {"kvcotext", "Kvco", &PllFields::kvco},
    {"r1text", "R1", &PllFields::r1},
    {"r2text", "R2", &PllFields::r2},
    {"r3Text", "R3", &PllFields::r3},
    {"r4Text", "R4", &PllFields::r4},
    {"c1text", "C1", &PllFields::c1},
    {"c2text", "C2", &PllFields::c2},
    {"c3Text", "C3", &PllFields::c3},
    {"wntext", "Loop Natural Frequency in Hz", &PllFields::naturalFrequency},
    {"dftext", "Damping Factor", &PllFields::damping},
    {"w3dbtext", "Loop Bandwidth in Hz", &PllFields::bandwidth},
    {"gmtext", "Gain Margin", &PllFields::gainMargin},
    {"pmtext", "Phase Margin", &PllFields::phaseMargin},
};
// clang-format on

// "R3" → "r3Text": the component fields' names.
QString componentField(const std::string& component) {
    // The comparison is against lower case, so "R3" and "r3" both give "r3Text", while "R1" gives
    // "r1text", matching the mixed spelling of the object names in `fieldRows`.
    const QString lower = QString::fromStdString(component).toLower();
    return lower + (lower == "r3" || lower == "r4" || lower == "c3" ? "Text" : "text");
}

// Shorthand for the std::string to QString conversion used throughout this file.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// Widgets are created in an order that matters: `setFields` at the end calls `selectFilter`, which
// needs the schematic box and every entry of `fields_` and `labels_` to exist already.
Pll::Pll(core::workfiles::WorkFolder folder, Plotform* plotform, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)) {
    setObjectName("PLL");
    setWindowTitle("Simple PLL");
    whiteBackground(this);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("        Phase-Lock Loop Workshop", this);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);

    auto* body = new QHBoxLayout;
    layout->addLayout(body);
    auto* left = new QVBoxLayout;
    body->addLayout(left);
    auto* choices = new QGroupBox("Loop Filter", this);
    auto* choiceGrid = new QGridLayout(choices);
    auto* group = new QButtonGroup(this);
    // Filters are placed two per column: filter i goes to row i % 2 and column i / 2, so filter 3
    // lands in row 1, column 1.
    for (int i = 0; i < loopFilterCount; ++i) {
        const auto filter = static_cast<LoopFilter>(i);
        filters_[i] = new QRadioButton(q(loopFilterCaption(filter)), choices);
        filters_[i]->setObjectName(QString("filter%1").arg(i + 1));
        group->addButton(filters_[i]);
        choiceGrid->addWidget(filters_[i], i % 2, i / 2);
        // `filling_` suppresses this handler while `setFields` checks a button, so `selectFilter`
        // runs once, after every field is written, and not on a half-filled form.
        connect(filters_[i], &QRadioButton::toggled, this, [this, filter](bool on) {
            if (on && !filling_) selectFilter(filter);
        });
    }
    left->addWidget(choices);
    ReportBoxStyle style;
    style.scrollBarAlwaysOn = false;
    schematic_ = makeReportBox(this, "schematic", style);
    schematic_->setReadOnly(true);
    schematic_->setMinimumSize(560, 190);
    left->addWidget(schematic_);
    auto* notes = new QLabel(
        "Kd is the phase detector gain in volts per radian\n"
        "Kvco is the VCO gain in radians per volt-second",
        this);
    left->addWidget(notes);
    auto* attenuationLabel = new QLabel("Reference Attenuation [Kd*F(s)]", this);
    auto* sideband = new QLineEdit(this);
    sideband->setObjectName("sideband");
    sideband->setReadOnly(true);
    // The attenuation box is stored in `fields_` with the grid fields, so `analyze` and `load`
    // reach it by name, but it has no `fieldRows` entry and is never copied into `PllFields`.
    fields_["sideband"] = sideband;
    auto* attenuation = new QHBoxLayout;
    attenuation->addWidget(attenuationLabel);
    attenuation->addWidget(sideband);
    left->addLayout(attenuation);
    left->addStretch();

    auto* grid = new QGridLayout;
    body->addLayout(grid);
    int row = 0;
    for (const auto& f : fieldRows) {
        auto* label = new QLabel(f.label, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(f.objectName);
        edit->setMinimumWidth(230);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
        fields_[f.objectName] = edit;
        labels_[f.objectName] = label;
    }
    // Gain and phase margin are results written by `analyze`, so the user cannot type into them.
    fields_["gmtext"]->setReadOnly(true);
    fields_["pmtext"]->setReadOnly(true);

    // Edits: the analysis follows every change; the divider and gains move the loop figures;
    // leaving R1, R2 or C1 recomputes them; leaving fn, ζ or the bandwidth sizes R1 and R2.
    for (const char* name : {"vreftext", "rtext", "r1text", "r2text", "r3Text", "r4Text", "c1text",
                             "c2text", "c3Text"})
        connect(fields_[name], &QLineEdit::textEdited, this, [this] { analyze(); });
    // The divider and the gains change the natural frequency, damping and bandwidth, so those
    // boxes are recomputed before the analysis reads the fields again.
    for (const char* name : {"ntext", "kdtext", "kvcotext"})
        connect(fields_[name], &QLineEdit::textEdited, this, [this] {
            computeLoopParameters();
            analyze();
        });
    // R1, R2 and C1 also run `analyze` on each keystroke through the first loop; the loop figures
    // are recomputed only when editing of the field finishes.
    for (const char* name : {"r1text", "r2text", "c1text"})
        connect(fields_[name], &QLineEdit::editingFinished, this, [this] { computeLoopParameters(); });
    connect(fields_["wntext"], &QLineEdit::editingFinished, this,
            [this] { synthesize(SynthesisField::NaturalFrequency); });
    connect(fields_["dftext"], &QLineEdit::editingFinished, this,
            [this] { synthesize(SynthesisField::Damping); });
    connect(fields_["w3dbtext"], &QLineEdit::editingFinished, this,
            [this] { synthesize(SynthesisField::Bandwidth); });

    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    addButton(this, buttons, "&Save", "Command1", [this] {
        const auto path = dialogs.askSavePath(q(folder_.filesDir().string()), pllFilter);
        if (!path.isEmpty()) saveTo(path);
    });
    addButton(this, buttons, "&Open", "Command2", [this] {
        const auto path = dialogs.askOpenPath(q(folder_.filesDir().string()), pllFilter);
        if (!path.isEmpty()) openFile(path);
    });
    printButton_ = addButton(this, buttons, "P&rint", "Command3", [this] {
        // The Plot and Print buttons are passed along with this window to the picture-printing
        // helper.
        printWindowPicture(this, {plotButton_, printButton_}, dialogs);
    });
    plotButton_ = addButton(this, buttons, "&Plot", "Command4", [this] { openPlotMenu(); });
    addButton(this, buttons, "&Return", "Command5", [this] { returnToMainWindow(); });

    pll2_ = new Pll2(this, plotform);
    // Default-constructed fields give the start-up state; this also selects the default filter and
    // runs the first analysis.
    setFields(PllFields{});
}

// Returns null for an unknown name instead of inserting an entry, unlike `operator[]` on
// `fields_`.
QLineEdit* Pll::field(const QString& objectName) const {
    const auto it = fields_.find(objectName);
    return it == fields_.end() ? nullptr : it->second;
}

// `at` throws if a `fieldRows` name has no edit, which the constructor rules out. If several
// filter buttons reported checked the highest index would win; if none is checked, `f.filter`
// keeps the `PllFields` default.
PllFields Pll::fields() const {
    PllFields f;
    for (const auto& row : fieldRows)
        f.*(row.member) = fields_.at(row.objectName)->text().toStdString();
    for (int i = 0; i < loopFilterCount; ++i)
        if (filters_[i]->isChecked()) f.filter = static_cast<LoopFilter>(i);
    return f;
}

// The filter value indexes `filters_` directly, so it must lie in 0 to `loopFilterCount - 1`.
void Pll::setFields(const PllFields& f) {
    filling_ = true;
    for (const auto& row : fieldRows)
        fields_.at(row.objectName)->setText(q(f.*(row.member)));
    filters_[static_cast<int>(f.filter)]->setChecked(true);
    filling_ = false;
    selectFilter(f.filter);
}

// The current fields serve as defaults for the parse, so keys absent from the file keep what is on
// screen.
void Pll::load() {
    PllFields f = fields();
    if (const auto lines = folder_.readLines(pllParameterFileName))
        f = parsePllFile(core::joinLines(*lines), f);
    setFields(f);
    // The result boxes are emptied and disabled after loading; `analyze` enables them again on its
    // next successful pass.
    for (const char* name : {"sideband", "gmtext", "pmtext"}) {
        fields_[name]->clear();
        fields_[name]->setEnabled(false);
    }
}

// Shows the schematic, then shows only the component fields the filter uses. For example, if the
// core lists "R1", "R2" and "C1", then R3, R4, C2 and C3 and their labels are hidden. It then
// refreshes the loop figures and the analysis.
void Pll::selectFilter(LoopFilter filter) {
    schematic_->setPlainText(q(core::joinLines(loopFilterSchematic(filter))));
    const auto used = loopFilterComponents(filter);
    for (const char* name : {"r1text", "r2text", "r3Text", "r4Text", "c1text", "c2text", "c3Text"}) {
        bool shown = false;
        for (const auto& c : used)
            shown = shown || componentField(c) == name;
        fields_[name]->setVisible(shown);
        labels_[name]->setVisible(shown);
    }
    // Natural frequency, damping and bandwidth are shown only for a second-order loop.
    const bool second = isSecondOrderLoop(filter);
    for (const char* name : {"wntext", "dftext", "w3dbtext"}) {
        fields_[name]->setVisible(second);
        labels_[name]->setVisible(second);
    }
    // For the `Passive1` filter the bandwidth can be viewed but not typed, so it cannot drive a
    // synthesis from that field.
    fields_["w3dbtext"]->setReadOnly(filter == LoopFilter::Passive1);
    computeLoopParameters();
    analyze();
}

// Only figures the core returned overwrite their boxes; a missing value leaves the previous text
// in place.
void Pll::computeLoopParameters() {
    const auto shown = pllDisplay(fields());
    if (shown.naturalFrequency) fields_["wntext"]->setText(q(*shown.naturalFrequency));
    if (shown.damping) fields_["dftext"]->setText(q(*shown.damping));
    if (shown.bandwidth) fields_["w3dbtext"]->setText(q(*shown.bandwidth));
}

// A field problem takes over the phase-margin box and blanks the other two results, then stops,
// leaving the result boxes' enabled state unchanged.
void Pll::analyze() {
    const auto shown = pllDisplay(fields());
    if (shown.fieldProblem) {
        // A field the loop cannot be computed from: its message in place of the figures.
        fields_["pmtext"]->setText(q(*shown.fieldProblem));
        for (const char* name : {"sideband", "gmtext"})
            fields_[name]->clear();
        return;
    }
    // A figure whose step cannot run keeps the box's previous text.
    const auto p = parametersFromFields(fields());
    // The attenuation text is written when the core computed it, or when Vref or R is zero; in any
    // other case the box keeps its previous text.
    if (shown.analysis.referenceAttenuation || p.vref == 0 || p.r == 0)
        fields_["sideband"]->setText(q(shown.referenceAttenuation));
    if (!shown.phaseMargin.empty()) fields_["pmtext"]->setText(q(shown.phaseMargin));
    if (!shown.gainMargin.empty()) fields_["gmtext"]->setText(q(shown.gainMargin));
    for (const char* name : {"sideband", "gmtext", "pmtext"})
        fields_[name]->setEnabled(true);
}

// `applySynthesis` changes `f` in place. Its message is shown even when the step ran, and nothing
// is written back when it did not run.
void Pll::synthesize(SynthesisField which) {
    PllFields f = fields();
    const auto outcome = applySynthesis(f, which);
    if (outcome.message) dialogs.showMessage(QString::fromStdString(*outcome.message));
    if (!outcome.ran) return;
    filling_ = true;
    // Only R1, R2, C1, the natural frequency and the bandwidth are copied back; the inner loop
    // finds the `fieldRows` entry that names each box so the right `PllFields` member is read.
    for (const char* name : {"r1text", "r2text", "c1text", "wntext", "w3dbtext"}) {
        for (const auto& row : fieldRows)
            if (QString(row.objectName) == name) fields_[name]->setText(q(f.*(row.member)));
    }
    filling_ = false;
    // `setText` does not emit `textEdited`, so the analysis is run explicitly here.
    analyze();
}

// A write failure reaches the user as the exception's text and gives false; the fields are left
// untouched either way.
bool Pll::saveTo(const QString& path) {
    try {
        core::workfiles::writeTextAt(path.toStdString(), pllFileText(fields()));
    } catch (const std::exception& e) {
        dialogs.showMessage(e.what());
        return false;
    }
    return true;
}

bool Pll::openFile(const QString& path) {
    const auto lines = core::workfiles::readLinesAt(path.toStdString());
    if (!lines) {
        dialogs.showMessage("Cannot read " + path);
        return false;
    }
    // The file is parsed over the current fields, so keys it lacks keep their on-screen values.
    setFields(parsePllFile(core::joinLines(*lines), fields()));
    return true;
}

// The hide and the signal happen even when writing the parameter file fails; the failure is only
// reported.
void Pll::returnToMainWindow() {
    try {
        folder_.writeText(pllParameterFileName, pllFileText(fields()));
    } catch (const std::exception& e) {
        dialogs.showMessage(e.what());
    }
    pll2_->hide();
    pll2_->equationWindow()->hide();
    hide();
    emit returnToMain();
}

void Pll::openPlotMenu() {
    pll2_->setEnabled(true);
    pll2_->show();
    pll2_->raise();
    // `firstLoad` fills the defaults only on its first call; every call refreshes the settling
    // estimate from the current fields.
    pll2_->firstLoad();
}

void Pll::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window; `returnToMainWindow` hides it instead,
    // after saving the parameters.
    event->ignore();
    returnToMainWindow();
}

// ---- Plot menu -------------------------------------------------------------------------------

Pll2::Pll2(Pll* pll, Plotform* plotform)
    : QWidget(pll, Qt::Window), pll_(pll), plotform_(plotform) {
    setObjectName("Pll2");
    setWindowTitle("Plot Menu");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    auto* group = new QButtonGroup(this);
    for (const auto& o : plotOptions()) {
        auto* b = new QRadioButton(q(o.caption), this);
        b->setObjectName(QString("Option%1").arg(o.code));
        group->addButton(b);
        options_[o.code] = b;
        // Rows: one per group; the F(s) options under the closed-loop rows.
        int row = static_cast<int>(o.group), column = static_cast<int>(o.kind);
        if (o.group == ResponseGroup::Filter) {
            row = 6;
            column = o.code == 11 ? 0 : o.code == 32 ? 1 : 2;
        }
        grid->addWidget(b, row, column);
    }
    // Adds an optional label, a numbered edit stored in `texts_` under `n`, and an optional
    // trailing label. The cast assumes `into` is a `QHBoxLayout`, which holds for every call
    // below.
    const auto labelled = [&](QLayout* into, const char* before, int n, const char* after = nullptr) {
        auto* row = qobject_cast<QHBoxLayout*>(into);
        if (before) row->addWidget(new QLabel(before, this));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString("Text%1").arg(n));
        edit->setMaximumWidth(140);
        texts_[n] = edit;
        row->addWidget(edit);
        if (after) row->addWidget(new QLabel(after, this));
    };
    auto* range = new QHBoxLayout;
    labelled(range, "Low Freq.", 6);
    labelled(range, "High Freq.", 1);
    labelled(range, "Time in Seconds", 2);
    range->addStretch();
    layout->addLayout(range);
    auto* settle = new QHBoxLayout;
    labelled(settle, "Adjacent channel setting time to", 3, "% of final value =");
    labelled(settle, nullptr, 4);
    settle->addStretch();
    layout->addLayout(settle);
    auto* peak = new QHBoxLayout;
    labelled(peak, "Peak frequency overshoot in hopping to adjacent channel = ", 5, "%");
    peak->addStretch();
    layout->addLayout(peak);
    // Text4 (settling time) and Text5 (overshoot) are outputs and cannot be typed into.
    texts_[4]->setReadOnly(true);
    texts_[5]->setReadOnly(true);
    texts_[4]->setMaximumWidth(200);
    connect(texts_[3], &QLineEdit::textEdited, this, [this] {
        // The estimate is tried only when the core reports the loop as stable.
        if (pllDisplay(pll_->fields()).stable) settlingEstimate();
    });
    auto* buttons = new QHBoxLayout;
    showEquations_ = new QCheckBox("Show Equations", this);
    showEquations_->setObjectName("Check1");
    buttons->addWidget(showEquations_);
    addButton(this, buttons, "&Continue", "Command1", [this] { continueClicked(); });
    addButton(this, buttons, "&Return", "Command2", [this] { close(); });
    layout->addLayout(buttons);

    eq_ = new QWidget(this, Qt::Window);
    eq_->setObjectName("eq");
    eq_->setWindowTitle("Equation");
    auto* eqLayout = new QVBoxLayout(eq_);
    eqText_ = makeReportBox(eq_, "Text1");
    eqText_->setReadOnly(true);
    eqText_->setMinimumSize(720, 480);
    eqLayout->addWidget(eqText_);
}

int Pll2::selectedOption() const {
    for (const auto& [code, b] : options_)
        if (b->isChecked()) return code;
    // Falls back to option 1 when no button is checked.
    return 1;
}

void Pll2::selectOption(int code) {
    if (options_.count(code)) options_[code]->setChecked(true);
}

QString Pll2::equationText() const {
    return eqText_->toPlainText();
}

void Pll2::firstLoad() {
    // `loaded_` limits the defaults to the first opening, so later openings keep what the user
    // set: tolerance 10 percent, low frequency 0, option 1, and the core's high frequency and
    // time.
    if (!loaded_) {
        loaded_ = true;
        const auto first = core::tools::pll::firstLoad(parametersFromFields(pll_->fields()));
        texts_[1]->setText(q(first.highFrequencyText));
        texts_[2]->setText(q(fieldSingle(first.time)));
        selectOption(1);
        texts_[3]->setText("10");
        for (int n : {4, 5}) {
            texts_[n]->clear();
            texts_[n]->setEnabled(false);
        }
        texts_[6]->setText("0");
    }
    settlingEstimate();
}

void Pll2::settlingEstimate() {
    const auto d = settlingDisplay(pll_->fields(), numericValue(texts_[3]->text().toStdString()),
                                   numericValue(texts_[2]->text().toStdString()));
    // On failure every box keeps its text, and the output boxes keep their enabled state.
    if (d.failure) return;
    // The time box is rewritten with the value the core used, which may differ from what was
    // typed.
    texts_[2]->setText(q(d.time));
    texts_[4]->setText(q(d.settlingTime));
    texts_[5]->setText(q(d.overshoot));
    for (int n : {4, 5})
        texts_[n]->setEnabled(true);
}

// Runs in a fixed order: a failure hides the equation window and reports the error, settling
// figures are updated, equation text is shown instead of a plot, and only then is a plot
// requested.
void Pll2::continueClicked() {
    PlotMenuRequest r;
    r.option = selectedOption();
    r.window.low = numericValue(texts_[6]->text().toStdString());
    r.window.high = numericValue(texts_[1]->text().toStdString());
    r.time = numericValue(texts_[2]->text().toStdString());
    r.tolerancePercent = numericValue(texts_[3]->text().toStdString());
    r.showEquations = showEquations_->isChecked();
    const auto result = continuePlotMenu(pll_->fields(), r);
    if (result.failure) {
        eq_->hide();
        pll_->dialogs.showMessage(q(*result.failure));
        return;
    }
    // `overshoot` is read whenever `settlingTime` is present; both boxes are written together.
    if (result.settlingTime) {
        texts_[4]->setText(q(*result.settlingTime));
        texts_[5]->setText(q(*result.overshoot));
        for (int n : {4, 5})
            texts_[n]->setEnabled(true);
    }
    if (!result.equationText.empty()) {
        eq_->setWindowTitle(q(result.equationCaption));
        eqText_->setPlainText(q(core::joinLines(result.equationText)));
        eq_->show();
        eq_->raise();
        return;
    }
    // A null `plotform_` means nothing can be drawn; the figures above are still updated.
    if (!result.draw || !plotform_) return;
    eq_->hide();
    // The callbacks capture copies of the samples and the window, so they stay valid after this
    // call returns and can be re-run whenever the plot window asks for a new canvas size.
    if (result.time) {
        const auto samples = *result.time;
        const auto kind = result.option.kind;
        plotform_->setRequester("invlap2", [samples, kind](core::plot::CanvasSize size) {
            return timePlot(samples, kind, size);
        });
    } else {
        const auto values = *result.frequency;
        const auto kind = result.option.kind;
        const auto window = r.window;
        plotform_->setRequester("PLL", [values, kind, window](core::plot::CanvasSize size) {
            return frequencyPlot(values, kind, window, size);
        });
    }
    plotform_->show();
    plotform_->raise();
}

// Accepting the close hides the menu and its equation window, then brings the main PLL window back
// to the front and re-enables it.
void Pll2::closeEvent(QCloseEvent* event) {
    eq_->hide();
    hide();
    event->accept();
    pll_->setEnabled(true);
    pll_->show();
    pll_->raise();
    pll_->activateWindow();
}

}  // namespace quarnel::gui
