/*
 * The window-method FIR design window: cal2() runs the core design on the stored specification or
 * on the folder's "tfile" and passes the outcome to showDesign(). start() stores a specification
 * first and shows the window only when the design succeeded.
 */
#include "gui/fir/firwinvb.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "gui/widgets/button_row.h"

namespace quarnel::gui {

Firwinvb::Firwinvb(core::workfiles::WorkFolder folder, QWidget* parent)
    : FirDesignWindow(std::move(folder), "FIR Window",
                      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
                      parent) {
    setObjectName("firwinvb");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    addButton(this, buttons, "&Print", "Command1", [this] { printText(); });
    addButton(this, buttons, "&Continue", "Command2", [this] { continueToAnalysis(); });
    layout->addLayout(buttons);
    resize(640, 520);
}

bool Firwinvb::cal2() {
    try {
        // Once start() has stored a specification, every later cal2() uses it instead of "tfile".
        result_ = spec_ ? core::fir::runWindowDesign(folder_, *spec_)
                        : core::fir::runWindowDesign(folder_);
    } catch (const std::exception& e) {
        // Cleared so that no report or filter from an earlier design survives; only the message is
        // kept.
        result_ = {};
        result_.errorMessage = e.what();
    }
    return showDesign(result_.errorMessage, result_.report, result_.fileError);
}

bool Firwinvb::start(const core::workfiles::WindowSpecFile& spec) {
    spec_ = spec;
    return showWhen(cal2());
}

}  // namespace quarnel::gui
