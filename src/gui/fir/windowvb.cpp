/*
 * The equiripple FIR design window: cal1() runs the core equiripple design on a handed-on
 * specification or on the folder's "tfile", and showDesign() shows the report or the error. The
 * two start() overloads choose the source, and Print and Save act on the text in the box.
 */
#include "gui/fir/windowvb.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "gui/widgets/button_row.h"

namespace quarnel::gui {

Windowvb::Windowvb(core::workfiles::WorkFolder folder, QWidget* parent)
    : FirDesignWindow(std::move(folder), "FIR Equiripple",
                      Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
                      parent) {
    setObjectName("Windowvb");

    auto* layout = new QVBoxLayout(this);
    // Placeholder text until showDesign() replaces it with the report.
    text_->setPlainText("Please Wait\n");
    layout->addWidget(text_);

    auto* buttons = new QHBoxLayout;
    addButton(this, buttons, "&Print", "Command1", [this] { printText(); });
    addButton(this, buttons, "&Save", "Command3", [this] { saveText(); });
    addButton(this, buttons, "&Continue", "Command2", [this] { continueToAnalysis(); });
    layout->addLayout(buttons);
    setFixedSize(640, 520);
}

bool Windowvb::cal1() {
    try {
        result_ =
            spec_ ? core::fir::runEquiripple(folder_, *spec_) : core::fir::runEquiripple(folder_);
    } catch (const std::exception& e) {
        // Reset so that a failed run leaves no earlier report or filter in result().
        result_ = {};
        result_.errorMessage = e.what();
    }
    return showDesign(result_.errorMessage, result_.report, result_.fileError);
}

bool Windowvb::start(const core::workfiles::EquirippleSpecFile& spec) {
    spec_ = spec;
    return showWhen(cal1());
}

bool Windowvb::start() {
    // Clears any specification left by an earlier start(spec), so that cal1() reads "tfile".
    spec_.reset();
    return showWhen(cal1());
}

bool Windowvb::saveText() {
    return saveReport(text_->toPlainText(), folder_, dialogs, caption_);
}

}  // namespace quarnel::gui
