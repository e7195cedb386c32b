// Painting a drawing list with the plot colours: on screen (the plot window), into an image,
// or into a file. Uses Qt Gui and Qt Svg only, so a program without widgets can render
// offscreen (a QGuiApplication is needed for the fonts).
#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

#include "core/plot/drawing_list.h"
#include "core/workfiles/settings_files.h"

class QPainter;

namespace quarnel::gui {

// A 24-bit palette value (red in the low byte, blue in the high byte) as a colour, and back.
QColor paletteColor(int value);
int paletteValue(const QColor& color);
QColor roleColor(const core::workfiles::Palette& palette, core::plot::ColorRole role);

// Paints the list on a canvas of `size` pixels whose top left corner is the painter's
// origin: background, lines, markers, texts, window labels. Texts are kept inside the
// canvas. Grid and graph lines are 1 and 2 pixels wide; markers are 9 pixels across.
void paintDrawing(QPainter& painter, const core::plot::DrawingList& list,
                  const core::workfiles::Palette& palette, QSize size);

// The list painted into a new RGB image of `size` pixels.
QImage renderToImage(const core::plot::DrawingList& list, const core::workfiles::Palette& palette,
                     QSize size);

enum class ImageFormat { Bmp, Png, Svg };

// The format named by the path's extension (".bmp", ".png", ".svg", any case).
std::optional<ImageFormat> imageFormatFor(const QString& path);

// The list as the bytes of an image file of `size` pixels (a vector drawing of that size for
// SVG); nullopt when it cannot be drawn.
std::optional<std::string> drawingFile(const core::plot::DrawingList& list,
                                       const core::workfiles::Palette& palette, QSize size,
                                       ImageFormat format);

// Writes the list as drawingFile() makes it, the format chosen by the path's extension. The
// file is replaced whole (core::workfiles::FileSet): a failed write leaves the old file as it
// was and no part of the new one. False, with a message naming the file in `error`, when the
// extension names no supported format or the file cannot be written.
bool saveDrawing(const core::plot::DrawingList& list, const core::workfiles::Palette& palette,
                 QSize size, const QString& path, std::string* error = nullptr);

}  // namespace quarnel::gui
