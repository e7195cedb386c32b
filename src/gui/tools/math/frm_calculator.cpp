/*
 * Builds the calculator window: a display line and a grid of key buttons. Button clicks and the
 * mapped keyboard keys go through press to core's calculator, after which refresh copies the
 * calculator's display text back. Buttons take no focus, so the window keeps receiving key
 * presses. The display takes focus only on a click, and text typed there becomes the calculator's
 * entry when editing ends. beep is a replaceable hook, called when the calculator refuses a key.
 */
#include "gui/tools/math/frm_calculator.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace quarnel::gui {

using core::tools::math::CalculatorKey;

namespace {

// The buttons row by row, as on a desk calculator.
constexpr int columns = 5;
// The first three keys fill the top row; the other twenty fill four rows of five.
const CalculatorKey layoutKeys[] = {
    CalculatorKey::Backspace, CalculatorKey::ClearEntry, CalculatorKey::Clear,
    CalculatorKey::Digit7, CalculatorKey::Digit8, CalculatorKey::Digit9, CalculatorKey::Divide, CalculatorKey::Sqrt,
    CalculatorKey::Digit4, CalculatorKey::Digit5, CalculatorKey::Digit6, CalculatorKey::Times, CalculatorKey::Pi,
    CalculatorKey::Digit1, CalculatorKey::Digit2, CalculatorKey::Digit3, CalculatorKey::Minus, CalculatorKey::Reciprocal,
    CalculatorKey::Digit0, CalculatorKey::Negate, CalculatorKey::Point, CalculatorKey::Plus, CalculatorKey::Equals,
};

}  // namespace

FrmCalculator::FrmCalculator(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("frmCalculator");
    setWindowTitle("Calculator");
    setFocusPolicy(Qt::StrongFocus);
    beep = [] { QApplication::beep(); };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Copy from output window (below) and paste into program.", this));

    display_ = new QLineEdit(this);
    display_->setObjectName("Display");
    display_->setAlignment(Qt::AlignRight);
    display_->setMaxLength(static_cast<int>(core::tools::math::maximumTypedEntry));
    display_->setFocusPolicy(Qt::ClickFocus);
    display_->setStyleSheet("QLineEdit { background: black; color: #00ff00; }");
    QFont big = display_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    display_->setFont(big);
    layout->addWidget(display_);
    // Text typed straight into the display becomes the entry when the display is left.
    connect(display_, &QLineEdit::editingFinished, this, [this] {
        // An unmodified display holds text set by refresh, so losing focus without typing submits
        // nothing.
        if (!display_->isModified()) return;
        calculator_.setTypedEntry(display_->text().toStdString());
        refresh();
        // Focus goes back to the window so that keyboard keys reach keyPressEvent again.
        setFocus();
    });

    auto* grid = new QGridLayout;
    int position = 0;
    for (const CalculatorKey key : layoutKeys) {
        const QString caption = QString::fromStdString(core::tools::math::calculatorCaption(key));
        auto* button = new QPushButton(caption, this);
        button->setObjectName("Key" + caption);
        button->setFocusPolicy(Qt::NoFocus);
        // The first row holds the editing keys: Backspace and CE two columns wide, C one.
        if (position < 3) {
            // Positions 0 and 1 span columns 0–1 and 2–3, and position 2 takes column 4.
            grid->addWidget(button, 0, position * 2, 1, position < 2 ? 2 : 1);
        } else {
            const int index = position - 3;
            // E.g. position 8 (Digit4) gives index 5: row 2, column 0.
            grid->addWidget(button, 1 + index / columns, index % columns);
        }
        connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
        ++position;
    }
    layout->addLayout(grid);
    refresh();
}

void FrmCalculator::open() {
    // Without a primary screen the window is shown where it already is.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        // Sized first so that rect() has the final size used for centring.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    setFocus();
}

void FrmCalculator::press(CalculatorKey key) {
    // A refused key beeps only when a hook is set; the display is refreshed either way.
    if (!calculator_.press(key) && beep) beep();
    refresh();
}

QString FrmCalculator::display() const {
    return display_->text();
}

void FrmCalculator::refresh() {
    display_->setText(QString::fromStdString(calculator_.display()));
    // Clearing the flag marks the text as the calculator's own, which the editingFinished handler
    // checks.
    display_->setModified(false);
}

void FrmCalculator::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Backspace: press(CalculatorKey::Backspace); return;
        case Qt::Key_Escape: press(CalculatorKey::Clear); return;
        case Qt::Key_Delete: press(CalculatorKey::ClearEntry); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: press(CalculatorKey::Equals); return;
        default: break;
    }
    const QString text = event->text();
    // Only a single ASCII character is looked up with calculatorKeyFor; other input, and
    // characters it maps to no key, go to QWidget's handler.
    if (text.size() == 1 && text[0].unicode() < 128) {
        if (const auto key = core::tools::math::calculatorKeyFor(static_cast<char>(text[0].unicode()))) {
            press(*key);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quarnel::gui
