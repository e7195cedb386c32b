// The results window's five graphs: scale tops, label texts, titles, and that every graph
// stays on the canvas whatever the data.
#include "core/plot/results_plots.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/plot/drawing_checks.h"
#include "support/print_fields.h"

namespace quarnel::core::plot {
namespace {

using testing::eps;
using testing::expectInsideCanvas;
using testing::inf;
using testing::insideFrame;
using testing::nan;

// A second-order Butterworth lowpass at fe = 1 kHz over the results window's 101 points.
ResponsePlotData butterworthLowpass() {
    ResponsePlotData data;
    data.fe = 1000;
    for (int k = 0; k <= 100; ++k) {
        const double f = 2 * data.fe * k / 100;
        const double x = f / data.fe;
        const double magnitude = 1 / std::sqrt(1 + std::pow(x, 4));
        data.frequency.push_back(f);
        data.magnitude.push_back(magnitude);
        data.dB.push_back(20 * std::log10(magnitude));
        data.phase.push_back(-std::atan2(std::sqrt(2.0) * x, 1 - x * x) * 180 / M_PI);
        const double w = 2 * M_PI * data.fe;
        data.groupDelay.push_back(1e6 * std::sqrt(2.0) * (1 + x * x) / (w * (1 + std::pow(x, 4))));
    }
    data.poles = {{-4442.88, 4442.88}, {-4442.88, -4442.88}};
    return data;
}

std::array<std::string, 5> verticalCaptions(const DrawingList& list) {
    std::array<std::string, 5> captions;
    for (std::size_t i = 0; i < 5; ++i)
        captions[i] = list.labels[firstVerticalLabel + i].caption;
    return captions;
}

TEST(LogMagnitudeScale, TopIsTheFirstStepFromMinus210NotBelowTheLargestDb) {
    // clang-format off
    const struct { std::vector<double> dB; double top; } rows[] = {
        {{-3, -40},        10},   // -10 would be below -3
        {{0},              10},
        {{10},             10},
        {{10.001},         30},
        {{10 + 1e-12},     10},   // rounding noise above a step
        {{-10 + 1e-12},    -10},
        {{-10},            -10},
        {{-10.5, -200},    -10},
        {{-189.99},        -170},
        {{-190},           -190},
        {{-209.9},         -190},
        {{-210},           -210},
        {{-400},           -210}, // nothing lower than the first step
        {{},               -210},
        {{nan, inf, -3},   10},   // values that are not finite do not count
        {{55.2},           70},
    };
    // clang-format on
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(logMagnitudeTop(row.dB), row.top) << (row.dB.empty() ? 0 : row.dB[0]);
    }
}

TEST(ScaleLabels, TextsOfTheThreeScalesAndTheFrequencyAxis) {
    using Five = std::array<std::string, 5>;
    EXPECT_EQ(logMagnitudeLabels(10), (Five{" 10 dB", "-10 dB", "-30 dB", "-50 dB", "-70 dB"}));
    EXPECT_EQ(logMagnitudeLabels(-210),
              (Five{"-210 dB", "-230 dB", "-250 dB", "-270 dB", "-290 dB"}));
    EXPECT_EQ(logMagnitudeLabels(90), (Five{" 90 dB", " 70 dB", " 50 dB", " 30 dB", " 10 dB"}));
    EXPECT_EQ(linearScaleLabels(2), (Five{" 2", " 1.5", " 1", " .5", " 0"}));
    EXPECT_EQ(linearScaleLabels(500), (Five{" 500", " 375", " 250", " 125", " 0"}));
    EXPECT_EQ(linearScaleLabels(5e-6),
              (Five{" 5E-06", " 3.75E-06", " 2.5E-06", " 1.25E-06", " 0"}));

    using Six = std::array<std::string, 6>;
    EXPECT_EQ(frequencyLabels(1000),
              (Six{" 0 Hz", " 400 Hz", " 800 Hz", " 1200 Hz", " 1600 Hz", " 2000 Hz"}));
    EXPECT_EQ(frequencyLabels(2500.5),
              (Six{" 0 Hz", " 1000.2 Hz", " 2000.4 Hz", " 3000.6 Hz", " 4000.8 Hz", " 5001 Hz"}));
    EXPECT_EQ(frequencyLabels(3.3e6)[5], " 6600000 Hz");
    // Single precision: no run of digits from the double.
    EXPECT_EQ(frequencyLabels(1234.5678), (Six{" 0 Hz", " 493.8271 Hz", " 987.6542 Hz",
                                               " 1481.481 Hz", " 1975.308 Hz", " 2469.135 Hz"}));
}

using quarnel::test::PrintTo;

struct PlotCase {
    ResultsPlot choice;
    const char* title;
    std::array<std::string, 5> vertical;
};

class ResultsPlotTest : public ::testing::TestWithParam<PlotCase> {};

TEST_P(ResultsPlotTest, TitleLabelsGridAndCurve) {
    const PlotCase& c = GetParam();
    const ResponsePlotData data = butterworthLowpass();
    const CanvasSize size{640, 480};
    const DrawingList list = resultsPlot(c.choice, data, size);

    EXPECT_EQ(list.labels[titleLabel].caption, c.title);
    EXPECT_TRUE(list.labels[titleLabel].visible);
    EXPECT_EQ(verticalCaptions(list), c.vertical);
    for (std::size_t i = 0; i < horizontalLabelCount; ++i) {
        EXPECT_EQ(list.labels[firstHorizontalLabel + i].caption, frequencyLabels(1000)[i]);
        EXPECT_TRUE(list.labels[firstHorizontalLabel + i].visible);
    }

    // The 5 x 4 grid first, then the curve: 100 segments inside the frame, starting on the
    // left edge and ending on the right edge.
    const Frame frame = standardFrame(size);
    ASSERT_EQ(list.lines.size(), 11u + 100u);
    for (std::size_t i = 0; i < 11; ++i)
        EXPECT_EQ(list.lines[i].role, ColorRole::Grid);
    for (std::size_t i = 11; i < list.lines.size(); ++i) {
        EXPECT_EQ(list.lines[i].role, ColorRole::Graph);
        EXPECT_TRUE(insideFrame(frame, list.lines[i].from) && insideFrame(frame, list.lines[i].to));
    }
    EXPECT_NEAR(list.lines[11].from.x, frame.left, eps);
    EXPECT_NEAR(list.lines.back().to.x, frame.right, eps);
    expectInsideCanvas(list);
}

// Butterworth: 0 dB at DC (top 10), unit magnitude (top 1), phase from 0 to -180,
// group delay up to about 260 us (top 500).
// clang-format off
INSTANTIATE_TEST_SUITE_P(Butterworth, ResultsPlotTest, ::testing::Values(
    PlotCase{ResultsPlot::LogMagnitude,    "Magnitude plot in dB",
             {" 10 dB", "-10 dB", "-30 dB", "-50 dB", "-70 dB"}},
    PlotCase{ResultsPlot::LinearMagnitude, "Magnitude plot in volts",
             {" 1", " .75", " .5", " .25", " 0"}},
    PlotCase{ResultsPlot::Phase,           "Phase plot in degrees",
             {"180", "90", "0", "-90", "-180"}},
    PlotCase{ResultsPlot::GroupDelay,      "Group delay in microseconds",
             {" 500", " 375", " 250", " 125", " 0"}}));
// clang-format on

TEST(ResultsPlot, CurvePointsSitAtTheirScaleValues) {
    const ResponsePlotData data = butterworthLowpass();
    const CanvasSize size{800, 600};
    const Frame frame = standardFrame(size);
    const double height = frame.bottom - frame.top;

    // Log magnitude: 0 dB at DC is one quarter division below the top of 10 dB; -3.01 dB
    // at fe, the middle of the axis.
    const DrawingList log = resultsPlot(ResultsPlot::LogMagnitude, data, size);
    EXPECT_NEAR(log.lines[11].from.y, frame.top + height * 10 / 80, 1e-12);
    const Line& atFe = log.lines[11 + 50];
    EXPECT_NEAR(atFe.from.x, (frame.left + frame.right) / 2, 1e-12);
    EXPECT_NEAR(atFe.from.y, frame.top + height * (10 + 3.0103) / 80, 1e-5);

    // Phase: 0 degrees on the middle grid line, -90 at fe on the next one down.
    const DrawingList phase = resultsPlot(ResultsPlot::Phase, data, size);
    EXPECT_NEAR(phase.lines[11].from.y, frame.top + height / 2, 1e-12);
    EXPECT_NEAR(phase.lines[11 + 50].from.y, frame.top + height * 3 / 4, 1e-9);
}

TEST(ResultsPlot, LogMagnitudeBelowTheScaleRunsAlongTheBottomLine) {
    ResponsePlotData data;
    data.fe = 100;
    data.frequency = {0, 50, 100, 150, 200};
    data.dB = {0, -300, -1000, nan, -20};  // top 10, bottom -70
    const CanvasSize size{640, 480};
    const Frame frame = standardFrame(size);
    const DrawingList list = resultsPlot(ResultsPlot::LogMagnitude, data, size);
    const std::vector<Line> curve(list.lines.begin() + 11, list.lines.end());
    ASSERT_EQ(curve.size(), 2u);  // the point that is not a number breaks the line
    EXPECT_NEAR(curve[0].to.y, frame.bottom, eps);
    EXPECT_NEAR(curve[1].from.y, frame.bottom, eps);
    EXPECT_NEAR(curve[1].to.y, frame.bottom, eps);
    EXPECT_NEAR(curve[1].to.x, (frame.left + frame.right) / 2, eps);
}

TEST(ResultsPlot, PoleZeroHeadingFollowsThePlane) {
    ResponsePlotData data = butterworthLowpass();
    const DrawingList s = resultsPlot(ResultsPlot::PolesAndZeros, data, {640, 480});
    EXPECT_EQ(s.labels[titleLabel].caption, "S-Plane Location");
    EXPECT_EQ(s.markers.size(), 2u);
    EXPECT_EQ(s.labels[firstVerticalLabel].caption, " 5000");

    data.plane = Plane::Z;
    data.poles = {{0.3, 0.4}, {0.3, -0.4}};
    data.zeros = {{-1, 0}, {-1, 0}};
    const DrawingList z = resultsPlot(ResultsPlot::PolesAndZeros, data, {640, 480});
    EXPECT_EQ(z.labels[titleLabel].caption, "Z-Plane Location");
    EXPECT_EQ(z.markers.size(), 4u);
    EXPECT_GT(z.lines.size(), 10u);  // the unit circle
    expectInsideCanvas(s);
    expectInsideCanvas(z);
}

// Data far off every scale, gaps, empty arrays, a zero fe and small or large canvases: no
// element may leave the canvas.
TEST(ResultsPlot, EverythingStaysOnTheCanvasWhateverTheData) {
    ResponsePlotData wild;
    wild.fe = 500;
    for (int k = 0; k <= 100; ++k) {
        const double f = 10.0 * k;
        wild.frequency.push_back(k == 40 ? nan : f);
        wild.dB.push_back(k % 2 ? -900 : 45 + (k == 7 ? inf : 0));
        wild.magnitude.push_back(k % 3 ? 1e-9 : 3e4);
        wild.phase.push_back(k % 2 ? 720 : -500);
        wild.groupDelay.push_back(k % 2 ? -1e5 : 2e5);
    }
    wild.poles = {{-1e9, 1e12}, {nan, 1}};
    wild.zeros = {{0, 1e3}};
    ResponsePlotData empty;
    ResponsePlotData noFe = wild;
    noFe.fe = 0;
    // clang-format off
    const CanvasSize sizes[] = {{640, 480}, {90, 60}, {3000, 200}, {0, 0}};
    const ResultsPlot choices[] = {ResultsPlot::LinearMagnitude, ResultsPlot::LogMagnitude,
                                   ResultsPlot::Phase, ResultsPlot::GroupDelay,
                                   ResultsPlot::PolesAndZeros};
    // clang-format on
    for (const auto* data : {&wild, &empty, &noFe}) {
        for (CanvasSize size : sizes) {
            for (ResultsPlot choice : choices) {
                SCOPED_TRACE(static_cast<int>(choice));
                expectInsideCanvas(resultsPlot(choice, *data, size));
            }
        }
    }
    // Degenerate axis: only the grid.
    EXPECT_EQ(resultsPlot(ResultsPlot::LogMagnitude, noFe, {640, 480}).lines.size(), 11u);
}

}  // namespace
}  // namespace quarnel::core::plot
