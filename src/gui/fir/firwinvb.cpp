#include "gui/fir/firwinvb.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "gui/widgets/button_row.h"

namespace quarnel::gui {

namespace {

const char* const windowCaption = "FIR Window";

}  // namespace

Firwinvb::Firwinvb(core::workfiles::WorkFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs(this),
      folder_(std::move(folder)) {
    setObjectName("firwinvb");
    setWindowTitle(windowCaption);

    auto* layout = new QVBoxLayout(this);
    text_ = makeReportBox(this, "Text1", {.editable = true});
    layout->addWidget(text_);

    auto* buttons = new QHBoxLayout;
    addButton(this, buttons, "&Print", "Command1", [this] { printText(); });
    addButton(this, buttons, "&Continue", "Command2", [this] { continueToAnalysis(); });
    layout->addLayout(buttons);
    resize(640, 520);
}

bool Firwinvb::cal2() {
    try {
        result_ = spec_ ? core::fir::runWindowDesign(folder_, *spec_)
                        : core::fir::runWindowDesign(folder_);
    } catch (const std::exception& e) {
        result_ = {};
        result_.errorMessage = e.what();
    }
    if (!result_.errorMessage.empty()) {
        hide();
        dialogs.showMessage(windowCaption, QString::fromStdString(result_.errorMessage));
        emit returnToMain();
        return false;
    }
    text_->setPlainText(reportDisplayText(result_.report));
    if (!result_.fileError.empty()) {
        dialogs.showMessage(windowCaption, QString::fromStdString(result_.fileError));
    }
    return true;
}

bool Firwinvb::start(const core::workfiles::WindowSpecFile& spec) {
    spec_ = spec;
    if (!cal2()) return false;
    show();
    raise();
    return true;
}

void Firwinvb::continueToAnalysis() {
    hide();
    emit continued();
}

bool Firwinvb::printText() {
    return printReport(text_->toPlainText(), dialogs);
}

void Firwinvb::closeEvent(QCloseEvent* event) {
    event->accept();
    continueToAnalysis();
}

}  // namespace quarnel::gui
