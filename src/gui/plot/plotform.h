// The plot window shared by every tool that draws. A requester names itself in `wherefrom`
// and registers the routine that builds its drawing for a canvas size; the window calls it
// whenever the drawing must be made again (a new requester, a resize, a colour change) and
// paints what comes back with the colour scheme. The window computes nothing itself.
//
// A requester, e.g. the results window's plot routine:
//     plotform->setRequester("Pzvb", [data](core::plot::CanvasSize size) {
//         return core::plot::resultsPlot(core::plot::ResultsPlot::LogMagnitude, data, size);
//     });
//     plotform->show();
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>

#include "core/plot/drawing_list.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

class QPrinter;

namespace quarnel::gui {

class Plotform : public QMainWindow {
    Q_OBJECT
  public:
    // Builds the requester's drawing for a canvas of the given size in pixels.
    using Redraw = std::function<core::plot::DrawingList(core::plot::CanvasSize)>;

    // Loads the colours from "palette" in the folder (defaults when it cannot be read).
    explicit Plotform(core::workfiles::WorkFolder folder, QWidget* parent = nullptr);

    // A requester takes over the window ("Pzvb", "Bode", "tcheby", ...) and its drawing is
    // made at once. The window is not shown; the requester shows it.
    void setRequester(const QString& wherefrom, Redraw redraw);
    const QString& wherefrom() const { return wherefrom_; }

    // Asks the requester for a fresh drawing of the current canvas size and shows it.
    void redraw();

    // Stores the colour of a role, then redraws; a grid colour chosen while the Tchebyscheff
    // generator ("tcheby") draws waits for that requester's next redraw.
    void setColor(core::plot::ColorRole role, int color);
    // Color menu: asks for a colour; false (nothing changed) when the dialog is cancelled.
    bool chooseColor(core::plot::ColorRole role);

    const core::workfiles::Palette& colorScheme() const { return colors_; }
    const core::plot::DrawingList& drawing() const { return drawing_; }
    QSize canvasSize() const;
    // The canvas as it is shown.
    QImage image() const;

    // File "Save": a save dialog in "files"; false when cancelled or not written.
    bool saveImage();
    // Writes the canvas image; the format follows the extension (".bmp", ".png", ".svg").
    bool saveImageAs(const QString& path);
    // File "Print": the printer dialog, then the canvas image scaled to the page.
    bool printImage();
    // Color "Save Color Scheme": writes the six colours to "palette".
    bool saveColorScheme();

    // Dialogs and message boxes go through these, so that tests can answer them.
    // A colour dialog: an invalid colour means cancelled.
    std::function<QColor(const QColor& initial, const QString& title)> askColor;
    // A save dialog: the chosen path, empty when cancelled; `selectedFilter` in and out.
    std::function<QString(const QString& folder, const QString& filters, QString* selectedFilter)>
        askSavePath;
    // The printer dialog on the given printer; false when cancelled.
    std::function<bool(QPrinter& printer)> askPrinter;
    std::function<void(const QString& title, const QString& text)> showMessage;

  private:
    void buildMenus();
    void paintCanvas(QPainter& painter);

    core::workfiles::WorkFolder folder_;
    QString wherefrom_;
    Redraw redraw_;
    core::workfiles::Palette colors_;
    // The colours the current drawing was made with; it is painted with these.
    core::workfiles::Palette shownColors_;
    core::plot::DrawingList drawing_;
    QWidget* canvas_ = nullptr;
};

}  // namespace quarnel::gui
