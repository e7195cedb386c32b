/*
 * Builds a generic calculator window from a `CalculatorForm` description and provides three
 * helpers it shares with other RF windows. `addInputFields` creates the labelled input edits,
 * `fieldTexts` reads their texts in the same order, and `acceptResult` turns a failed core result
 * into one message and a focused field. `CalculatorWindow` wires these around one call to
 * `evaluateForm` and blanks the outputs whenever an input changes, so the results shown always
 * match the inputs.
 */
#include "gui/tools/rf/calculator_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "gui/tools/rf/rf_pictures.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/picture_area.h"

namespace quarnel::gui {

// Fields are returned in the order of `form.inputs`, which is the order `fieldTexts` and the
// message field indexes rely on.
std::vector<QLineEdit*> addInputFields(QWidget* owner, QGridLayout* grid,
                                       const core::tools::rf::CalculatorForm& form, int firstRow) {
    std::vector<QLineEdit*> fields;
    int row = firstRow;
    for (const auto& input : form.inputs) {
        auto* field = new QLineEdit(QString::fromStdString(input.defaultText), owner);
        field->setObjectName(QString::fromStdString(input.code));
        grid->addWidget(new QLabel(QString::fromStdString(input.label), owner), row, 0);
        grid->addWidget(field, row++, 1);
        fields.push_back(field);
    }
    return fields;
}

std::vector<std::string> fieldTexts(const std::vector<QLineEdit*>& fields) {
    std::vector<std::string> texts;
    for (auto* field : fields)
        texts.push_back(field->text().toStdString());
    return texts;
}

bool acceptResult(const core::tools::rf::FormResult& result, const std::vector<QLineEdit*>& fields,
                  const std::function<void(const QString&)>& show) {
    // When not computed, `messages` must be non-empty, since `front()` is read without a check.
    if (result.computed()) return true;
    const auto& first = result.messages.front();
    show(QString::fromStdString(first.text));
    // A negative or out-of-range field index shows the message without moving the focus.
    if (first.field >= 0 && static_cast<std::size_t>(first.field) < fields.size()) {
        fields[first.field]->setFocus();
        fields[first.field]->selectAll();
    }
    return false;
}

// `form_` is held by reference, so the form must outlive the window.
CalculatorWindow::CalculatorWindow(const core::tools::rf::CalculatorForm& form, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(form) {
    setObjectName(QString::fromStdString(form.code));
    setWindowTitle(QString::fromStdString(form.caption));
    // Default message box titled with the window's caption; callers can replace `showMessage`.
    showMessage = [this](const QString& text) {
        QMessageBox::information(this, windowTitle(), text);
    };

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* picture = new PictureArea(this);
    picture->setObjectName("Picture");
    picture->setMinimumSize(300, 200);
    picture->setPainter(calculatorPicture(form));
    left->addWidget(picture);
    for (const auto& note : form.notes) {
        auto* label = new QLabel(QString::fromStdString(note), this);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        left->addWidget(label);
    }
    left->addStretch();
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    inputs_ = addInputFields(this, grid, form);
    // A result on screen always belongs to the inputs beside it.
    for (auto* field : inputs_)
        connect(field, &QLineEdit::textChanged, this, &CalculatorWindow::clearResults);
    int row = static_cast<int>(inputs_.size());
    // A 12-pixel spacer row separates the inputs from the read-only result rows below.
    grid->setRowMinimumHeight(row++, 12);
    for (const auto& output : form.outputs) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromStdString(output.code));
        field->setReadOnly(true);
        grid->addWidget(new QLabel(QString::fromStdString(output.caption), this), row, 0);
        grid->addWidget(field, row++, 1);
        outputs_.push_back(field);
    }
    right->addLayout(grid);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    addButton(this, buttons, "Calculate", "Calculate", [this] { calculate(); });
    addButton(this, buttons, "Return", "Return", [this] {
        hide();
        emit returnToMain();
    });
    right->addLayout(buttons);
    layout->addLayout(right);
}

void CalculatorWindow::closeEvent(QCloseEvent* event) {
    // Only the signal is emitted; the accepted close event itself takes the window off screen.
    event->accept();
    emit returnToMain();
}

void CalculatorWindow::clearResults() {
    for (auto* field : outputs_)
        field->clear();
}

void CalculatorWindow::calculate() {
    const auto result = core::tools::rf::evaluateForm(form_, fieldTexts(inputs_));
    // Outputs are blanked before the check, so a failed calculation leaves them empty rather than
    // stale.
    clearResults();
    if (!acceptResult(result, inputs_, showMessage)) return;
    // The loop stops at the shorter of the output list and the value list; any extra output stays
    // blank.
    for (std::size_t i = 0; i < outputs_.size() && i < result.values.size(); ++i) {
        const auto& output = form_.outputs[i];
        QString text = QString::fromStdString(core::tools::rf::valueText(output, result.values[i]));
        // The turns count reads as a sentence: "76.16  Turns".
        if (output.form == core::tools::rf::ValueForm::TwoDecimals)
            text += "  " + QString::fromStdString(output.unit);
        outputs_[i]->setText(text);
    }
}

}  // namespace quarnel::gui
