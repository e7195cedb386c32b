// The report panel the windows share: a text box in Courier New, "&Print" and "&Save" of its
// text, and the dialogs they ask, held as replaceable functions so that tests can answer them.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/workfiles/work_folder.h"

class QPlainTextEdit;
class QPrinter;
class QWidget;

namespace quarnel::gui {

// The dialogs and message boxes of one report window. The defaults show the real dialogs.
struct ReportDialogs {
    explicit ReportDialogs(QWidget* owner);

    // A save dialog starting in `folder` with the filter list `filter`: the chosen path,
    // empty when cancelled.
    std::function<QString(const QString& folder, const QString& filter)> askSavePath;
    // The printer dialog on the given printer; false when cancelled.
    std::function<bool(QPrinter& printer)> askPrinter;
    // A text input box; the typed text, empty when cancelled.
    std::function<QString(const QString& prompt)> askText;
    // A single-button message box.
    std::function<void(const QString& title, const QString& text)> showMessage;
};

inline constexpr const char* textFileFilter = "Text Files (*.txt)";

// Courier New (any fixed-pitch font where it is missing), so that the column layouts of the
// reports line up; `points` 0 keeps the application's font size.
QFont reportFont(double points = 9.75);
// The same in bold, as the synthesis windows print their reports and component values.
QFont boldReportFont(double points);

// How a report box differs from the usual read-only one with a vertical scroll bar.
struct ReportBoxStyle {
    QFont font = reportFont();
    bool editable = false;
    bool scrollBarAlwaysOn = true;
};

// A multi-line report box (named `objectName`) in the style's font, with no line wrapping.
QPlainTextEdit* makeReportBox(QWidget* parent, const QString& objectName,
                              const ReportBoxStyle& style = {});

// Widens the box, and its window when needed, so that the longest line of its text shows
// without scrolling sideways (a column layout clipped on the right misleads).
void fitReportWidth(QPlainTextEdit* box);

// A report text as the box shows it: CR LF and lone CR line breaks become line feeds.
QString reportDisplayText(const std::string& text);

// "&Print": the printer dialog, then the text in the report font. False when cancelled or
// when the printer cannot be opened.
bool printReport(const QString& text, ReportDialogs& dialogs);

// What a window tells after a save: "Saved " and the file written, or "Saved:" and the files
// one per line, in the platform's spelling.
QString savedMessage(const QStringList& paths);

// A name chosen under the text-file filter gets ".txt" when it has no extension of its own.
QString withTextSuffix(const QString& path);

// "&Save": a save dialog for text files starting in the folder's "files", then the text
// followed by a line break written to the chosen file (".txt" added to a name without an
// extension), and a message titled `caption` naming the file written. False when cancelled;
// a file that cannot be written is also told in a message.
bool saveReport(const QString& text, const core::workfiles::WorkFolder& folder,
                ReportDialogs& dialogs, const QString& caption);

}  // namespace quarnel::gui
