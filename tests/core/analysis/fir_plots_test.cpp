// The FIR analysis graphs as drawing lists: every value stands where its scale puts it in the
// frame, the labels are the graph's, and the command-line names select the right graph.
#include "core/analysis/fir_plots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/plot/drawing_checks.h"
#include "core/plot/plot_builders.h"

namespace quarnel::core::analysis {
namespace {

using plot::CanvasSize;
using plot::DrawingList;
using plot::Frame;

// A symmetric 21-tap Hamming-windowed lowpass with its cut-off at fs/8, fs = 8000 Hz.
FirAnalysis lowpassAnalysis() {
    fir::FirHandoff handoff;
    handoff.fs = 8000;
    for (int n = 0; n < 21; ++n) {
        const double m = n - 10;
        const double sinc =
            m == 0 ? 0.25 : std::sin(std::numbers::pi * 0.25 * m) / (std::numbers::pi * m);
        handoff.taps.push_back(sinc * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * n / 20)));
    }
    return analyseFir(handoff, 32);
}

// The canvas height fraction of a value on a scale from `bottom` (frame bottom) to `top`.
double heightOf(const Frame& f, double value, double bottom, double top) {
    return f.bottom - (value - bottom) / (top - bottom) * (f.bottom - f.top);
}

// The graph-colour lines in drawing order: the curve.
std::vector<plot::Line> curve(const DrawingList& list) {
    std::vector<plot::Line> lines;
    std::copy_if(list.lines.begin(), list.lines.end(), std::back_inserter(lines),
                 [](const plot::Line& l) { return l.role == plot::ColorRole::Graph; });
    return lines;
}

TEST(FirPlot, EveryGraphPlacesItsValuesOnItsOwnScaleInsideTheFrame) {
    const FirAnalysis analysis = lowpassAnalysis();
    ASSERT_TRUE(analysis.errorMessage.empty());
    const CanvasSize size{700, 500};
    const Frame frame = plot::standardFrame(size);
    const double eps = 1e-9;

    struct Case {
        FirGraphChoice choice;
        // the value scale from the frame's bottom edge to its top edge, for a graph's top T
        double (*bottom)(double top);
        double (*top)(double top);
    };
    // clang-format off
    const Case cases[] = {
        {FirGraphChoice::LinearMagnitude, [](double)   { return 0.0; },      [](double t) { return t; }},
        {FirGraphChoice::LogMagnitude,    [](double t) { return t - 80; },   [](double t) { return t; }},
        {FirGraphChoice::Phase,           [](double)   { return -180.0; },   [](double)   { return 180.0; }},
        {FirGraphChoice::GroupDelay,      [](double)   { return 0.0; },      [](double t) { return t; }},
        {FirGraphChoice::ImpulseResponse, [](double t) { return -t; },       [](double t) { return t; }},
        {FirGraphChoice::StepResponse,    [](double t) { return -t; },       [](double t) { return t; }},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        const FirGraph graph = firGraph(analysis, c.choice);
        const DrawingList list = firPlot(analysis, c.choice, size);
        plot::testing::expectInsideCanvas(list);

        // Grid: six columns lines and five row lines on the frame.
        EXPECT_EQ(list.lines.size() - curve(list).size(), 11u);

        // The curve joins the points in order; values below the scale sit on the bottom edge.
        const auto lines = curve(list);
        ASSERT_EQ(lines.size(), graph.values.size() - 1);
        const double bottom = c.bottom(graph.top), top = c.top(graph.top);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double value = std::max(graph.values[i], bottom);
            const double along = static_cast<double>(i) / static_cast<double>(lines.size());
            EXPECT_NEAR(lines[i].from.x, frame.left + along * (frame.right - frame.left), eps);
            EXPECT_NEAR(lines[i].from.y, heightOf(frame, value, bottom, top), eps) << i;
            EXPECT_TRUE(plot::testing::insideFrame(frame, lines[i].to));
        }
        EXPECT_NEAR(lines.back().to.x, frame.right, eps);

        // The first point is marked where the curve starts.
        ASSERT_EQ(list.markers.size(), 1u);
        EXPECT_EQ(list.markers[0].kind, plot::MarkerKind::Dot);
        EXPECT_NEAR(list.markers[0].at.x, lines[0].from.x, eps);
        EXPECT_NEAR(list.markers[0].at.y, lines[0].from.y, eps);

        // Labels: the graph's captions, top to bottom and left to right, and its title.
        for (std::size_t i = 0; i < 5; ++i) {
            const auto& label = list.labels[plot::firstVerticalLabel + i];
            EXPECT_TRUE(label.visible);
            EXPECT_EQ(label.caption, graph.yLabels[i]);
            EXPECT_NEAR(label.at.y,
                        frame.top + 0.25 * static_cast<double>(i) * (frame.bottom - frame.top),
                        eps);
        }
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(list.labels[plot::firstHorizontalLabel + i].caption, graph.xLabels[i]);
        EXPECT_EQ(list.labels[plot::titleLabel].caption, graph.title);
    }
}

TEST(FirPlot, LowpassShowsItsPassbandAtTheTopOfTheLogScaleAndItsStopbandFarBelow) {
    const FirAnalysis analysis = lowpassAnalysis();
    const DrawingList list = firPlot(analysis, FirGraphChoice::LogMagnitude, {640, 480});
    const Frame frame = plot::standardFrame({640, 480});
    const auto lines = curve(list);
    // 0 Hz at about 0 dB: within the top 20 dB of a scale whose top is 10 dB.
    EXPECT_EQ(list.labels[plot::firstVerticalLabel].caption, " 10 dB");
    EXPECT_LT(lines.front().from.y, frame.top + 0.25 * (frame.bottom - frame.top));
    // fs/2 is deep in the stopband: more than 40 dB down, in the lower half of the scale.
    EXPECT_GT(lines.back().to.y, heightOf(frame, -40, 10 - 80, 10));
    EXPECT_EQ(list.labels[plot::firstHorizontalLabel + 5].caption, " 4000 Hz");
}

TEST(FirPlot, AnalysisWithoutResultsDrawsNothing) {
    FirAnalysis failed;
    failed.errorMessage = "no hand-off";
    const DrawingList list = firPlot(failed, FirGraphChoice::Phase, {640, 480});
    EXPECT_TRUE(list.lines.empty());
    EXPECT_TRUE(list.markers.empty());
    for (const auto& label : list.labels)
        EXPECT_FALSE(label.visible);
}

TEST(FirGraphNames, EveryGraphHasOneNameAndOtherNamesAreRejected) {
    for (const auto& entry : firGraphNames) {
        EXPECT_EQ(firGraphFromName(entry.name), entry.choice) << entry.name;
        EXPECT_EQ(std::count_if(firGraphNames.begin(), firGraphNames.end(),
                                [&](const FirGraphName& e) { return e.choice == entry.choice; }),
                  1);
    }
    for (const char* unknown : {"", "LOGMAG", "log", "logmag ", "magnitude"})
        EXPECT_FALSE(firGraphFromName(unknown).has_value()) << '"' << unknown << '"';
    EXPECT_EQ(firGraphNameList(), "linmag, logmag, phase, delay, impulse, step");
}

}  // namespace
}  // namespace quarnel::core::analysis
