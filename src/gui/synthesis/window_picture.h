// What the synthesis windows share: their look (a fixed-pitch report font, white client
// areas), saving and printing a window's picture, and the dialogs they ask, held as
// replaceable functions so that tests can answer them.
#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>

#include "core/workfiles/work_folder.h"

class QPrinter;
class QWidget;

namespace quarnel::gui {

// The dialogs and message boxes of one window. The defaults show the real dialogs.
struct WindowDialogs {
    explicit WindowDialogs(QWidget* owner);

    // A save dialog starting in `folder`: the chosen path, empty when cancelled.
    std::function<QString(const QString& folder, const QString& filter)> askSavePath;
    // An open dialog starting in `folder`: the chosen path, empty when cancelled.
    std::function<QString(const QString& folder, const QString& filter)> askOpenPath;
    // The printer dialog on the given printer; false when cancelled.
    std::function<bool(QPrinter& printer)> askPrinter;
    // A text input box offering `proposed`; empty when cancelled.
    std::function<QString(const QString& prompt, const QString& proposed)> askText;
    // A single-button message box.
    std::function<void(const QString& text)> showMessage;
};

// A white client area, like paper under the printed reports and schematics.
void whiteBackground(QWidget* window);

inline constexpr const char* bitmapFilter = "Bitmap Files (*.bmp)";

// The window's client area as it is shown, with the given buttons hidden while the picture
// is taken (they are shown again afterwards).
QImage windowPicture(QWidget* window, const QList<QWidget*>& buttons);

// "&Save" of the synthesis windows: a save dialog for bitmap files starting in the folder's
// "files", then the window picture written to the chosen file (".bmp" added when the name has
// no extension) and a message naming it. False when cancelled or not written (a message tells
// why).
bool saveWindowPicture(QWidget* window, const QList<QWidget*>& buttons,
                       const core::workfiles::WorkFolder& folder, WindowDialogs& dialogs);

// "&Print" of a picture window: the printer dialog, then the window picture scaled to the
// page. False when cancelled.
bool printWindowPicture(QWidget* window, const QList<QWidget*>& buttons, WindowDialogs& dialogs);

}  // namespace quarnel::gui
