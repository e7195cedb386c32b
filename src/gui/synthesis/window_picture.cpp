/*
 * WindowDialogs fills each hook with a real Qt dialog parented to its owner. The picture helpers
 * grab a window with chosen buttons hidden, then save the image to a file or print it scaled to
 * the page. Saving and printing both go through windowPicture and report through the dialogs
 * passed in.
 */
#include "gui/synthesis/window_picture.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <exception>

#include "core/workfiles/work_folder.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

WindowDialogs::WindowDialogs(QWidget* owner) {
    askSavePath = [owner](const QString& folder, const QString& filter) {
        // Starting with the given filter selected opens the dialog with that filter chosen.
        QString selected = filter;
        return QFileDialog::getSaveFileName(owner, "Save", folder, filter, &selected);
    };
    askOpenPath = [owner](const QString& folder, const QString& filter) {
        QString selected = filter;
        return QFileDialog::getOpenFileName(owner, "Open", folder, filter, &selected);
    };
    askPrinter = [owner](QPrinter& printer) {
        QPrintDialog dialog(&printer, owner);
        return dialog.exec() == QDialog::Accepted;
    };
    askText = [owner](const QString& prompt, const QString& proposed) {
        // The owner's window title titles both the input box and the message box.
        return QInputDialog::getText(owner, owner->windowTitle(), prompt, QLineEdit::Normal,
                                     proposed);
    };
    showMessage = [owner](const QString& text) {
        QMessageBox::information(owner, owner->windowTitle(), text);
    };
}

void whiteBackground(QWidget* window) {
    window->setAutoFillBackground(true);
    QPalette colors = window->palette();
    colors.setColor(QPalette::Window, Qt::white);
    window->setPalette(colors);
}

QImage windowPicture(QWidget* window, const QList<QWidget*>& buttons) {
    QList<QWidget*> hidden;
    for (QWidget* button : buttons) {
        // Only buttons visible now are collected, so buttons already hidden stay hidden
        // afterwards.
        if (!button->isHidden()) {
            button->hide();
            hidden << button;
        }
    }
    const QImage picture = window->grab().toImage();
    for (QWidget* button : hidden)
        button->show();
    return picture;
}

bool saveWindowPicture(QWidget* window, const QList<QWidget*>& buttons,
                       const core::workfiles::WorkFolder& folder, WindowDialogs& dialogs) {
    QString path =
        dialogs.askSavePath(QString::fromStdString(folder.filesDir().string()), bitmapFilter);
    if (path.isEmpty()) return false;
    // E.g. "plot" becomes "plot.bmp"; "plot.png" keeps its suffix and with it the PNG format.
    if (QFileInfo(path).suffix().isEmpty()) path += ".bmp";
    // The image is made in memory and replaces the file whole (a full disk keeps the old one).
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The format follows the lowercased suffix; if Qt cannot write that format, save fails and
    // "Cannot write" is shown.
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (!windowPicture(window, buttons).save(&buffer, format.constData())) {
        dialogs.showMessage("Cannot write " + path);
        return false;
    }
    try {
        core::workfiles::writeTextAt(path.toStdString(), buffer.data().toStdString(),
                                     core::workfiles::Content::Verbatim);
    } catch (const std::exception& e) {
        dialogs.showMessage(QString::fromStdString(e.what()));
        return false;
    }
    dialogs.showMessage(savedMessage({path}));
    return true;
}

bool printWindowPicture(QWidget* window, const QList<QWidget*>& buttons, WindowDialogs& dialogs) {
    QPrinter printer;
    if (!dialogs.askPrinter(printer)) return false;
    const QImage picture = windowPicture(window, buttons);
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    // Fits the page keeping the aspect ratio, from the page's top-left corner; e.g. 800×600 on a
    // 4000×5000 page becomes 4000×3000.
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), picture);
    // The painter ends when it goes out of scope, which completes the printed page.
    return true;
}

}  // namespace quarnel::gui
