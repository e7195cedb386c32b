/*
 * Builds the window that asks for the group delay equalizer's order. It has one order field, a
 * selectable report label and three buttons. Each button hides the window and then emits a signal,
 * so the listener does all the work. order() turns the typed text into the int that the calculate
 * signal carries. Closing the window by its frame counts as Cancel.
 */
#include "gui/design/gdeq.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/common/engineering_number.h"

namespace quarnel::gui {

Gdeq::Gdeq(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("gdeq");
    setWindowTitle("Group Delay Equalizer");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Order of Group Delay Equalizer (1-40)", this));
    order_ = new QLineEdit("3", this);
    order_->setObjectName("Text1");
    row->addWidget(order_);
    layout->addLayout(row);
    // The last equalizer's report stays here until it is removed or another design comes.
    solver_ = new QLabel(this);
    solver_->setObjectName("SolverText");
    solver_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    solver_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    solver_->setWordWrap(true);
    layout->addWidget(solver_);
    auto* buttons = new QHBoxLayout;
    auto* calculateButton = new QPushButton("Calculate", this);
    calculateButton->setObjectName("Command1");
    auto* remove = new QPushButton("Remove Equalizer", this);
    remove->setObjectName("Command3");
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("Command2");
    buttons->addWidget(calculateButton);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Hiding comes before the signal, so the window is already gone when the listener runs. The
    // order is read at the moment of the click.
    connect(calculateButton, &QPushButton::clicked, this, [this] {
        hide();
        emit calculate(order());
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        hide();
        emit removeEqualizer();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        hide();
        emit cancelled();
    });
}

int Gdeq::order() const {
    const double value = core::engineeringValue(order_->text().toStdString());
    // Text that is not finite, or whose magnitude is 1e6 or more, gives 0. Any other value is
    // truncated toward zero, so "3.7" gives 3 and "-2" gives -2. The range 1..40 is not checked
    // here.
    return std::isfinite(value) && std::fabs(value) < 1e6 ? static_cast<int>(value) : 0;
}

void Gdeq::setSolverText(const QString& text) {
    solver_->setText(text);
}

void Gdeq::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    order_->setFocus();
}

// Closing by the frame emits cancelled just as the Cancel button does, so listeners need only one
// path to restore themselves.
void Gdeq::closeEvent(QCloseEvent* event) {
    event->accept();
    emit cancelled();
}

}  // namespace quarnel::gui
