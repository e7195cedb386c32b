/*
 * Builds the sine-synthesis window: a frequency field with its labels and two buttons. Continue
 * passes the typed text to core::fir::sineParameters and hands the result to the `load` callback
 * when one is set. Continue, Return and closing the window all end in returnWithoutLoading(),
 * which hides the window and emits returnToMain().
 */
#include "gui/fir/dspsynth.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/widgets/button_row.h"

namespace quarnel::gui {

Dspsynth::Dspsynth(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("dspsynth");
    setWindowTitle("DSP Sine Wave Synthesis");

    auto* layout = new QVBoxLayout(this);
    const auto label = [this, layout](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        layout->addWidget(l);
    };
    label("Label1", "Sine Wave Synthesis for the MC56F84789");
    label("Label2", "Enter 1 - 100000 HZ");
    frequency_ = new QLineEdit("1000", this);
    frequency_->setObjectName("Text1");
    layout->addWidget(frequency_);
    label("Label3", "Press \"Continue\" to get recommended parameters");

    auto* buttons = new QHBoxLayout;
    addButton(this, buttons, "Continue", "Command1", [this] { continueToMain(); });
    addButton(this, buttons, "Return", "Command2", [this] { returnWithoutLoading(); });
    layout->addLayout(buttons);
    // Keeps the layout's natural height but widens the window to at least 380 pixels, then fixes
    // that size.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    // Centres the window only when a primary screen exists.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Dspsynth::continueToMain() {
    // The main window is filled before returnToMain() fires; with no `load` set, Continue behaves
    // like Return.
    if (load) load(core::fir::sineParameters(frequency_->text().toStdString()));
    returnWithoutLoading();
}

void Dspsynth::returnWithoutLoading() {
    hide();
    emit returnToMain();
}

void Dspsynth::closeEvent(QCloseEvent* event) {
    // Closing is handled as Return, so returnToMain() is emitted whichever way the window goes.
    event->accept();
    returnWithoutLoading();
}

}  // namespace quarnel::gui
