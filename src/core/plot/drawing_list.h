// What a plot is, independent of any drawing surface: lines, marked points and texts, each
// painted in one of the six colours of the plot colour scheme, plus the twelve labels of the
// plot window. The plot window only paints such a list; every requester builds one.
//
// Coordinates are fractions of the canvas (the plot window's client area): x runs from 0 at
// the left edge to 1 at the right edge, y from 0 at the TOP edge to 1 at the bottom edge
// (y grows downward, as on the screen). A list built by the builders of this folder keeps
// every coordinate inside 0..1.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "core/workfiles/settings_files.h"

namespace quarnel::core::plot {

// The colour setting an element is painted with (the lines of "palette", in file order).
enum class ColorRole { Grid = 0, Background = 1, Graph = 2, Poles = 3, Zeros = 4, Labels = 5 };

inline constexpr std::array<ColorRole, 6> allColorRoles{ColorRole::Grid,  ColorRole::Background,
                                                        ColorRole::Graph, ColorRole::Poles,
                                                        ColorRole::Zeros, ColorRole::Labels};

// The 24-bit colour of a role (red in the low byte), and its replacement.
int colorOf(const workfiles::Palette& palette, ColorRole role);
void setColor(workfiles::Palette& palette, ColorRole role, int color);

// A point in canvas fractions (see the header comment: y downward).
struct PlotPoint {
    double x = 0;
    double y = 0;
};

struct Line {
    PlotPoint from;
    PlotPoint to;
    ColorRole role = ColorRole::Graph;
};

// How a marked point is drawn; the marker has a fixed size in pixels whatever the canvas.
enum class MarkerKind {
    PoleCross,   // an "x" of two diagonal strokes
    ZeroCircle,  // an open circle
    Dot,         // a small filled dot
};

struct Marker {
    PlotPoint at;
    MarkerKind kind = MarkerKind::Dot;
    ColorRole role = ColorRole::Graph;
};

// Where a text stands relative to its anchor point: HAlign::Right puts the text's right edge
// at the point, VAlign::Middle centres it vertically on the point, and so on.
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct Text {
    std::string caption;
    PlotPoint at;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    ColorRole role = ColorRole::Labels;
};

// One of the twelve labels of the plot window, painted with the labels colour.
struct WindowLabel {
    std::string caption;
    PlotPoint at;
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool visible = false;
};

// labels[0..4]: Label1..Label5, the vertical axis from top to bottom;
// labels[5..10]: Label6..Label11, the horizontal axis from left to right;
// labels[11]: Label12, the title.
inline constexpr std::size_t windowLabelCount = 12;
inline constexpr std::size_t firstVerticalLabel = 0;
inline constexpr std::size_t verticalLabelCount = 5;
inline constexpr std::size_t firstHorizontalLabel = 5;
inline constexpr std::size_t horizontalLabelCount = 6;
inline constexpr std::size_t titleLabel = 11;

// Painting order: background, lines, markers, texts, window labels.
struct DrawingList {
    std::vector<Line> lines;
    std::vector<Marker> markers;
    std::vector<Text> texts;
    std::array<WindowLabel, windowLabelCount> labels{};
    // Height in pixels of the font the layout was made for; the painter uses it.
    int fontPixels = 12;
};

// The canvas a list is built for, in pixels. Builders use it to keep texts clear of the grid
// and circles round; the list itself stays in fractions.
struct CanvasSize {
    double width = 640;
    double height = 480;
};

}  // namespace quarnel::core::plot
