/*
 * Lays out the LC matching window: the shared input fields, then two L-section pictures side by
 * side, each with four read-only result fields below it. `calculate` reads and checks the inputs,
 * runs the form's `compute`, and only then redraws both pictures with the shunt on the larger
 * resistance and shows the eight labelled results. Any edit to an input hides the results and
 * resets the pictures through `hideResults`.
 */
#include "gui/tools/rf/lcmatch.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/tools/rf/lc_match.h"
#include "gui/tools/rf/calculator_window.h"
#include "gui/tools/rf/rf_pictures.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/picture_area.h"

namespace quarnel::gui {

using core::tools::rf::lcMatchForm;

Lcmatch::Lcmatch(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("LCMATCH");
    setWindowTitle("LC Match");
    const auto& form = lcMatchForm();
    auto* layout = new QVBoxLayout(this);

    auto* inputGrid = new QGridLayout;
    inputs_ = addInputFields(this, inputGrid, form);
    // `textChanged` also fires for programmatic changes, so any change to an input hides stale
    // results.
    for (auto* field : inputs_)
        connect(field, &QLineEdit::textChanged, this, &Lcmatch::hideResults);
    layout->addLayout(inputGrid);

    // The two sections side by side, "or" between them; four result fields under each.
    auto* sections = new QHBoxLayout;
    // Creates one picture and four output fields taken from `form.outputs[first]` to
    // `form.outputs[first + 3]`; the two calls make `outputs_` follow the form's output order 0 to
    // 7.
    const auto section = [&](std::size_t first, PictureArea*& picture) {
        auto* column = new QVBoxLayout;
        picture = new PictureArea(this);
        picture->setMinimumSize(260, 170);
        column->addWidget(picture);
        for (std::size_t k = first; k < first + 4; ++k) {
            auto* field = new QLineEdit(this);
            field->setObjectName(QString::fromStdString(form.outputs[k].code));
            field->setReadOnly(true);
            column->addWidget(field);
            outputs_.push_back(field);
        }
        sections->addLayout(column);
    };
    section(0, first_);
    or_ = new QLabel("or", this);
    or_->setObjectName("orLabel");
    sections->addWidget(or_);
    section(4, second_);
    layout->addLayout(sections);

    auto* buttons = new QHBoxLayout;
    // The first input and the three buttons are passed together as one list to
    // `printWindowPicture`; this needs at least one input field.
    hiddenWhenPrinting_ << inputs_[0]
                        << addButton(this, buttons, "&Calculate", "Calculate", [this] { calculate(); })
                        << addButton(this, buttons, "&Print", "Print", [this] { print(); })
                        << addButton(this, buttons, "C&lose", "Close", [this] {
                               hide();
                               emit returnToMain();
                           });
    layout->addLayout(buttons);
    // Starts with the results hidden and both pictures drawn with the shunt at the load side.
    hideResults();
}

void Lcmatch::closeEvent(QCloseEvent* event) {
    event->accept();
    emit returnToMain();
}

void Lcmatch::setShuntAtSource(bool atSource) {
    shuntAtSource_ = atSource;
    // Both pictures are redrawn: the first with a shunt inductor, the second with a shunt
    // capacitor, each placing the shunt on the chosen side.
    first_->setPainter([atSource](QPainter& p, const QRectF& r) {
        paintLSection(p, r, {.shuntInductor = true, .shuntAtSource = atSource});
    });
    second_->setPainter([atSource](QPainter& p, const QRectF& r) {
        paintLSection(p, r, {.shuntInductor = false, .shuntAtSource = atSource});
    });
}

void Lcmatch::hideResults() {
    for (auto* field : outputs_) {
        field->clear();
        field->hide();
    }
    or_->hide();
    setShuntAtSource(false);
}

void Lcmatch::calculate() {
    const auto& form = lcMatchForm();
    // Input parsing is checked before `compute`, so `compute` only sees values that passed
    // `readInputs`.
    const auto read = core::tools::rf::readInputs(form, fieldTexts(inputs_));
    hideResults();
    if (!acceptResult(read, inputs_, dialogs.showMessage)) return;
    const auto result = form.compute(read.values);
    if (!acceptResult(result, inputs_, dialogs.showMessage)) return;
    // The shunt element stands across the larger resistance: the source when R1 > R2.
    setShuntAtSource(read.values[0] > read.values[1]);
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        const auto& output = form.outputs[i];
        // Each field reads caption, value and unit in one line, and output i takes
        // `result.values[i]`.
        outputs_[i]->setText(QString::fromStdString(output.caption +
                                                    core::tools::rf::valueText(output, result.values[i]) +
                                                    " " + output.unit));
        outputs_[i]->show();
    }
    or_->show();
}

bool Lcmatch::print() {
    return printWindowPicture(this, hiddenWhenPrinting_, dialogs);
}

}  // namespace quarnel::gui
