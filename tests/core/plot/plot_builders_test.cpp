// The plot building blocks: grid geometry, data mapping and clipping, label placement,
// the 1-2-5 scale, the pole-zero plane and the colour roles.
#include "core/plot/plot_builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/plot/drawing_checks.h"

namespace quarnel::core::plot {
namespace {

using testing::eps;
using testing::expectInsideCanvas;
using testing::inf;
using testing::nan;

// Canvas fractions left 0.2, top 0.1, right 0.8, bottom 0.7: a frame 0.6 wide and 0.6 tall, from
// which the expected positions below are worked out.
const Frame frame{0.2, 0.1, 0.8, 0.7};

TEST(ColorRoles, EachRoleReadsAndWritesItsOwnPaletteLine) {
    // clang-format off
    const struct { ColorRole role; int defaultColor; } rows[] = {
        {ColorRole::Grid,       65280},
        {ColorRole::Background, 0},
        {ColorRole::Graph,      255},
        {ColorRole::Poles,      255},
        {ColorRole::Zeros,      16777215},
        {ColorRole::Labels,     65535},
    };
    // clang-format on
    for (const auto& row : rows) {
        // A fresh palette per row, so the previous row's setColor cannot leak into this row's
        // default check.
        workfiles::Palette palette;
        EXPECT_EQ(colorOf(palette, row.role), row.defaultColor);
        setColor(palette, row.role, 0x123456);
        for (ColorRole other : allColorRoles) {
            // colorOf on an empty palette yields each role's default, so only the chosen role may
            // differ after setColor.
            const int expected = other == row.role ? 0x123456 : colorOf({}, other);
            EXPECT_EQ(colorOf(palette, other), expected) << static_cast<int>(row.role);
        }
    }
}

TEST(FramedGrid, LinesCutTheFrameIntoEqualDivisions) {
    DrawingList list;
    addFramedGrid(list, frame, 5, 4);
    // Vertical lines come first, then horizontal ones: 5 divisions need 6 vertical lines and 4
    // need 5 horizontal lines.
    ASSERT_EQ(list.lines.size(), 6u + 5u);
    for (int i = 0; i <= 5; ++i) {  // vertical lines, left to right
        const Line& line = list.lines[i];
        // 0.6 of width over 5 divisions gives 0.12 per step, so x runs 0.2, 0.32, 0.44, 0.56,
        // 0.68, 0.8.
        EXPECT_NEAR(line.from.x, 0.2 + 0.12 * i, eps);
        EXPECT_NEAR(line.to.x, line.from.x, eps);
        EXPECT_NEAR(line.from.y, frame.top, eps);
        EXPECT_NEAR(line.to.y, frame.bottom, eps);
    }
    for (int i = 0; i <= 4; ++i) {  // horizontal lines, top to bottom
        const Line& line = list.lines[6 + i];
        // 0.6 of height over 4 divisions gives 0.15 per step, so y runs 0.1, 0.25, 0.4, 0.55, 0.7.
        EXPECT_NEAR(line.from.y, 0.1 + 0.15 * i, eps);
        EXPECT_NEAR(line.from.x, frame.left, eps);
        EXPECT_NEAR(line.to.x, frame.right, eps);
    }
    for (const auto& line : list.lines)
        EXPECT_EQ(line.role, ColorRole::Grid);

    DrawingList none;
    // Zero or negative division counts leave only the four outer edges of the frame.
    addFramedGrid(none, frame, 0, -3);  // still a frame
    EXPECT_EQ(none.lines.size(), 4u);
}

TEST(Polyline, MapsSpanEdgesOntoFrameEdgesWithValuesGrowingUpward) {
    // A span's low end maps to the frame's left or bottom edge and its high end to the right or
    // top edge, since canvas y grows downward.
    const PlotPoint lowLeft = toCanvas(frame, {0, 2000}, {-80, 0}, 0, -80);
    const PlotPoint highRight = toCanvas(frame, {0, 2000}, {-80, 0}, 2000, 0);
    // Halfway along both spans: x = 0.2 + 0.6 / 2 = 0.5 and y = 0.7 - 0.6 / 2 = 0.4.
    const PlotPoint middle = toCanvas(frame, {0, 2000}, {-80, 0}, 1000, -40);
    EXPECT_NEAR(lowLeft.x, frame.left, eps);
    EXPECT_NEAR(lowLeft.y, frame.bottom, eps);
    EXPECT_NEAR(highRight.x, frame.right, eps);
    EXPECT_NEAR(highRight.y, frame.top, eps);
    EXPECT_NEAR(middle.x, 0.5, eps);
    EXPECT_NEAR(middle.y, 0.4, eps);

    DrawingList list;
    const std::vector<double> xs{0, 1000, 2000}, ys{0, -40, -80};
    // Three points give two segments, from (0, 0) at the top-left corner to (2000, -80) at the
    // bottom-right corner.
    addPolyline(list, frame, xs, ys, {0, 2000}, {-80, 0}, ColorRole::Zeros);
    ASSERT_EQ(list.lines.size(), 2u);
    EXPECT_NEAR(list.lines[0].from.x, frame.left, eps);
    EXPECT_NEAR(list.lines[0].from.y, frame.top, eps);
    EXPECT_NEAR(list.lines[1].to.x, frame.right, eps);
    EXPECT_NEAR(list.lines[1].to.y, frame.bottom, eps);
    EXPECT_EQ(list.lines[0].role, ColorRole::Zeros);
}

TEST(Polyline, SegmentsLeavingTheScaleAreCutAtTheFrame) {
    DrawingList list;
    // From the middle straight up to twice the top: cut at the top edge.
    // Wholly below the scale: dropped. Diagonal through a corner region: cut on both ends.
    const std::vector<double> xs{0.5, 0.5, 0.6, 0.7, -1.0, 2.0};
    const std::vector<double> ys{0.5, 2.0, -5.0, -6.0, 0.5, 0.5};
    // Each pair goes through its own call, so no segment joins one pair's end to the next pair's
    // start.
    addPolyline(list, frame, std::span(xs).first(2), std::span(ys).first(2), {0, 1}, {0, 1});
    addPolyline(list, frame, std::span(xs).subspan(2, 2), std::span(ys).subspan(2, 2), {0, 1},
                {0, 1});
    addPolyline(list, frame, std::span(xs).subspan(4), std::span(ys).subspan(4), {0, 1}, {0, 1});
    // The pair wholly below the scale adds nothing, leaving one segment each from the first and
    // third pairs.
    ASSERT_EQ(list.lines.size(), 2u);
    // y = 0.5 maps to 0.7 - 0.6 * 0.5 = 0.4, while y = 2 would map to -0.5, above the frame, so
    // that end moves to the top edge; the segment is vertical, so x stays 0.5.
    EXPECT_NEAR(list.lines[0].from.y, 0.4, eps);
    EXPECT_NEAR(list.lines[0].to.y, frame.top, eps);
    EXPECT_NEAR(list.lines[0].to.x, 0.5, eps);
    // The third pair runs at y = 0.5 from x = -1 to x = 2, past the span on both sides, so both
    // ends are cut to the side edges.
    EXPECT_NEAR(list.lines[1].from.x, frame.left, eps);
    EXPECT_NEAR(list.lines[1].to.x, frame.right, eps);
    EXPECT_NEAR(list.lines[1].from.y, 0.4, eps);
}

TEST(Polyline, NonFinitePointsBreakTheLineAndBadSpansDrawNothing) {
    const std::vector<double> xs{0, 1, 2, 3, 4, 5};
    const std::vector<double> ys{1, 2, nan, 3, inf, 4};
    DrawingList list;
    addPolyline(list, frame, xs, ys, {0, 5}, {0, 5});
    ASSERT_EQ(list.lines.size(), 1u);  // only 0-1 has two finite ends
    // x = 0 is the low end of the span 0..5, so the one segment starts on the left edge.
    EXPECT_NEAR(list.lines[0].from.x, frame.left, eps);

    const std::vector<double> ok{1, 2, 3};
    // clang-format off
    const AxisSpan badSpans[] = {{1, 1}, {0, nan}, {-inf, 1}};
    // clang-format on
    for (AxisSpan bad : badSpans) {
        DrawingList none;
        // A zero-width span, a NaN end and an infinite end are each tried on the x axis and then
        // on the y axis, into the same list.
        addPolyline(none, frame, ok, ok, bad, {0, 5});
        addPolyline(none, frame, ok, ok, {0, 5}, bad);
        EXPECT_TRUE(none.lines.empty());
    }
    DrawingList unequal;  // extra x values are ignored
    // Three x values but only two y values: two points remain, so exactly one segment is drawn.
    addPolyline(unequal, frame, ok, std::span(ok).first(2), {0, 5}, {0, 5});
    EXPECT_EQ(unequal.lines.size(), 1u);
}

TEST(WindowLabels, SitOnTheirGridLinesOutsideTheFrame) {
    const CanvasSize size{500, 400};
    DrawingList list;
    setVerticalLabels(list, frame, {"a", "b", "c", "d", "e"}, size);
    setHorizontalLabels(list, frame, {"0", "1", "2", "3", "4", "5"}, size);
    setTitle(list, frame, "Title", size);
    for (std::size_t i = 0; i < verticalLabelCount; ++i) {
        // Label slots sit at fixed indices in list.labels; firstVerticalLabel,
        // firstHorizontalLabel and titleLabel name where each group starts.
        const WindowLabel& label = list.labels[firstVerticalLabel + i];
        EXPECT_TRUE(label.visible);
        // Vertical labels follow the horizontal grid lines, 0.15 apart from the top edge at 0.1.
        EXPECT_NEAR(label.at.y, frame.top + 0.15 * i, eps);
        EXPECT_LT(label.at.x, frame.left);
        // Right-aligned at an x left of the frame, so each caption ends before the frame edge,
        // centred on its line.
        EXPECT_EQ(label.hAlign, HAlign::Right);
        EXPECT_EQ(label.vAlign, VAlign::Middle);
    }
    // Reading indices 0 and 4 directly also checks that the vertical labels begin the list, top
    // caption first.
    EXPECT_EQ(list.labels[0].caption, "a");
    EXPECT_EQ(list.labels[4].caption, "e");
    for (std::size_t i = 0; i < horizontalLabelCount; ++i) {
        const WindowLabel& label = list.labels[firstHorizontalLabel + i];
        EXPECT_EQ(label.caption, std::to_string(i));
        // Horizontal labels follow the vertical grid lines, 0.12 apart from the left edge at 0.2.
        EXPECT_NEAR(label.at.x, frame.left + 0.12 * i, eps);
        EXPECT_GT(label.at.y, frame.bottom);
        // Top-aligned below the bottom edge, so the text hangs under the frame.
        EXPECT_EQ(label.vAlign, VAlign::Top);
    }
    const WindowLabel& title = list.labels[titleLabel];
    EXPECT_EQ(title.caption, "Title");
    EXPECT_TRUE(title.visible);
    EXPECT_LT(title.at.y, frame.top);
    // Bottom-aligned above the top edge, so the title sits over the frame.
    EXPECT_EQ(title.vAlign, VAlign::Bottom);

    // Fewer captions spread over the same edge; the rest are hidden, also when a list that
    // had them is reused.
    setHorizontalLabels(list, frame, {"x", "y", "z"}, size);
    // Three captions split the 0.6 width into two steps of 0.3, so the third lands at 0.8, the
    // right edge.
    EXPECT_NEAR(list.labels[firstHorizontalLabel + 2].at.x, frame.right, eps);
    // Slots 3 to 5 still hold captions from the first call, so they must now be marked hidden.
    for (std::size_t i = 3; i < horizontalLabelCount; ++i) {
        EXPECT_FALSE(list.labels[firstHorizontalLabel + i].visible);
    }
}

TEST(WindowLabels, HorizontalCaptionsTooWideForTheirColumnAlternateRows) {
    const std::vector<std::string> captions{" 0 Hz",    " 400 Hz",  " 800 Hz",
                                            " 1200 Hz", " 1600 Hz", " 2000 Hz"};
    // clang-format off
    const struct { CanvasSize size; bool staggered; } rows[] = {
        {{640, 480}, false},
        {{1200, 300}, false},
        {{360, 260}, true},
        {{200, 150}, true},
    };
    // clang-format on
    for (const auto& row : rows) {
        DrawingList list;
        // The frame comes from standardFrame for each canvas, so the column each caption gets
        // shrinks with the canvas width.
        const Frame f = standardFrame(row.size);
        setHorizontalLabels(list, f, captions, row.size);
        const auto& labels = list.labels;
        for (std::size_t i = 0; i < horizontalLabelCount; ++i) {
            const double y = labels[firstHorizontalLabel + i].at.y;
            // Offset of each label below the first one, turned from a canvas fraction into pixels
            // by the canvas height.
            const double rowOffset = (y - labels[firstHorizontalLabel].at.y) * row.size.height;
            if (row.staggered && i % 2 == 1) {
                // When staggered, odd labels drop by at least one text line, so neighbouring
                // captions no longer overlap.
                EXPECT_GE(rowOffset, list.fontPixels) << row.size.width << " label " << i;
            } else {
                // Otherwise all six labels share the first label's row, within rounding.
                EXPECT_NEAR(rowOffset, 0, 1e-9) << row.size.width << " label " << i;
            }
            // Both rows fit below the frame.
            EXPECT_LE(y * row.size.height + 1.2 * list.fontPixels, row.size.height + 1e-9);
        }
    }
}

TEST(StandardFrame, LeavesRoomForLabelsAndStaysOnTinyCanvases) {
    // clang-format off
    const CanvasSize sizes[] = {{640, 480}, {1600, 1200}, {60, 40}, {0, 0}, {-5, 300}};
    // clang-format on
    for (CanvasSize size : sizes) {
        const Frame f = standardFrame(size);
        EXPECT_GT(f.left, 0);
        EXPECT_GT(f.top, 0);
        EXPECT_LT(f.right, 1);
        EXPECT_LT(f.bottom, 1);
        // Tiny, zero and negative sizes included, the frame keeps at least 0.4 of the canvas each
        // way; the 1e-12 allows for rounding.
        EXPECT_GE(f.right - f.left, 0.4 - 1e-12);
        EXPECT_GE(f.bottom - f.top, 0.4 - 1e-12);
    }
    // On a usual window the left margin holds a label of about nine 12-pixel characters.
    const Frame usual = standardFrame({640, 480});
    // Nine characters of 7 pixels make 63 pixels, so at 640 wide the left margin must reach about
    // 0.098 of the canvas.
    EXPECT_GE(usual.left * 640, 9 * 7);
}

// The progression is 1, 2 and 5 times each power of ten; the expected top is its first member at
// or above the largest finite value, with 1e-30 as the floor for empty, zero or negative input.
// For example 2.1 passes 2 and gets 5, 123456 passes 100000 and gets 200000, and {7, -30} looks
// only at 7, giving 10.
TEST(OneTwoFiveTop, FirstStepOfTheProgressionNotBelowTheLargestValue) {
    // clang-format off
    const struct { std::vector<double> values; double top; } rows[] = {
        {{1},                 1},
        {{0.9, 0.2},          1},
        {{1.0000001},         2},
        {{1.0000000000000004}, 1},    // a unit gain with rounding noise
        {{2.000000001},       5},
        {{2},                 2},
        {{2.1},               5},
        {{5e-7},              5e-7},  // an exact step meets itself, not the next one
        {{2e-12},             2e-12},
        {{7, -30},            10},
        {{123456},            200000},
        {{1.5e-30},           2e-30},
        {{1e-31},             1e-30},
        {{0, 0},              1e-30},
        {{-5},                1e-30},
        {{},                  1e-30},
        {{nan, inf, 3},       5},     // values that are not finite do not count
        {{3e300},             5e300},
    };
    // clang-format on
    for (const auto& row : rows) {
        // 1.0000000000000004 lies two units in the last place above 1 and still gives 1, while
        // 1.0000001 gives 2, so only a tiny relative excess counts as noise. The first value names
        // a failing row, 0 for the empty one.
        EXPECT_DOUBLE_EQ(oneTwoFiveTop(row.values), row.top)
            << (row.values.empty() ? 0 : row.values[0]);
    }
}

TEST(PoleZeroPlot, SPlaneScalesToTheLargestPartAndMarksEachRoot) {
    const std::vector<std::complex<double>> poles{{-3000, 4000}, {-3000, -4000}, {-1000, 0}};
    const std::vector<std::complex<double>> zeros{{0, 0}, {0, 0}};
    const CanvasSize size{700, 500};
    // The largest real or imaginary part is 4000, whose 1-2-5 top is 5000, so both axes run from
    // -5000 to 5000 in four steps of 2500.
    const DrawingList list = poleZeroPlot(poles, zeros, Plane::S, size);

    EXPECT_EQ(list.lines.size(), 10u);  // the 4 x 4 grid, no circle
    // Both zeros at the origin get a marker of their own, as does each pole: 3 + 2 = 5.
    ASSERT_EQ(list.markers.size(), 5u);
    int crosses = 0, circles = 0;
    for (const auto& m : list.markers) {
        if (m.kind == MarkerKind::PoleCross) {
            ++crosses;
            EXPECT_EQ(m.role, ColorRole::Poles);
        } else {
            ++circles;
            EXPECT_EQ(m.kind, MarkerKind::ZeroCircle);
            EXPECT_EQ(m.role, ColorRole::Zeros);
        }
    }
    EXPECT_EQ(crosses, 3);
    EXPECT_EQ(circles, 2);

    const std::string vertical[] = {" 5000", " 2500", " 0", "-2500", "-5000"};
    const std::string horizontal[] = {"-5000", "-2500", " 0", " 2500", " 5000"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list.labels[firstVerticalLabel + i].caption, vertical[i]);
        EXPECT_EQ(list.labels[firstHorizontalLabel + i].caption, horizontal[i]);
    }
    // The plane has only five horizontal captions for its four divisions, so the sixth slot is
    // hidden.
    EXPECT_FALSE(list.labels[firstHorizontalLabel + 5].visible);

    // The plane region is square in pixels; the origin is its centre; the pole at
    // -3000 + 4000j lies 3/10 of the width left of it and 4/10 of the height above it.
    const Line& leftEdge = list.lines.front();
    // Five vertical lines come before five horizontal ones, so indices 0 and 4 are the side edges
    // and 5 and 9 the top and bottom.
    const Line& rightEdge = list.lines[4];
    const Line& topEdge = list.lines[5];
    const Line& bottomEdge = list.lines[9];
    const double width = (rightEdge.from.x - leftEdge.from.x) * size.width;
    const double height = (bottomEdge.from.y - topEdge.from.y) * size.height;
    // Compared in pixels, since on a 700 by 500 canvas equal fractions would not be equal lengths.
    EXPECT_NEAR(width, height, 1e-9);
    const PlotPoint origin{(leftEdge.from.x + rightEdge.from.x) / 2,
                           (topEdge.from.y + bottomEdge.from.y) / 2};
    // Zeros are marked before poles: markers 0 and 1 are the origin zeros and marker 2 is the pole
    // at -3000 + 4000j.
    const PlotPoint zero = list.markers[0].at;
    EXPECT_NEAR(zero.x, origin.x, eps);
    EXPECT_NEAR(zero.y, origin.y, eps);
    const PlotPoint pole = list.markers[2].at;
    // The full width covers 10000 units, so 3000 left of the centre is 0.3 of it; likewise 4000 is
    // 0.4 of the height, upward because imaginary values grow toward the top.
    EXPECT_NEAR((origin.x - pole.x) * size.width, 0.3 * width, 1e-9);
    EXPECT_NEAR((origin.y - pole.y) * size.height, 0.4 * height, 1e-9);
    expectInsideCanvas(list);
}

TEST(PoleZeroPlot, ZPlaneShowsTheUnitCircleAndAtLeastUnitScale) {
    const std::vector<std::complex<double>> poles{{0.5, 0.3}, {0.5, -0.3}};
    const std::vector<std::complex<double>> zeros{{-1, 0}, {-1, 0}};
    const CanvasSize size{640, 480};
    const DrawingList list = poleZeroPlot(poles, zeros, Plane::Z, size);
    // Both poles lie inside the unit circle, so the scale stays at a top of 1.
    EXPECT_EQ(list.labels[firstVerticalLabel].caption, " 1");
    EXPECT_GT(list.lines.size(), 10u + 50u);  // grid and circle segments
    // Every circle segment end lies at unit distance from the centre (in the square's pixels).
    const Line& leftEdge = list.lines.front();
    const Line& rightEdge = list.lines[4];
    const double cx = (leftEdge.from.x + rightEdge.from.x) / 2 * size.width;
    // The first grid line is vertical, so its two ends give the frame's top and bottom, and their
    // midpoint the centre row.
    const double cy = (leftEdge.from.y + leftEdge.to.y) / 2 * size.height;
    // With a top of 1 the square spans -1 to 1, so half its pixel width is the circle's radius.
    const double radius = (rightEdge.from.x - leftEdge.from.x) / 2 * size.width;
    for (std::size_t i = 10; i < list.lines.size(); ++i) {
        const Line& line = list.lines[i];
        EXPECT_EQ(line.role, ColorRole::Grid);
        // Only the start of each segment is checked, within 1e-6 pixels.
        EXPECT_NEAR(std::hypot(line.from.x * size.width - cx, line.from.y * size.height - cy),
                    radius, 1e-6);
    }
    // A zero at z = -1 sits on the circle's left end, the frame's left edge.
    EXPECT_NEAR(list.markers[0].at.x, leftEdge.from.x, eps);

    // Roots beyond the circle widen the scale; roots that are not finite are left out.
    const DrawingList wide = poleZeroPlot({{1.5, 0}, {nan, 0}}, {{0, inf}}, Plane::Z, {300, 600});
    // Only the pole at 1.5 is finite, so it alone gets a marker and its 1-2-5 top of 2 sets the
    // scale, here on a tall 300 by 600 canvas.
    EXPECT_EQ(wide.labels[firstVerticalLabel].caption, " 2");
    EXPECT_EQ(wide.markers.size(), 1u);
    expectInsideCanvas(wide);
    expectInsideCanvas(list);
}

TEST(PoleZeroPlot, NoRootsOffTheOriginGiveAUnitPlane) {
    const DrawingList none = poleZeroPlot({}, {}, Plane::S, {640, 480});
    EXPECT_TRUE(none.markers.empty());
    // Ten lines are the 4 by 4 grid alone; the S plane draws no circle.
    EXPECT_EQ(none.lines.size(), 10u);
    EXPECT_EQ(none.labels[firstVerticalLabel].caption, " 1");
    const DrawingList s = poleZeroPlot({}, {{0, 0}}, Plane::S, {640, 480});
    // A zero at the origin gives no size to scale by, so the top stays 1, as with no roots.
    EXPECT_EQ(s.labels[firstVerticalLabel].caption, " 1");
    const DrawingList z = poleZeroPlot({}, {}, Plane::Z, {640, 480});
    EXPECT_EQ(z.labels[firstVerticalLabel].caption, " 1");
}

}  // namespace
}  // namespace quarnel::core::plot
