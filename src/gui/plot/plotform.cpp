/*
 * Hosts the plot canvas, its File and Color menus and the colour scheme. redraw() calls the
 * requester's Redraw routine with the canvas size and keeps the returned list in `drawing_`. That
 * list is painted, saved and printed with `shownColors_`, the colours in effect when it was drawn,
 * while `colors_` holds the colours chosen since. Dialogs go through the replaceable hooks set up
 * in the constructor.
 */
#include "gui/plot/plotform.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <exception>

#include "gui/render/plot_render.h"
#include "gui/widgets/report_box.h"

namespace quarnel::gui {

using core::plot::CanvasSize;
using core::plot::ColorRole;

namespace {

const char* const windowCaption = "Plot";
const char* const saveFilters = "Bitmap Files (*.bmp);;PNG Files (*.png);;SVG Files (*.svg)";
// The requester for which a grid colour change does not trigger a redraw; see setColor().
const char* const tchebyRequester = "tcheby";

// The drawing surface: paints through the window and reports its resizes.
class PlotCanvas : public QWidget {
  public:
    explicit PlotCanvas(QWidget* parent) : QWidget(parent) {
        // Qt does not clear the background before painting, so the paint callback must cover the
        // whole widget.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(200, 150);
    }
    std::function<void(QPainter&)> paint;
    std::function<void()> resized;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (paint) paint(painter);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Lets the window rebuild the drawing for the new size; a resize that happens before
        // `resized` is set is ignored.
        if (resized) resized();
    }
};

struct ColorEntry {
    const char* caption;
    const char* objectName;
    ColorRole role;
};

// clang-format off
const ColorEntry colorEntries[] = {
    {"Grid",       "colorGrid",       ColorRole::Grid},
    {"Graph",      "colorGraph",      ColorRole::Graph},
    {"Background", "colorBackground", ColorRole::Background},
    {"Poles",      "colorPoles",      ColorRole::Poles},
    {"Zeros",      "colorZeros",      ColorRole::Zeros},
    {"Labels",     "colorLabels",     ColorRole::Labels},
};
// clang-format on

const char* captionOf(ColorRole role) {
    for (const auto& entry : colorEntries) {
        if (entry.role == role) return entry.caption;
    }
    // A role missing from the table gets an empty dialog title.
    return "";
}

QString suffixOfFilter(const QString& filter) {
    // Picks the extension from the text of the chosen filter; any filter other than PNG or SVG
    // falls back to "bmp".
    if (filter.contains("*.png")) return "png";
    if (filter.contains("*.svg")) return "svg";
    return "bmp";
}

}  // namespace

Plotform::Plotform(core::workfiles::WorkFolder folder, QWidget* parent)
    : QMainWindow(parent), folder_(std::move(folder)) {
    setWindowTitle(windowCaption);
    colors_ = core::workfiles::readPalette(folder_);
    // Both sets start from the file, so the first drawing is painted with the loaded colours.
    shownColors_ = colors_;

    askColor = [this](const QColor& initial, const QString& title) {
        return QColorDialog::getColor(initial, this, title);
    };
    askSavePath = [this](const QString& start, const QString& filters, QString* selected) {
        return QFileDialog::getSaveFileName(this, "Save", start, filters, selected);
    };
    askPrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    showMessage = [this](const QString& title, const QString& text) {
        QMessageBox::information(this, title, text);
    };

    auto* canvas = new PlotCanvas(this);
    canvas->setObjectName("canvas");
    canvas->paint = [this](QPainter& painter) { paintCanvas(painter); };
    canvas->resized = [this] { redraw(); };
    // Stored before the window is sized, because redraw() reads the canvas size through `canvas_`.
    canvas_ = canvas;
    setCentralWidget(canvas);
    buildMenus();
    resize(660, 520);
    // Lays the window out now, so the canvas has its share of 660 by 520 when the first requester
    // asks for a drawing.
    if (layout()) layout()->activate();
}

void Plotform::buildMenus() {
    QMenu* file = menuBar()->addMenu("File");
    file->setObjectName("fileMenu");
    const auto addAction = [](QMenu* menu, const char* caption, const char* name) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    connect(addAction(file, "Save", "fileSave"), &QAction::triggered, this,
            [this] { saveImage(); });
    connect(addAction(file, "Print", "filePrint"), &QAction::triggered, this,
            [this] { printImage(); });
    // Close only hides the window; the requester and its drawing stay for the next show.
    connect(addAction(file, "Close", "fileClose"), &QAction::triggered, this, &QWidget::hide);

    QMenu* color = menuBar()->addMenu("Color");
    color->setObjectName("colorMenu");
    for (const auto& entry : colorEntries) {
        const ColorRole role = entry.role;
        connect(addAction(color, entry.caption, entry.objectName), &QAction::triggered, this,
                [this, role] { chooseColor(role); });
    }
    connect(addAction(color, "Save Color Scheme", "colorSaveScheme"), &QAction::triggered, this,
            [this] { saveColorScheme(); });
}

void Plotform::setRequester(const QString& wherefrom, Redraw redraw) {
    wherefrom_ = wherefrom;
    redraw_ = std::move(redraw);
    // The drawing is built at once, even while the window is hidden.
    this->redraw();
}

QSize Plotform::canvasSize() const {
    return canvas_->size();
}

void Plotform::redraw() {
    const QSize size = canvasSize();
    // With no requester, the previous drawing is kept but repainted with the current colours.
    if (redraw_) {
        drawing_ = redraw_(
            CanvasSize{static_cast<double>(size.width()), static_cast<double>(size.height())});
    }
    // A drawing and its colours always change together, so a chosen colour reaches the screen only
    // through a redraw.
    shownColors_ = colors_;
    canvas_->update();
}

void Plotform::setColor(ColorRole role, int color) {
    core::plot::setColor(colors_, role, color);
    // For "tcheby" a grid colour is only stored in `colors_`. The screen, image(), Save and Print
    // keep the old grid colour until that requester's next redraw.
    if (role == ColorRole::Grid && wherefrom_ == tchebyRequester) return;
    redraw();
}

bool Plotform::chooseColor(ColorRole role) {
    const QColor chosen =
        askColor(paletteColor(core::plot::colorOf(colors_, role)), captionOf(role));
    // An invalid colour means the dialog was cancelled, and nothing is stored.
    if (!chosen.isValid()) return false;
    setColor(role, paletteValue(chosen));
    return true;
}

QImage Plotform::image() const {
    return renderToImage(drawing_, shownColors_, canvasSize());
}

void Plotform::paintCanvas(QPainter& painter) {
    paintDrawing(painter, drawing_, shownColors_, canvasSize());
}

bool Plotform::saveImage() {
    QString selected = QString(saveFilters).section(";;", 0, 0);
    const QString start = QString::fromStdString(folder_.filesDir().string());
    QString path = askSavePath(start, saveFilters, &selected);
    if (path.isEmpty()) return false;
    // A path without a known image extension takes one from the filter left selected, so "plot"
    // with the PNG filter becomes "plot.png".
    if (!imageFormatFor(path)) path += "." + suffixOfFilter(selected);
    return saveImageAs(path);
}

bool Plotform::saveImageAs(const QString& path) {
    std::string error;
    if (saveDrawing(drawing_, shownColors_, canvasSize(), path, &error)) {
        showMessage(windowCaption, savedMessage({path}));
        return true;
    }
    showMessage(windowCaption, QString::fromStdString(error));
    return false;
}

bool Plotform::printImage() {
    QPrinter printer(QPrinter::HighResolution);
    if (!askPrinter(printer)) return false;
    QPainter painter;
    if (!painter.begin(&printer)) {
        showMessage(windowCaption, "Cannot print");
        return false;
    }
    const QImage picture = image();
    const QRect page = painter.viewport();
    // Fits the image to the page and keeps its proportions; for example, a 640 by 480 image on a
    // 4800 by 6400 page becomes 4800 by 3600 at the top left.
    const QSize fitted = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), fitted.width(), fitted.height());
    // The window is in image coordinates and the viewport in page coordinates, so drawing the
    // image at 0,0 fills the fitted area.
    painter.setWindow(picture.rect());
    painter.drawImage(0, 0, picture);
    return painter.end();
}

bool Plotform::saveColorScheme() {
    try {
        // Writes `colors_`, the chosen colours, including any not yet drawn.
        core::workfiles::writePalette(folder_, colors_);
        return true;
    } catch (const std::exception& e) {
        showMessage(windowCaption, QString::fromStdString(e.what()));
        return false;
    }
}

}  // namespace quarnel::gui
