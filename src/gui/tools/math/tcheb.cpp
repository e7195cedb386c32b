/*
 * Builds the generator window: four kind buttons, an order field paired with a spin control, the
 * plot interval fields, a report box and buttons. generate checks the order, computes
 * coefficients_ for the chosen kind and order, and shows them as text. It then samples them over
 * the interval and gives the shared Plotform a requester holding those samples. Plot and Find
 * Roots appear only after that, and forget hides them again when the order or kind changes, so
 * they never act on a polynomial that no longer matches the inputs.
 */
#include "gui/tools/math/tcheb.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/common/number_text.h"
#include "gui/plot/plotform.h"
#include "gui/tools/math/rooter.h"
#include "gui/widgets/button_row.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

namespace math = core::tools::math;

Tcheb::Tcheb(Plotform* plotform, Rooter* rooter, QWidget* parent)
    : QWidget(parent, Qt::Window), plotform_(plotform), rooter_(rooter) {
    setObjectName("Tcheb");
    setWindowTitle("Tchebyscheff");
    resize(640, 460);
    auto* layout = new QVBoxLayout(this);

    auto* kindBox = new QGroupBox(this);
    kindBox->setObjectName("Kind");
    auto* kindLayout = new QVBoxLayout(kindBox);
    auto* kindGroup = new QButtonGroup(kindBox);
    const char* const captions[] = {"Tchebyscheff Polynomials of the First Kind",
                                    "Tchebyscheff Polynomials of the Second Kind",
                                    "Tchebyscheff Polynomials of the Third Kind",
                                    "Tchebyscheff Polynomials of the Fourth Kind"};
    // kind() casts the button index straight to TchebKind, so the caption order must match that
    // enum's order.
    for (int i = 0; i < 4; ++i) {
        kinds_[static_cast<std::size_t>(i)] = new QRadioButton(captions[i], kindBox);
        kinds_[static_cast<std::size_t>(i)]->setObjectName(QString("Kind%1").arg(i));
        kindGroup->addButton(kinds_[static_cast<std::size_t>(i)], i);
        kindLayout->addWidget(kinds_[static_cast<std::size_t>(i)]);
    }
    // First kind is the default, and also kind()'s answer if nothing is checked.
    kinds_[0]->setChecked(true);

    auto* fields = new QGridLayout;
    const auto field = [&](int row, const QString& label, const char* name, const QString& text) {
        auto* caption = new QLabel(label, this);
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        caption->setBuddy(edit);
        fields->addWidget(caption, row, 0);
        fields->addWidget(edit, row, 1);
        return edit;
    };
    // Starts at 5 to agree with the spin control's initial value.
    order_ = field(0, "Enter Polynomial Order (1-40)", "Text1", "5");
    spin_ = new QSpinBox(this);
    spin_->setObjectName("UpDown1");
    spin_->setRange(1, math::maximumTchebOrder);
    spin_->setValue(5);
    fields->addWidget(spin_, 0, 2);
    initial_ = field(1, "Enter Initial Value to Plot", "Text3", "-1");
    final_ = field(2, "Enter Final Value to Plot", "Text4", "1");

    auto* top = new QHBoxLayout;
    top->addWidget(kindBox);
    top->addLayout(fields);
    layout->addLayout(top);

    text_ = makeReportBox(this, "Text2", {.scrollBarAlwaysOn = false});
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(text_, 1);

    auto* buttons = new QHBoxLayout;
    addButton(this, buttons, "Generate Polynomial", "Generate", [this] { generate(); });
    plot_ = addButton(this, buttons, "Plot", "Plot", [this] { plot(); });
    findRoots_ = addButton(this, buttons, "Find Roots", "FindRoots", [this] { findRoots(); });
    buttons->addStretch();
    addButton(this, buttons, "Return to Main Menu", "ReturnToMain", [this] {
        hide();
        emit returnToMain();
    });
    layout->addLayout(buttons);
    // Hidden until generate succeeds, because both need coefficients_.
    plot_->setVisible(false);
    findRoots_->setVisible(false);

    // The spin control writes its value into the field; leaving the field moves the spin
    // control to the field's value (within its range).
    connect(spin_, &QSpinBox::valueChanged, this, [this](int value) {
        // setText does not emit textEdited, so forget is called here as well.
        order_->setText(QString::number(value));
        forget();
    });
    connect(order_, &QLineEdit::textEdited, this, [this] { forget(); });
    // The typed value is truncated and clamped: "7.9" gives 7, "0" gives 1, and anything above the
    // maximum gives the maximum. The field's own text is left as typed.
    connect(order_, &QLineEdit::editingFinished, this, [this] {
        const double value = core::numericValue(order_->text().toStdString());
        // Keeps valueChanged from rewriting the field the user just typed and calling forget.
        const QSignalBlocker block(spin_);
        spin_->setValue(static_cast<int>(std::clamp(std::trunc(value), 1.0,
                                                    double{math::maximumTchebOrder})));
    });
    connect(kindGroup, &QButtonGroup::idClicked, this, [this] { forget(); });
}

math::TchebKind Tcheb::kind() const {
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        if (kinds_[i]->isChecked()) return static_cast<math::TchebKind>(i);
    }
    return math::TchebKind::First;
}

QString Tcheb::polynomialText() const {
    return text_->toPlainText();
}

void Tcheb::forget() {
    text_->clear();
    plot_->setVisible(false);
    findRoots_->setVisible(false);
}

bool Tcheb::generate() {
    // Every message is shown before refusing, not only the first.
    const auto messages = math::tchebOrderMessages(order_->text().toStdString());
    for (const auto& message : messages)
        dialogs.showMessage(QString::fromStdString(message));
    if (!messages.empty()) return false;
    // The messages above have accepted the text, and the cast truncates its value.
    const int n = static_cast<int>(core::numericValue(order_->text().toStdString()));
    coefficients_ = math::tchebyscheffCoefficients(kind(), n);
    text_->setPlainText(QString::fromStdString(math::tchebyscheffText(coefficients_)));
    // The interval is read only here, so editing it later changes the plot only after the next
    // Generate.
    auto samples = math::tchebyscheffSamples(coefficients_,
                                             core::numericValue(initial_->text().toStdString()),
                                             core::numericValue(final_->text().toStdString()));
    plot_->setVisible(true);
    findRoots_->setVisible(true);
    // The samples move into the closure, so the plot window can redraw them at any canvas size
    // without this window.
    plotform_->setRequester("tcheby", [samples = std::move(samples)](core::plot::CanvasSize size) {
        return math::tchebyscheffPlot(samples, size);
    });
    return true;
}

void Tcheb::plot() {
    // Only shows the window, because generate has already installed its requester.
    plotform_->show();
    plotform_->raise();
}

void Tcheb::findRoots() {
    // Uses coefficients_ from the last successful generate; the button is hidden otherwise.
    rooter_->findRootsFor(QString::fromStdString(math::rootFinderText(coefficients_)));
}

void Tcheb::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing emits the same signal as "Return to Main Menu".
    emit returnToMain();
}

}  // namespace quarnel::gui
