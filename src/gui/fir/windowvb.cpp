#include "gui/fir/windowvb.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "gui/widgets/button_row.h"

namespace quarnel::gui {

namespace {

const char* const windowCaption = "FIR Equiripple";

}  // namespace

Windowvb::Windowvb(core::workfiles::WorkFolder folder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dialogs(this),
      folder_(std::move(folder)) {
    setObjectName("Windowvb");
    setWindowTitle(windowCaption);

    auto* layout = new QVBoxLayout(this);
    text_ = makeReportBox(this, "Text1", {.editable = true});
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

bool Windowvb::start(const core::workfiles::EquirippleSpecFile& spec) {
    spec_ = spec;
    if (!cal1()) return false;
    show();
    raise();
    return true;
}

bool Windowvb::start() {
    spec_.reset();
    if (!cal1()) return false;
    show();
    raise();
    return true;
}

void Windowvb::continueToAnalysis() {
    hide();
    emit continued();
}

bool Windowvb::printText() {
    return printReport(text_->toPlainText(), dialogs);
}

bool Windowvb::saveText() {
    return saveReport(text_->toPlainText(), folder_, dialogs, windowCaption);
}

void Windowvb::closeEvent(QCloseEvent* event) {
    event->accept();
    continueToAnalysis();
}

}  // namespace quarnel::gui
