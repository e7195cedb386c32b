#include "core/plot/plot_builders.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/common/number_text.h"
#include "core/common/pi.h"

namespace quarnel::core::plot {

namespace {

// Margins of the standard frame in pixels, for the 12-pixel font of DrawingList.
constexpr double leftMargin = 80;
constexpr double rightMargin = 48;
constexpr double topMargin = 40;
constexpr double bottomMargin = 44;  // two rows of horizontal-axis labels
constexpr double largestMarginShare = 0.3;
// Distance in pixels between a label and the frame edge it belongs to.
constexpr double verticalLabelGap = 9;
constexpr double horizontalLabelGap = 9;
constexpr double titleGap = 8;
// Line height and the smallest blank between two captions on one row, in font heights.
constexpr double lineHeight = 1.25;
constexpr double captionGap = 0.5;

// Relative excess over a scale step that is taken for rounding noise of the computed values.
constexpr double scaleNoise = 1e-12;
constexpr int circleSegments = 96;

CanvasSize usable(CanvasSize size) {
    const CanvasSize fallback;
    return {size.width > 0 ? size.width : fallback.width,
            size.height > 0 ? size.height : fallback.height};
}

double share(double pixels, double extent) {
    return std::min(pixels / extent, largestMarginShare);
}

bool degenerate(AxisSpan span) {
    return !std::isfinite(span.low) || !std::isfinite(span.high) || span.low == span.high;
}

// Liang-Barsky clipping of the segment a-b to the frame; false when nothing is left.
bool clipToFrame(const Frame& frame, PlotPoint& a, PlotPoint& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double enter = 0;
    double leave = 1;
    const std::pair<double, double> edges[] = {
        {-dx, a.x - frame.left},
        {dx, frame.right - a.x},
        {-dy, a.y - frame.top},
        {dy, frame.bottom - a.y},
    };
    for (const auto& [p, q] : edges) {
        if (p == 0) {
            if (q < 0) return false;
            continue;
        }
        const double t = q / p;
        if (p < 0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) return false;
    }
    const PlotPoint start = a;
    a = {start.x + enter * dx, start.y + enter * dy};
    b = {start.x + leave * dx, start.y + leave * dy};
    return true;
}

// Label positions spread evenly from `from` to `to` (one label sits at `from`).
double spread(double from, double to, std::size_t index, std::size_t count) {
    if (count < 2) return from;
    return from + (to - from) * static_cast<double>(index) / static_cast<double>(count - 1);
}

// Width of a caption in pixels, from the advance widths of a sans-serif font in font
// heights (digits about 0.64, blank and point 0.32, letters at most 0.75); an estimate on
// the generous side, used only to keep captions apart.
double estimatedWidth(const std::string& caption, int fontPixels) {
    double ems = 0;
    for (unsigned char c : caption) {
        if (c >= '0' && c <= '9') {
            ems += 0.64;
        } else if (c == ' ' || c == '.') {
            ems += 0.32;
        } else if (c == '-' || c == '+') {
            ems += 0.84;
        } else {
            ems += 0.75;
        }
    }
    return ems * fontPixels;
}

std::vector<std::string> symmetricCaptions(double half, bool descending) {
    std::vector<std::string> captions;
    for (int step = 0; step <= 4; ++step) {
        const int halves = descending ? 2 - step : step - 2;
        captions.push_back(singleText(half * halves / 2.0));
    }
    return captions;
}

}  // namespace

Frame standardFrame(CanvasSize size) {
    size = usable(size);
    return {share(leftMargin, size.width), share(topMargin, size.height),
            1 - share(rightMargin, size.width), 1 - share(bottomMargin, size.height)};
}

PlotPoint toCanvas(const Frame& frame, AxisSpan xSpan, AxisSpan ySpan, double x, double y) {
    const double u = (x - xSpan.low) / (xSpan.high - xSpan.low);
    const double v = (y - ySpan.low) / (ySpan.high - ySpan.low);
    return {frame.left + u * (frame.right - frame.left),
            frame.bottom - v * (frame.bottom - frame.top)};
}

void addFramedGrid(DrawingList& list, const Frame& frame, int xDivisions, int yDivisions) {
    xDivisions = std::max(xDivisions, 1);
    yDivisions = std::max(yDivisions, 1);
    for (int i = 0; i <= xDivisions; ++i) {
        const double x = spread(frame.left, frame.right, i, xDivisions + 1);
        list.lines.push_back({{x, frame.top}, {x, frame.bottom}, ColorRole::Grid});
    }
    for (int i = 0; i <= yDivisions; ++i) {
        const double y = spread(frame.top, frame.bottom, i, yDivisions + 1);
        list.lines.push_back({{frame.left, y}, {frame.right, y}, ColorRole::Grid});
    }
}

void addPolyline(DrawingList& list, const Frame& frame, std::span<const double> xs,
                 std::span<const double> ys, AxisSpan xSpan, AxisSpan ySpan, ColorRole role) {
    if (degenerate(xSpan) || degenerate(ySpan)) return;
    const std::size_t count = std::min(xs.size(), ys.size());
    for (std::size_t i = 1; i < count; ++i) {
        if (!std::isfinite(xs[i - 1]) || !std::isfinite(ys[i - 1]) || !std::isfinite(xs[i]) ||
            !std::isfinite(ys[i])) {
            continue;
        }
        PlotPoint a = toCanvas(frame, xSpan, ySpan, xs[i - 1], ys[i - 1]);
        PlotPoint b = toCanvas(frame, xSpan, ySpan, xs[i], ys[i]);
        if (clipToFrame(frame, a, b)) list.lines.push_back({a, b, role});
    }
}

void setVerticalLabels(DrawingList& list, const Frame& frame,
                       const std::vector<std::string>& captions, CanvasSize size) {
    size = usable(size);
    const std::size_t count = std::min(captions.size(), verticalLabelCount);
    const double x = std::max(frame.left - verticalLabelGap / size.width, 0.0);
    for (std::size_t i = 0; i < verticalLabelCount; ++i) {
        WindowLabel& label = list.labels[firstVerticalLabel + i];
        if (i >= count) {
            label = {};
            continue;
        }
        label = {captions[i],
                 {x, spread(frame.top, frame.bottom, i, count)},
                 HAlign::Right,
                 VAlign::Middle,
                 true};
    }
}

void setHorizontalLabels(DrawingList& list, const Frame& frame,
                         const std::vector<std::string>& captions, CanvasSize size) {
    size = usable(size);
    const std::size_t count = std::min(captions.size(), horizontalLabelCount);
    // Captions centred on neighbouring grid lines must not meet; when the widest would,
    // every second caption moves one line lower.
    double widest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        widest = std::max(widest, estimatedWidth(captions[i], list.fontPixels));
    }
    const double spacing =
        count < 2 ? size.width : (frame.right - frame.left) * size.width / double(count - 1);
    const bool staggered = widest + captionGap * list.fontPixels > spacing;
    const double firstRow = frame.bottom + horizontalLabelGap / size.height;
    const double secondRow = firstRow + lineHeight * list.fontPixels / size.height;
    for (std::size_t i = 0; i < horizontalLabelCount; ++i) {
        WindowLabel& label = list.labels[firstHorizontalLabel + i];
        if (i >= count) {
            label = {};
            continue;
        }
        const double y = std::min(staggered && i % 2 == 1 ? secondRow : firstRow, 1.0);
        label = {captions[i],
                 {spread(frame.left, frame.right, i, count), y},
                 HAlign::Center,
                 VAlign::Top,
                 true};
    }
}

void setTitle(DrawingList& list, const Frame& frame, std::string caption, CanvasSize size) {
    size = usable(size);
    const double y = std::max(frame.top - titleGap / size.height, 0.0);
    list.labels[titleLabel] = {std::move(caption),
                               {(frame.left + frame.right) / 2, y},
                               HAlign::Center,
                               VAlign::Bottom,
                               true};
}

double oneTwoFiveTop(std::span<const double> values) {
    double largest = -HUGE_VAL;
    for (double v : values) {
        if (std::isfinite(v)) largest = std::max(largest, v);
    }
    // Each candidate is computed from an exact power of ten (exact up to 1e22), so that a
    // value such as 5e-7 meets its own step rather than one rounded a hair below it; a value
    // above a step by no more than rounding noise (a unit gain computed as 1 + 2e-16) counts
    // as that step.
    for (int exponent = -30; exponent <= 308; ++exponent) {
        const double decade = std::pow(10.0, std::abs(exponent));
        for (double mantissa : {1.0, 2.0, 5.0}) {
            const double candidate = exponent >= 0 ? mantissa * decade : mantissa / decade;
            if (candidate * (1 + scaleNoise) >= largest) return candidate;
        }
    }
    return 1e-30;
}

DrawingList poleZeroPlot(const std::vector<std::complex<double>>& poles,
                         const std::vector<std::complex<double>>& zeros, Plane plane,
                         CanvasSize size) {
    size = usable(size);
    DrawingList list;

    std::vector<double> parts;
    for (const auto* roots : {&poles, &zeros}) {
        for (const auto& r : *roots) {
            if (std::isfinite(r.real()) && std::isfinite(r.imag())) {
                parts.push_back(std::abs(r.real()));
                parts.push_back(std::abs(r.imag()));
            }
        }
    }
    double half = oneTwoFiveTop(parts);
    if (half <= 1e-30) half = 1;  // no roots, or only at the origin
    if (plane == Plane::Z) half = std::max(half, 1.0);

    // A square in pixels, centred in the standard frame, so that circles stay round.
    const Frame outer = standardFrame(size);
    const double side =
        std::min((outer.right - outer.left) * size.width, (outer.bottom - outer.top) * size.height);
    const double cx = (outer.left + outer.right) / 2;
    const double cy = (outer.top + outer.bottom) / 2;
    const double hx = side / 2 / size.width;
    const double hy = side / 2 / size.height;
    const Frame frame{cx - hx, cy - hy, cx + hx, cy + hy};
    const AxisSpan span{-half, half};

    addFramedGrid(list, frame, 4, 4);
    if (plane == Plane::Z) {
        std::vector<double> xs, ys;
        for (int i = 0; i <= circleSegments; ++i) {
            const double angle = 2 * pi * i / circleSegments;
            xs.push_back(std::cos(angle));
            ys.push_back(std::sin(angle));
        }
        addPolyline(list, frame, xs, ys, span, span, ColorRole::Grid);
    }

    const auto mark = [&](const std::vector<std::complex<double>>& roots, MarkerKind kind,
                          ColorRole role) {
        for (const auto& r : roots) {
            if (!std::isfinite(r.real()) || !std::isfinite(r.imag())) continue;
            list.markers.push_back({toCanvas(frame, span, span, r.real(), r.imag()), kind, role});
        }
    };
    mark(zeros, MarkerKind::ZeroCircle, ColorRole::Zeros);
    mark(poles, MarkerKind::PoleCross, ColorRole::Poles);

    setVerticalLabels(list, frame, symmetricCaptions(half, true), size);
    setHorizontalLabels(list, frame, symmetricCaptions(half, false), size);
    return list;
}

}  // namespace quarnel::core::plot
