/*
 * Shared base of the FIR design windows: it owns the report box and shows a design's outcome. It
 * routes the window back to the main window on an input error, or on to the analysis at Continue
 * or close.
 */
#include "gui/fir/fir_design_window.h"

#include <QCloseEvent>
#include <QPlainTextEdit>

namespace quarnel::gui {

FirDesignWindow::FirDesignWindow(core::workfiles::WorkFolder folder, const char* caption,
                                 Qt::WindowFlags flags, QWidget* parent)
    : QWidget(parent, flags), dialogs(this), folder_(std::move(folder)), caption_(caption) {
    setWindowTitle(caption_);
    // Created here but not laid out; each derived window places `text_` in its own layout.
    text_ = makeReportBox(this, "Text1", {.editable = true});
}

bool FirDesignWindow::showDesign(const std::string& errorMessage, const std::string& report,
                                 const std::string& fileError) {
    if (!errorMessage.empty()) {
        // Hidden before the modal message, so returnToMain() follows only after the box is closed.
        hide();
        dialogs.showMessage(caption_, QString::fromStdString(errorMessage));
        emit returnToMain();
        return false;
    }
    text_->setPlainText(reportDisplayText(report));
    // A hand-off that could not be written is reported but still counts as success.
    if (!fileError.empty()) dialogs.showMessage(caption_, QString::fromStdString(fileError));
    return true;
}

bool FirDesignWindow::showWhen(bool designed) {
    if (designed) {
        show();
        raise();
    }
    return designed;
}

void FirDesignWindow::continueToAnalysis() {
    hide();
    emit continued();
}

bool FirDesignWindow::printText() {
    return printReport(text_->toPlainText(), dialogs);
}

void FirDesignWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Closing the window counts as Continue, not as a return to the main window.
    continueToAnalysis();
}

}  // namespace quarnel::gui
