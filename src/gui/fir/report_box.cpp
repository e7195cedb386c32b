/*
 * Helpers shared by the report windows: the dialog hooks of ReportDialogs, a monospace report box,
 * line-end normalisation of core reports, and printing and saving of the report text through those
 * hooks.
 */
#include "gui/fir/report_box.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <exception>

namespace quarnel::gui {

ReportDialogs::ReportDialogs(QWidget* owner) {
    // Each hook uses `owner` as the parent of its dialog; presetting `selected` makes `filter` the
    // dialog's chosen filter.
    askSavePath = [owner](const QString& folder, const QString& filter) {
        QString selected = filter;
        return QFileDialog::getSaveFileName(owner, "Save", folder, filter, &selected);
    };
    askPrinter = [owner](QPrinter& printer) {
        QPrintDialog dialog(&printer, owner);
        return dialog.exec() == QDialog::Accepted;
    };
    askText = [owner](const QString& prompt) {
        // The title is the owner's caption at the time of the call.
        return QInputDialog::getText(owner, owner->windowTitle(), prompt);
    };
    showMessage = [owner](const QString& title, const QString& text) {
        QMessageBox::information(owner, title, text);
    };
}

QFont reportFont() {
    QFont font("Courier New");
    // The style hint lets Qt pick another fixed-pitch font when Courier New is absent, so report
    // columns stay aligned.
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(9.75);
    return font;
}

QPlainTextEdit* makeReportBox(QWidget* parent, const QString& objectName) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(objectName);
    box->setFont(reportFont());
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

QString reportDisplayText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    // "\r\n" must go first, because replacing lone '\r' first would turn each "\r\n" into two line
    // breaks; "a\r\nb\rc" becomes "a\nb\nc".
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

bool printReport(const QString& text, ReportDialogs& dialogs) {
    QPrinter printer;
    if (!dialogs.askPrinter(printer)) return false;
    QTextDocument document;
    document.setDefaultFont(reportFont());
    document.setPlainText(text);
    document.print(&printer);
    // Returns false on a printer error state as well as on cancel.
    return printer.printerState() != QPrinter::Error;
}

bool saveReport(const QString& text, const core::workfiles::WorkFolder& folder,
                ReportDialogs& dialogs, const QString& caption) {
    const QString path =
        dialogs.askSavePath(QString::fromStdString(folder.filesDir().string()), textFileFilter);
    if (path.isEmpty()) return false;
    try {
        // A newline is added after the last line; a write failure arrives as an exception and is
        // shown under `caption`.
        core::workfiles::writeTextAt(path.toStdString(), text.toStdString() + "\n");
    } catch (const std::exception& e) {
        dialogs.showMessage(caption, QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

}  // namespace quarnel::gui
