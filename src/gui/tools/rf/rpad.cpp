/*
 * Builds the Resistor Pad window from the pad form: the form's inputs at the top, then a column
 * per pad with its picture and read-only result fields, then the command buttons. Editing any
 * input clears every result. calculate evaluates the form, reports bad data through acceptResult
 * and, on success, fills outputs_ in the form's output order. The two loss outputs are shown in
 * both columns, and the T column's copies are filled from the Pi column's.
 */
#include "gui/tools/rf/rpad.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/tools/rf/resistor_pad.h"
#include "gui/tools/rf/calculator_window.h"
#include "gui/tools/rf/rf_pictures.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/picture_area.h"

namespace quarnel::gui {

using core::tools::rf::padForm;

namespace {

// Adds a read-only result line with its caption to its left in the given grid row; the code
// becomes its objectName.
QLineEdit* resultField(QWidget* owner, QGridLayout* grid, int row, const std::string& caption,
                       const std::string& code) {
    auto* field = new QLineEdit(owner);
    field->setObjectName(QString::fromStdString(code));
    field->setReadOnly(true);
    grid->addWidget(new QLabel(QString::fromStdString(caption), owner), row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

}  // namespace

Rpad::Rpad(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("RPAD");
    setWindowTitle("Resistor Pad");
    const auto& form = padForm();
    auto* layout = new QVBoxLayout(this);

    auto* inputGrid = new QGridLayout;
    inputs_ = addInputFields(this, inputGrid, form);
    for (auto* field : inputs_)
        connect(field, &QLineEdit::textChanged, this, &Rpad::clearResults);
    layout->addLayout(inputGrid);

    // One column per pad: its picture, R1..R3, the minimum and the actual loss.
    const auto& outs = form.outputs;
    outputs_.resize(outs.size());
    auto* pads = new QHBoxLayout;
    for (auto shape : {PadShape::Pi, PadShape::Tee}) {
        const bool pi = shape == PadShape::Pi;
        auto* box = new QGroupBox(pi ? "Pi Pad" : "T Pad", this);
        auto* column = new QVBoxLayout(box);
        auto* picture = new PictureArea(box);
        picture->setMinimumSize(260, 170);
        picture->setPainter([shape](QPainter& p, const QRectF& r) { paintPad(p, r, shape); });
        column->addWidget(picture);
        auto* grid = new QGridLayout;
        // Outputs 0 and 1 are the losses, 2 to 4 the Pi resistors and 5 to 7 the T resistors. Each
        // pad's R1 to R3 therefore fill its grid rows 0 to 2.
        const std::size_t first = pi ? 2 : 5;  // R1 of this pad among the form's outputs
        for (int k = 0; k < 3; ++k)
            outputs_[first + k] = resultField(box, grid, k, outs[first + k].caption, outs[first + k].code);
        // Only the Pi column's loss fields are in outputs_. The T column gets separate fields with
        // their own object names.
        if (pi) {
            outputs_[0] = resultField(box, grid, 3, outs[0].caption, outs[0].code);
            outputs_[1] = resultField(box, grid, 4, outs[1].caption, outs[1].code);
        } else {
            teeMinimum_ = resultField(box, grid, 3, outs[0].caption, "Text13");
            teeActual_ = resultField(box, grid, 4, outs[1].caption, "Text15");
        }
        column->addLayout(grid);
        pads->addWidget(box);
    }
    layout->addLayout(pads);

    auto* buttons = new QHBoxLayout;
    // The first input field and the three buttons are left out of the printed picture of the
    // window.
    hiddenWhenPrinting_ << inputs_[0]
                        << addButton(this, buttons, "&Calculate", "Calculate", [this] { calculate(); })
                        << addButton(this, buttons, "&Print", "Print", [this] { print(); })
                        << addButton(this, buttons, "&Return to Main Menu", "Return", [this] {
                               hide();
                               emit returnToMain();
                           });
    layout->addLayout(buttons);
}

// Accepting the close lets the window go away, and the owner is then told, just as with the Return
// button.
void Rpad::closeEvent(QCloseEvent* event) {
    event->accept();
    emit returnToMain();
}

void Rpad::clearResults() {
    for (auto* field : outputs_)
        field->clear();
    teeMinimum_->clear();
    teeActual_->clear();
}

void Rpad::calculate() {
    const auto& form = padForm();
    const auto result = core::tools::rf::evaluateForm(form, fieldTexts(inputs_));
    clearResults();
    // Results are cleared first, so rejected data leaves every result field empty.
    if (!acceptResult(result, inputs_, dialogs.showMessage)) return;
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        QString text = QString::fromStdString(core::tools::rf::valueText(form.outputs[i], result.values[i]));
        // Only the two losses get the dB unit; the resistances are shown as valueText formats
        // them.
        if (i < 2) text += " dB";
        outputs_[i]->setText(text);
    }
    // The T column shows the same losses as the Pi column.
    teeMinimum_->setText(outputs_[0]->text());
    teeActual_->setText(outputs_[1]->text());
}

bool Rpad::print() {
    return printWindowPicture(this, hiddenWhenPrinting_, dialogs);
}

}  // namespace quarnel::gui
