/*
 * Builds the Inverse Laplace Transform window: one option pair picks partial fraction expansion or
 * the inverse transform, a second picks impulse or step response, and two coefficient panels plus
 * a time field supply the input. Calculate builds a LaplaceInput, starting from what a normalized
 * file supplied if there is one, and passes it to inverseLaplace. The report then appears in a
 * separate output window while the main window is disabled until that window's Return. Typing into
 * either panel discards the file's data. The plot button gives the plot window a copy of the last
 * result.
 */
#include "gui/analysis/levyvb1.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/analysis/laplace_plot.h"
#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/common/text_lines.h"
#include "gui/plot/plotform.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/coefficient_panel.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

using namespace core::analysis;


Levyvb1::Levyvb1(core::workfiles::WorkFolder folder, Plotform* plotform, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(std::move(folder)), plotform_(plotform) {
    setObjectName("Levyvb1");
    setWindowTitle("Inverse Laplace Transform");
    auto* layout = new QVBoxLayout(this);
    auto* choices = new QHBoxLayout;
    const auto modes = addOptionPair(this, choices, "Partial Fraction Expansion", "Option1",
                                     "Inverse Laplace Transform", "Option2", Qt::Vertical);
    const auto kinds = addOptionPair(this, choices, "Impulse Response", "Option3",
                                     "Step Response", "Option4", Qt::Vertical);
    // The order here is relied on: mode() and showMode() read index 0 for expansion, 1 for
    // transform and 3 for step.
    options_ = {modes[0], modes[1], kinds[0], kinds[1]};
    // The widget holding the impulse option; showMode hides it together with the time field when
    // expansion is chosen.
    responseOptions_ = kinds[0]->parentWidget();
    layout->addLayout(choices);
    // The inverse transform is the starting choice, so the response options and time field start
    // out visible.
    options_[1]->setChecked(true);
    for (auto* option : options_)
        connect(option, &QRadioButton::toggled, this, [this] { showMode(); });

    const auto panels = addCoefficientPanels(this, layout);
    numerator_ = panels.numerator;
    denominator_ = panels.denominator;
    for (auto* panel : {numerator_, denominator_})
        connect(panel, &CoefficientPanel::edited, this, [this] { typed(); });
    timeLabel_ = new QLabel(
        "Enter Time In Seconds For Time Domain Evaluation Or Leave Blank For Default Value", this);
    time_ = new QLineEdit(this);
    time_->setObjectName("Text3");
    layout->addWidget(timeLabel_);
    layout->addWidget(time_);

    auto* buttons = new QHBoxLayout;
    addButton(this, buttons, "&Calculate", "cal", [this] { calculate(); });
    resultMenu_ = addButton(this, buttons, "&Result Menu", "Command3", [this] {
        invlresu_->show();
        invlresu_->raise();
    });
    // The Result Menu stays hidden until the first successful calculation.
    resultMenu_->hide();
    addButton(this, buttons, "Open", "Command2", [this] {
        const QString path = dialogs.askOpenPath(
            QString::fromStdString(folder_.filesDir().string()), transferFunctionFilter);
        if (!path.isEmpty()) openFile(path);
    });
    addButton(this, buttons, "Save", "Command1", [this] {
        const QString path = dialogs.askSavePath(
            QString::fromStdString(folder_.filesDir().string()), transferFunctionFilter);
        if (!path.isEmpty()) saveTo(path);
    });
    addButton(this, buttons, "Return To &Main Menu", "Con", [this] { close(); });
    layout->addLayout(buttons);

    invlresu_ = new QWidget(this, Qt::Window);
    invlresu_->setObjectName("INVLRESU");
    invlresu_->setWindowTitle("Output Options");
    auto* out = new QVBoxLayout(invlresu_);
    report_ = makeReportBox(invlresu_, "Text1");
    out->addWidget(report_);
    auto* outButtons = new QHBoxLayout;
    plotButton_ = addButton(invlresu_, outButtons, "Plot Time Domain Function", "Command1",
                            [this] { plot1(); });
    addButton(invlresu_, outButtons, "&Return", "Return", [this] {
        invlresu_->hide();
        // Re-enables the main window that calculate disabled.
        setEnabled(true);
    });
    out->addLayout(outButtons);
    invlresu_->resize(680, 480);
    // Brings visibility into line with the starting choice.
    showMode();
}

// Expansion wins when option 0 is checked; otherwise the result is Step only when option 3 is
// checked, so with neither response option checked it is Impulse.
LaplaceMode Levyvb1::mode() const {
    if (options_[0]->isChecked()) return LaplaceMode::Expansion;
    return options_[3]->isChecked() ? LaplaceMode::Step : LaplaceMode::Impulse;
}

void Levyvb1::showMode() {
    const bool transform = options_[1]->isChecked();
    responseOptions_->setVisible(transform);
    timeLabel_->setVisible(transform);
    time_->setVisible(transform);
}

// Typed coefficients no longer match the poles and Ωn a file supplied, so that data is dropped and
// both panels lose their normalized mark.
void Levyvb1::typed() {
    fileData_.reset();
    numerator_->setNormalized(false);
    denominator_->setNormalized(false);
}

bool Levyvb1::calculate() {
    // Starting from the file data keeps what the file supplied beyond the coefficients; the
    // coefficients themselves always come from the panels.
    LaplaceInput in = fileData_ ? *fileData_ : LaplaceInput{};
    // A negative typed order sends an empty coefficient list to the core.
    in.numerator = numerator_->typedOrder() < 0 ? std::vector<double>{} : numerator_->rows().values();
    in.denominator =
        denominator_->typedOrder() < 0 ? std::vector<double>{} : denominator_->rows().values();
    in.mode = mode();
    in.time = core::engineeringValue(time_->text().toStdString());
    result_ = inverseLaplace(in);
    // The range check runs only when the core itself reported no failure.
    if (!result_.failure) result_.failure = laplaceResultOutOfRange(result_);
    // The trimmed orders go back into the order fields.
    if (result_.numeratorOrder >= 0) numerator_->setOrderText(result_.numeratorOrder);
    if (result_.denominatorOrder >= 0) denominator_->setOrderText(result_.denominatorOrder);
    if (result_.failure) {
        dialogs.showMessage(QString::fromStdString(result_.failure->text));
        (result_.failure->field == LaplaceField::NumeratorOrder ? numerator_ : denominator_)
            ->setFocus();
        return false;
    }
    // For the time-domain modes the field is rewritten with the time the core used, so a blank
    // field shows the default that was applied.
    if (in.mode != LaplaceMode::Expansion)
        time_->setText(QString::fromStdString(core::fieldText(result_.time)));
    report_->setPlainText(QString::fromStdString(core::joinLines(result_.report)));
    fitReportWidth(report_);
    plotButton_->setVisible(in.mode != LaplaceMode::Expansion);
    resultMenu_->show();
    // The output window is a child of this one, so after the main window is disabled it must be
    // enabled explicitly to stay usable.
    setEnabled(false);
    invlresu_->setEnabled(true);
    invlresu_->show();
    invlresu_->raise();
    return true;
}

QString Levyvb1::reportText() const {
    return report_->toPlainText();
}

void Levyvb1::plot1() {
    // Does nothing without a plot window or when the result has no samples, as after an expansion.
    if (!plotform_ || result_.samples.empty()) return;
    const InverseLaplaceResult result = result_;
    const LaplaceMode m = mode();
    // The requester holds a copy of the result and the mode, so the plot window can redraw at any
    // canvas size without calling back into this window.
    plotform_->setRequester("Levyvb1", [result, m](core::plot::CanvasSize size) {
        return laplacePlot(result, m, size);
    });
    plotform_->show();
    plotform_->raise();
}

bool Levyvb1::openFile(const QString& path) {
    const auto read = core::workfiles::readTransferFunctionFile(path.toStdString());
    // A file that cannot be read, or lacks its proper end word, is refused with the same message.
    if (!read || !read->properEndWord) {
        dialogs.showMessage(laplaceNotProperFileMessage);
        return false;
    }
    const auto data = laplaceInputFromFile(read->file);
    if (data.refusal) {
        dialogs.showMessage(QString::fromStdString(*data.refusal));
        return false;
    }
    numerator_->load(data.input.numerator);
    denominator_->load(data.input.denominator);
    // Only normalized file data is kept for calculate; otherwise the panels hold all of the input.
    if (data.normalized) {
        fileData_ = data.input;
    } else {
        fileData_.reset();
    }
    numerator_->setNormalized(data.normalized);
    denominator_->setNormalized(data.normalized);
    return true;
}

bool Levyvb1::saveTo(const QString& path) {
    QString target = path;
    // A name with no suffix gets ".TFL", so "lowpass" is saved as "lowpass.TFL".
    if (QFileInfo(target).suffix().isEmpty()) target += ".TFL";
    core::workfiles::TransferFunctionFile file;
    // Only the panels' coefficients are written; any extra data from an opened file is not saved.
    file.numerator = numerator_->rows().values();
    file.denominator = denominator_->rows().values();
    try {
        core::workfiles::writeTransferFunctionFile(target.toStdString(), file);
    } catch (const std::exception& e) {
        dialogs.showMessage(QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

void Levyvb1::closeEvent(QCloseEvent* event) {
    // The output window is hidden too, so it does not outlive the main window on screen.
    invlresu_->hide();
    hide();
    event->accept();
    emit returnToMain();
}

}  // namespace quarnel::gui
