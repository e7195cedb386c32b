/*
 * Renders a core drawing list with Qt. paintDrawing maps canvas fractions to pixels through
 * CanvasMap and paints the background, lines, markers, texts and visible labels in that order, so
 * later items cover earlier ones. renderToImage paints into a raster image, and drawingFile makes
 * the file bytes in memory: through QSvgGenerator for SVG, or the image encoder for PNG and BMP.
 * saveDrawing chooses the format from the path's extension and hands the bytes to writeTextAt.
 */
#include "gui/render/plot_render.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/workfiles/work_folder.h"

namespace quarnel::gui {

using core::plot::ColorRole;
using core::plot::DrawingList;
using core::plot::HAlign;
using core::plot::MarkerKind;
using core::plot::PlotPoint;
using core::plot::VAlign;
using core::workfiles::Palette;

namespace {

// Grid lines get gridPenWidth and every other role gets graphPenWidth; markerHalf is half the
// cross's side and the circle's radius, so markers span 9 pixels.
constexpr double gridPenWidth = 1;
constexpr double graphPenWidth = 2;
constexpr double markerHalf = 4.5;
constexpr double dotRadius = 2;

// Maps canvas fractions to pixels.
class CanvasMap {
  public:
    explicit CanvasMap(QSize size) : width_(size.width()), height_(size.height()) {}

    // Coordinates are fractions of the canvas, so (0.5, 0.25) on an 800 by 600 canvas maps to
    // pixel (400, 150).
    QPointF point(PlotPoint p) const { return {p.x * width_, p.y * height_}; }

    // Lines along a pixel row or column are moved onto the pixel centres, so that a
    // one-pixel line covers one pixel row fully instead of two by half.
    QLineF line(PlotPoint a, PlotPoint b) const {
        QPointF from = point(a), to = point(b);
        // A vertical line (equal x) has both x coordinates snapped to one pixel centre, and a
        // horizontal one likewise in y; slanted lines stay as mapped.
        if (a.x == b.x) from.rx() = to.rx() = centre(from.x(), width_);
        if (a.y == b.y) from.ry() = to.ry() = centre(from.y(), height_);
        return {from, to};
    }

  private:
    // Floors to a pixel index, clamps it into 0..extent-1 so a line at fraction 1.0 stays on the
    // last pixel, then adds 0.5: on an 800-pixel canvas, 800 floors to 800, is clamped to 799 and
    // becomes 799.5.
    static double centre(double pixels, double extent) {
        return std::clamp(std::floor(pixels), 0.0, std::max(extent - 1, 0.0)) + 0.5;
    }
    double width_;
    double height_;
};

QPen rolePen(const Palette& palette, ColorRole role) {
    QPen pen(roleColor(palette, role));
    pen.setWidthF(role == ColorRole::Grid ? gridPenWidth : graphPenWidth);
    // Flat caps end each line at its end points instead of extending it by half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void paintMarker(QPainter& painter, const core::plot::Marker& marker, QPointF at,
                 const Palette& palette) {
    const QColor color = roleColor(palette, marker.role);
    switch (marker.kind) {
        case MarkerKind::PoleCross: {
            QPen pen(color, 2);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const QPointF d1(markerHalf, markerHalf), d2(markerHalf, -markerHalf);
            painter.drawLine(at - d1, at + d1);
            painter.drawLine(at - d2, at + d2);
            break;
        }
        case MarkerKind::ZeroCircle:
            painter.setPen(QPen(color, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(at, markerHalf, markerHalf);
            break;
        case MarkerKind::Dot:
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(at, dotRadius, dotRadius);
            break;
    }
}

// The text's box placed by its anchor and alignment, then moved inside the canvas.
void paintText(QPainter& painter, const std::string& caption, QPointF at, HAlign hAlign,
               VAlign vAlign, QSize size) {
    const QString text = QString::fromStdString(caption);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double width = metrics.horizontalAdvance(text);
    const double height = metrics.height();
    double left = at.x();
    // Example: a centred 40-pixel caption anchored at x 10 gets left -10, which the clamp below
    // moves to 0.
    if (hAlign == HAlign::Center) left -= width / 2;
    if (hAlign == HAlign::Right) left -= width;
    double top = at.y();
    if (vAlign == VAlign::Middle) top -= height / 2;
    if (vAlign == VAlign::Bottom) top -= height;
    // When the text is wider or taller than the canvas, the upper bound falls to 0 and the text
    // starts at the top left edge.
    left = std::clamp(left, 0.0, std::max(size.width() - width, 0.0));
    top = std::clamp(top, 0.0, std::max(size.height() - height, 0.0));
    // Qt clips the text to this rectangle; the extra pixel beyond the measured advance leaves room
    // at the right edge.
    painter.drawText(QRectF(left, top, width + 1, height), Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace

// Red comes from bits 0-7, green from 8-15 and blue from 16-23; higher bits are ignored, so
// 0x0000ff gives pure red.
QColor paletteColor(int value) {
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

// Inverse of paletteColor: QColor(0, 128, 255) packs to 0xff8000.
int paletteValue(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor roleColor(const Palette& palette, ColorRole role) {
    return paletteColor(core::plot::colorOf(palette, role));
}

void paintDrawing(QPainter& painter, const DrawingList& list, const Palette& palette, QSize size) {
    // save and restore leave the caller's pen, brush, font and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRect(QPoint(0, 0), size), roleColor(palette, ColorRole::Background));

    const CanvasMap map(size);
    for (const auto& line : list.lines) {
        painter.setPen(rolePen(palette, line.role));
        painter.drawLine(map.line(line.from, line.to));
    }
    for (const auto& marker : list.markers) {
        paintMarker(painter, marker, map.point(marker.at), palette);
    }

    QFont font = painter.font();
    // A fontPixels of zero or below becomes 1.
    font.setPixelSize(std::max(list.fontPixels, 1));
    painter.setFont(font);
    for (const auto& text : list.texts) {
        painter.setPen(roleColor(palette, text.role));
        paintText(painter, text.caption, map.point(text.at), text.hAlign, text.vAlign, size);
    }
    painter.setPen(roleColor(palette, ColorRole::Labels));
    for (const auto& label : list.labels) {
        if (!label.visible || label.caption.empty()) continue;
        paintText(painter, label.caption, map.point(label.at), label.hAlign, label.vAlign, size);
    }
    painter.restore();
}

QImage renderToImage(const DrawingList& list, const Palette& palette, QSize size) {
    // An empty or negative size is grown to 1 by 1 so the image is never null; painting uses the
    // image's own size, so it follows that adjustment.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter painter(&image);
    paintDrawing(painter, list, palette, image.size());
    painter.end();
    return image;
}

std::optional<ImageFormat> imageFormatFor(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "bmp") return ImageFormat::Bmp;
    if (suffix == "png") return ImageFormat::Png;
    if (suffix == "svg") return ImageFormat::Svg;
    return std::nullopt;
}

std::optional<std::string> drawingFile(const DrawingList& list, const Palette& palette, QSize size,
                                       ImageFormat format) {
    size = size.expandedTo(QSize(1, 1));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (format == ImageFormat::Svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        QPainter painter;
        // A failing begin or end here, or an encoder refusing the buffer below, gives nullopt,
        // which saveDrawing reports as a drawing failure.
        if (!painter.begin(&generator)) return std::nullopt;
        paintDrawing(painter, list, palette, size);
        if (!painter.end()) return std::nullopt;
    } else if (!renderToImage(list, palette, size)
                    .save(&buffer, format == ImageFormat::Bmp ? "BMP" : "PNG")) {
        return std::nullopt;
    }
    // An empty buffer also counts as a failure, so no zero-byte file is written.
    if (buffer.data().isEmpty()) return std::nullopt;
    return buffer.data().toStdString();
}

bool saveDrawing(const DrawingList& list, const Palette& palette, QSize size, const QString& path,
                 std::string* error) {
    const auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    const std::string file = path.toStdString();
    const auto format = imageFormatFor(path);
    // The extension is checked first, so an unsupported name fails before anything is drawn.
    if (!format) return fail("\"" + file + "\": use a .png, .svg or .bmp file name");
    const auto bytes = drawingFile(list, palette, size, *format);
    if (!bytes) return fail("Cannot draw the image " + file);
    try {
        // Verbatim writes the bytes unchanged; any exception from the write becomes the error
        // message.
        core::workfiles::writeTextAt(file, *bytes, core::workfiles::Content::Verbatim);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

}  // namespace quarnel::gui
