/*
 * Shared report helpers: dialog callbacks tied to an owner window, fixed-pitch fonts, and a
 * read-only text box that does not wrap. Further routines widen a box to its longest line,
 * normalise line ends, print a report and save it as a text file. Printing and saving go through a
 * ReportDialogs object, whose dialogs are separate function members.
 */
#include "gui/widgets/report_box.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <exception>

namespace quarnel::gui {

ReportDialogs::ReportDialogs(QWidget* owner) {
    // The filter is also passed as the selected filter, so the save dialog opens with it chosen.
    askSavePath = [owner](const QString& folder, const QString& filter) {
        QString selected = filter;
        return QFileDialog::getSaveFileName(owner, "Save", folder, filter, &selected);
    };
    askPrinter = [owner](QPrinter& printer) {
        QPrintDialog dialog(&printer, owner);
        return dialog.exec() == QDialog::Accepted;
    };
    askText = [owner](const QString& prompt) {
        return QInputDialog::getText(owner, owner->windowTitle(), prompt);
    };
    showMessage = [owner](const QString& title, const QString& text) {
        QMessageBox::information(owner, title, text);
    };
}

// The monospace style hint lets Qt fall back to another fixed-pitch font when Courier New is
// missing. A size of 0 or less keeps the default point size.
QFont reportFont(double points) {
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    if (points > 0) font.setPointSizeF(points);
    return font;
}

QFont boldReportFont(double points) {
    QFont font = reportFont(points);
    font.setBold(true);
    return font;
}

QPlainTextEdit* makeReportBox(QWidget* parent, const QString& objectName,
                              const ReportBoxStyle& style) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(objectName);
    box->setFont(style.font);
    box->setReadOnly(!style.editable);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (style.scrollBarAlwaysOn) box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

// The box's minimum width only grows. Activating the layout refreshes the window's minimum size
// hint before the window is enlarged to it, and the window is never shrunk.
void fitReportWidth(QPlainTextEdit* box) {
    int longest = 0;
    const QFontMetrics metrics(box->font());
    for (const QString& line : box->toPlainText().split('\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    // The text's own margin on both sides, the frame and the vertical scroll bar.
    const int margins = 2 * static_cast<int>(box->document()->documentMargin()) +
                        2 * box->frameWidth() + box->verticalScrollBar()->sizeHint().width() + 4;
    box->setMinimumWidth(std::max(box->minimumWidth(), longest + margins));
    QWidget* window = box->window();
    if (QLayout* layout = window->layout()) layout->activate();
    window->resize(window->size().expandedTo(window->minimumSizeHint()));
}

// CRLF pairs are replaced before lone CRs, so "a\r\nb" gets one line break, not two.
QString reportDisplayText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

// Returns false when the print dialog is cancelled or the printer ends in its error state.
bool printReport(const QString& text, ReportDialogs& dialogs) {
    QPrinter printer;
    if (!dialogs.askPrinter(printer)) return false;
    QTextDocument document;
    document.setDefaultFont(reportFont());
    document.setPlainText(text);
    document.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

QString savedMessage(const QStringList& paths) {
    QStringList shown;
    for (const QString& path : paths)
        shown << QDir::toNativeSeparators(path);
    // A single path gives "Saved path"; several give a heading with one native-separator path per
    // line.
    return shown.size() == 1 ? "Saved " + shown.front() : "Saved:\n" + shown.join("\n");
}

QString withTextSuffix(const QString& path) {
    // Adds .txt only when there is no suffix: report becomes report.txt, while a.csv is kept.
    return QFileInfo(path).suffix().isEmpty() ? path + ".txt" : path;
}

bool saveReport(const QString& text, const core::workfiles::WorkFolder& folder,
                ReportDialogs& dialogs, const QString& caption) {
    QString path =
        dialogs.askSavePath(QString::fromStdString(folder.filesDir().string()), textFileFilter);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty()) return false;
    path = withTextSuffix(path);
    try {
        // A trailing newline is added. A write error is shown under the caption and makes the call
        // return false.
        core::workfiles::writeTextAt(path.toStdString(), text.toStdString() + "\n");
    } catch (const std::exception& e) {
        dialogs.showMessage(caption, QString::fromStdString(e.what()));
        return false;
    }
    dialogs.showMessage(caption, savedMessage({path}));
    return true;
}

}  // namespace quarnel::gui
