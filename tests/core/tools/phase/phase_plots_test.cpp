#include "core/tools/phase/phase_plots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"
#include "core/plot/plot_builders.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::tools::phase;
using plot::ColorRole;

constexpr plot::CanvasSize canvas{800, 600};

PhaseDesign design(PhaseGiven given, double value, double f1, double f2) {
    return designPhaseSplitter(PhaseSpec{given, value, f1, f2});
}

std::vector<plot::Line> linesOf(const plot::DrawingList& list, ColorRole role) {
    std::vector<plot::Line> lines;
    for (const auto& line : list.lines)
        if (line.role == role) lines.push_back(line);
    return lines;
}

// The frequency axis reaches a third of the band (in decades) beyond each edge, so F1 and F2
// stand on the second and fifth grid lines, where their labels and band-edge lines are; the
// phase scale is the tightest one in steps of 45° per division that holds both curves whole.
TEST(PhasePlots, BandEdgesOnGridLinesAndAPhaseScaleThatHoldsBothCurves) {
    struct Case {
        PhaseDesign design;
        std::vector<std::string> xLabels;
    };
    // clang-format off
    const Case cases[] = {
        {design(PhaseGiven::Poles, 6, 300, 3000),
         {"139.2 Hz", "300 Hz", "646.3 Hz", "1392 Hz", "3000 Hz", "6463 Hz"}},
        {design(PhaseGiven::Poles, 1, 300, 3000),
         {"139.2 Hz", "300 Hz", "646.3 Hz", "1392 Hz", "3000 Hz", "6463 Hz"}},
        {design(PhaseGiven::Tolerance, 0.001, 900, 1100),
         {"841.8 Hz", "900 Hz", "962.3 Hz", "1029 Hz", "1100 Hz", "1176 Hz"}},
        {design(PhaseGiven::Poles, 30, 1, 1e6),
         {".01 Hz", "1 Hz", "100 Hz", "10000 Hz", "1000000 Hz", "1E+08 Hz"}},
    };
    // clang-format on
    const plot::Frame frame = plot::standardFrame(canvas);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.design.n << " poles from " << c.design.f1);
        const auto list = phasePlot(c.design, PhasePlot::Phases, canvas);
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_EQ(list.labels[plot::firstHorizontalLabel + k].caption, c.xLabels[k]);
        const auto grid = linesOf(list, ColorRole::Grid);
        const auto edges = linesOf(list, ColorRole::Labels);
        ASSERT_EQ(edges.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) {
            const double gridX = frame.left + (frame.right - frame.left) * (k == 0 ? 1 : 4) / 5;
            EXPECT_NEAR(edges[k].from.x, gridX, 1e-9);
            EXPECT_NEAR(edges[k].to.x, gridX, 1e-9);
            EXPECT_TRUE(std::any_of(grid.begin(), grid.end(), [gridX](const plot::Line& l) {
                return std::fabs(l.from.x - gridX) < 1e-9 && std::fabs(l.to.x - gridX) < 1e-9;
            }));
        }

        // Scale 0 at the top down to −4·step; the lowest phase lies in the bottom division.
        const auto curves = phaseCurves(c.design, phasePlotFrequencies(c.design));
        double lowest = 0;
        for (const auto* v : {&curves.phaseA, &curves.phaseB})
            lowest = std::min(lowest, *std::min_element(v->begin(), v->end()));
        EXPECT_EQ(list.labels[0].caption, "0");
        const double bottom = numericValue(list.labels[4].caption);
        const double step = -bottom / 4;
        EXPECT_EQ(std::fmod(step, 45), 0) << step;
        EXPECT_LE(bottom, lowest);
        EXPECT_GT(bottom + 4 * 45, lowest);  // a step 45° smaller would not hold it
        // Both curves drawn whole, each in its own colour; one pole leaves B without stages.
        const std::size_t segments = curves.frequency.size() - 1;
        EXPECT_EQ(linesOf(list, ColorRole::Graph).size(), segments);
        EXPECT_EQ(linesOf(list, ColorRole::Zeros).size(), c.design.n > 1 ? segments : 0);
    }
}

// The deviation from ±90° on a scale of twice the reported tolerance, the band ±tolerance as
// two lines on the quarter grid lines, and inside F1..F2 the drawn curve between them. The
// title says which way the deviation is taken.
TEST(PhasePlots, DeviationInsideTheDrawnErrorBand) {
    struct Case {
        PhaseDesign design;
        const char* title;
    };
    // clang-format off
    const Case cases[] = {
        {design(PhaseGiven::Poles, 6, 300, 3000),          "Phase difference A-B minus 90 degrees"},
        {design(PhaseGiven::Poles, 5, 300, 3000),          "Phase difference A-B plus 90 degrees"},
        {design(PhaseGiven::Tolerance, 0.001, 900, 1100),  "Phase difference A-B minus 90 degrees"},
        {design(PhaseGiven::Rejection, 40, 20, 20000),     "Phase difference A-B plus 90 degrees"},
    };
    // clang-format on
    const plot::Frame frame = plot::standardFrame(canvas);
    const double height = frame.bottom - frame.top;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.design.n << " poles from " << c.design.f1);
        const double t = c.design.tolerance;
        const auto list = phasePlot(c.design, PhasePlot::Difference, canvas);
        EXPECT_EQ(list.labels[plot::titleLabel].caption, c.title);
        EXPECT_NEAR(numericValue(list.labels[0].caption), 2 * t, 1e-3 * t);
        EXPECT_NEAR(numericValue(list.labels[1].caption), t, 1e-3 * t);
        EXPECT_NEAR(numericValue(list.labels[3].caption), -t, 1e-3 * t);

        const auto band = linesOf(list, ColorRole::Zeros);
        ASSERT_EQ(band.size(), 2u);
        const double bandTop = frame.top + height / 4, bandBottom = frame.top + 3 * height / 4;
        EXPECT_NEAR(band[0].from.y, bandTop, 1e-9);
        EXPECT_NEAR(band[1].to.y, bandBottom, 1e-9);
        EXPECT_NEAR(band[0].from.x, frame.left, 1e-9);
        EXPECT_NEAR(band[0].to.x, frame.right, 1e-9);

        const auto edges = linesOf(list, ColorRole::Labels);
        ASSERT_EQ(edges.size(), 2u);
        int inBand = 0;
        for (const auto& l : linesOf(list, ColorRole::Graph)) {
            if (l.from.x < edges[0].from.x || l.to.x > edges[1].from.x) continue;
            ++inBand;
            for (double y : {l.from.y, l.to.y}) {
                EXPECT_GE(y, bandTop - 1e-6);
                EXPECT_LE(y, bandBottom + 1e-6);
            }
        }
        EXPECT_GT(inBand, 200);  // three of the five columns of a 401-point curve
    }
    EXPECT_TRUE(phasePlot(PhaseDesign{}, PhasePlot::Difference, canvas).lines.empty());
}

}  // namespace
