// Building blocks every plot requester uses to fill a DrawingList: the grid frame, a framed
// grid, a data polyline mapped onto the frame, the window labels around the frame, and the
// pole-zero plane. All positions are canvas fractions, y downward (see drawing_list.h).
#pragma once

#include <complex>
#include <span>
#include <string>
#include <vector>

#include "core/plot/drawing_list.h"

namespace quarnel::core::plot {

// A rectangle in canvas fractions: left < right, top < bottom (top is nearer y = 0).
struct Frame {
    double left = 0.1;
    double top = 0.1;
    double right = 0.9;
    double bottom = 0.9;
};

// The grid frame of the standard graphs on a canvas of this size: room on the left for
// vertical-axis labels of about nine characters, on the right for half a horizontal-axis
// label, above for the title and below for the horizontal-axis labels. Each margin is at
// most 30 % of the canvas, so a tiny canvas still has a grid.
Frame standardFrame(CanvasSize size);

// The values at the two edges of the frame along one axis: `low` at the left edge (x) or
// the bottom edge (y), `high` at the right edge or the top edge. low == high is degenerate.
struct AxisSpan {
    double low = 0;
    double high = 1;
};

// Canvas position of the data point (x, y). Not clipped: values outside the spans land
// outside the frame. Requires non-degenerate spans.
PlotPoint toCanvas(const Frame& frame, AxisSpan xSpan, AxisSpan ySpan, double x, double y);

// A framed grid in the grid colour: the frame and the lines that cut its width into
// `xDivisions` equal columns and its height into `yDivisions` equal rows. Adds
// (xDivisions + 1) vertical and (yDivisions + 1) horizontal lines, left to right then top
// to bottom. Divisions below 1 count as 1.
void addFramedGrid(DrawingList& list, const Frame& frame, int xDivisions, int yDivisions);

// The data points (xs[i], ys[i]) joined by straight lines in the given colour, mapped onto
// the frame with the spans. Segments are clipped to the frame; a point that is not finite
// breaks the line. Only the first min(xs.size(), ys.size()) points are used. Nothing is
// added when a span is degenerate or not finite.
void addPolyline(DrawingList& list, const Frame& frame, std::span<const double> xs,
                 std::span<const double> ys, AxisSpan xSpan, AxisSpan ySpan,
                 ColorRole role = ColorRole::Graph);

// Label1..Label5: up to five captions spread evenly from the frame's top edge to its bottom
// edge (the first at the top), right-aligned just left of the frame and centred on their grid
// line. Unused labels are hidden.
void setVerticalLabels(DrawingList& list, const Frame& frame,
                       const std::vector<std::string>& captions, CanvasSize size);
// Label6..Label11: up to six captions spread evenly from the frame's left edge to its right
// edge, centred under their grid line. When neighbouring captions would run into each other
// (widths estimated from list.fontPixels), every second caption (Label7, Label9, Label11)
// stands one text line lower. Unused labels are hidden.
void setHorizontalLabels(DrawingList& list, const Frame& frame,
                         const std::vector<std::string>& captions, CanvasSize size);
// Label12: the caption centred above the frame.
void setTitle(DrawingList& list, const Frame& frame, std::string caption, CanvasSize size);

// Which complex plane the roots live in: the s-plane of an analog transfer function or the
// z-plane of a digital one (drawn with the unit circle).
enum class Plane { S, Z };

// A pole-zero plane: a square region (square in pixels, centred in the standard frame) with
// a 4 x 4 grid whose middle lines are the real and imaginary axes, poles as crosses in the
// poles colour and zeros as circles in the zeros colour. The half-width R of the region is
// the 1-2-5 value (oneTwoFiveTop) not below the largest |real| or |imaginary| part of any
// root (1 when there is no root off the origin); for the z-plane at least 1, and the unit circle is
// drawn in the grid colour. Labels: Label1..Label5 read R, R/2, 0, -R/2, -R (imaginary axis, top to
// bottom), Label6..Label10 -R, -R/2, 0, R/2, R (real axis), Label11 and the title unset. Roots that
// are not finite are left out. Units are the caller's (rad/s, or none for z).
DrawingList poleZeroPlot(const std::vector<std::complex<double>>& poles,
                         const std::vector<std::complex<double>>& zeros, Plane plane,
                         CanvasSize size);

// The scale top of the 1-2-5 progression 1e-30, 2e-30, 5e-30, 1e-29, ... : its first value
// not below the largest finite value given (1e-30 when there is none, or none above it).
// A value above a step by a relative 1e-12 or less (rounding noise) counts as that step.
double oneTwoFiveTop(std::span<const double> values);

}  // namespace quarnel::core::plot
