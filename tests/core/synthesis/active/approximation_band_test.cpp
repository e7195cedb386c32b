// Approximation designs (band 4): general rational functions whose zeros lie anywhere, with a
// magnitude factor on the first stage. Only the windows that sum their numerators take them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <string>

#include "core/app/active_driver.h"
#include "core/app/active_synthesis.h"
#include "core/synthesis/active/stage_framework.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "nodal_analysis.h"
#include "stage_test_designs.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

namespace quarnel::core {
// The summing topologies by name in test names (found by argument-dependent lookup).
inline void PrintTo(Topology topology, std::ostream* os) {
    *os << (topology == Topology::StateVariable ? "StateVariable"
            : topology == Topology::HighQ       ? "HighQ"
                                                : "other topology");
}
}  // namespace quarnel::core

namespace {

using quarnel::test::PrintTo;

using namespace quarnel::core;
using namespace quarnel::core::synthesis;
using namespace quarnel::core::synthesis::active;
using quarnel::core::app::runActiveDesign;
using quarnel::test::activeTestDesign;
using cd = std::complex<double>;

design::Design approximationDesign(std::vector<cd> zeros, std::vector<cd> poles, double bigmag) {
    auto d = activeTestDesign(Band::Approximation, 0, std::move(zeros), std::move(poles));
    d.bigmag = bigmag;
    d.dual1 = 0;
    return d;
}

// The design's response normalised to peak 1 over the stage-gain grid, times the factor: what
// a cascade of peak-normalised stages with the factor on its first stage realises.
cd normalisedTarget(const design::Design& d, double w) {
    const auto value = [&d](double x) {
        cd h = 1;
        for (const auto& z : d.zeros)
            h *= cd(0, x) - z;
        for (const auto& p : d.poles)
            h /= cd(0, x) - p;
        return h;
    };
    const auto grid = frequencyGrid(1);
    double peak = 0;
    for (const double x : grid.W)
        peak = std::max(peak, std::abs(value(x)));
    return d.bigmag * value(w) / peak;
}

TEST(ApproximationDesignFile, LastItemIsTheMagnitudeFactorOnlyForBandFour) {
    struct Case {
        const char* name;
        Band band;
        double bigmag;
        int dual1;
        const char* lastLine;
    };
    for (const auto& c : {Case{"band 4 keeps its factor", Band::Approximation, 2.5, 0, " 2.5"},
                          Case{"lowpass keeps dual1", Band::Lowpass, 1, 1, " 1"},
                          Case{"bandpass keeps dual1 0", Band::Bandpass, 1, 0, " 0"}}) {
        auto d = activeTestDesign(c.band, 0, {}, {{-1, 0}});
        d.bigmag = c.bigmag;
        d.dual1 = c.dual1;
        const auto lines = workfiles::formatDesignFile(d);
        EXPECT_EQ(lines.back(), c.lastLine) << c.name;
        const auto back = workfiles::parseDesignFile(lines).value();
        EXPECT_EQ(back.band, c.band) << c.name;
        EXPECT_DOUBLE_EQ(back.bigmag, c.bigmag) << c.name;
        EXPECT_EQ(back.dual1, c.dual1) << c.name;
    }
}

TEST(ApproximationDesign, OnlyTheSummingWindowsTakeIt) {
    const auto d = approximationDesign({{-0.4, 1.6}, {-0.4, -1.6}}, {{-0.3, 1.1}, {-0.3, -1.1}}, 1);
    for (const auto& [topology, accepted] :
         std::map<Topology, bool>{{Topology::MultipleFeedback, false},
                                  {Topology::StateVariable, true},
                                  {Topology::Vcvs, false},
                                  {Topology::HighQ, true},
                                  {Topology::SingleOpAmp, false}}) {
        TempFolder temp;
        workfiles::WorkFolder folder(temp.path());
        ASSERT_TRUE(folder.ensureExists());
        const auto run = runActiveDesign(folder, d, {}, topology);
        EXPECT_EQ(!run.failure.has_value(), accepted) << toCode(topology);
        if (!accepted) {
            EXPECT_EQ(run.failure.value_or(""), app::approximationNeedsSummingWindow);
            EXPECT_FALSE(folder.readLines("DEFAULT.NET")) << "nothing is written when refused";
        }
    }
}

struct WholeCase {
    const char* name;
    design::Design file;
    std::map<int, double> userGains;
};

class ApproximationWholeDesign
    : public ::testing::TestWithParam<std::tuple<Topology, WholeCase>> {};

TEST_P(ApproximationWholeDesign, NetlistRealisesTheFactorTimesTheNormalisedFunction) {
    const auto& [topology, c] = GetParam();
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    const auto run = runActiveDesign(folder, c.file, c.userGains, topology);
    ASSERT_FALSE(run.failure) << *run.failure;
    // The first stage's polynomial line carries the factor; the band text names the design.
    const auto lines = folder.readLines("DEFAULT.NET").value();
    EXPECT_NE(lines.front().find(" APPROXIMATION "), std::string::npos) << lines.front();
    const auto finalDesign = workfiles::readDesignFile(folder).value();
    EXPECT_EQ(finalDesign.band, Band::Approximation);
    EXPECT_DOUBLE_EQ(finalDesign.bigmag, c.file.bigmag) << "the factor is written back";
    double product = 1;
    for (const auto& [stage, u] : c.userGains)
        product *= u;
    const auto parsed = parseDefaultNet(lines);
    ASSERT_FALSE(parsed.error) << *parsed.error;
    int output = 0;
    for (const auto& e : parsed.circuit.elements)
        for (const auto& node : e.nodes)
            output = std::max(output, static_cast<int>(node.number));
    for (int i = 1; i <= 40; ++i) {
        const double w = 2.0 * i / 40;
        const cd wanted = product * normalisedTarget(c.file, w);
        if (std::abs(wanted) < 1e-3 * c.file.bigmag) continue;
        const cd got =
            quarnel::test::nodalGain(parsed.circuit.elements, output, w * c.file.denorm);
        // 10^5 and 10^6 op-amp gains: a few thousandths of a dB at these Q values.
        EXPECT_NEAR(20 * std::log10(std::abs(got) / std::abs(wanted)), 0, 0.02)
            << c.name << " at w=" << w;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SummingWindows, ApproximationWholeDesign, ::testing::Combine(
    ::testing::Values(Topology::StateVariable, Topology::HighQ),
    ::testing::Values(
        // A real zero with the real pole (the two-amplifier section), then a quadratic
        // numerator with zeros off the imaginary axis.
        WholeCase{"real zero and off-axis pair",
                  approximationDesign({{-2.0, 0}, {-0.4, 1.6}, {-0.4, -1.6}},
                                      {{-0.8, 0}, {-0.3, 1.1}, {-0.3, -1.1}}, 2.5), {}},
        // Right-half-plane zeros: the summer takes a negative s weight.
        WholeCase{"right-half-plane pair",
                  approximationDesign({{0.5, 0.9}, {0.5, -0.9}, {-0.2, 2.5}, {-0.2, -2.5}},
                                      {{-0.5, 0.6}, {-0.5, -0.6}, {-0.15, 1.2}, {-0.15, -1.2}},
                                      1.0), {{2, 1.5}}},
        // Even order: the factor lands on a biquad.
        WholeCase{"biquad first",
                  approximationDesign({{-0.3, 1.4}, {-0.3, -1.4}, {0.0, 2.2}, {0.0, -2.2}},
                                      {{-0.45, 0.7}, {-0.45, -0.7}, {-0.2, 1.1}, {-0.2, -1.1}},
                                      3.0), {}},
        // A zero at the origin with the real pole: a first-order highpass stage.
        WholeCase{"zero at the origin",
                  approximationDesign({{0, 0}, {-0.1, 1.9}, {-0.1, -1.9}},
                                      {{-0.6, 0}, {-0.4, 0.9}, {-0.4, -0.9}}, 0.5), {{1, 3}}})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == Topology::StateVariable ? "StateVariable"
                                                                               : "HighQ") +
               "_" + std::to_string(info.index);
    });
// clang-format on

TEST(ApproximationFirstStage, FactorScalesTheShownPolynomialOfStageOneOnly) {
    const auto d = approximationDesign({{-0.4, 1.6}, {-0.4, -1.6}, {-0.2, 2.5}, {-0.2, -2.5}},
                                       {{-0.5, 0.6}, {-0.5, -0.6}, {-0.15, 1.2}, {-0.15, -1.2}},
                                       4.0);
    const auto plain = [&] {
        auto p = d;
        p.bigmag = 1;
        return p;
    }();
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    const auto scaled = runActiveDesign(folder, d, {}, Topology::StateVariable);
    const auto unscaled = runActiveDesign(folder, plain, {}, Topology::StateVariable);
    ASSERT_EQ(scaled.stageReports.size(), 2u);
    ASSERT_EQ(unscaled.stageReports.size(), 2u);
    EXPECT_NE(scaled.stageReports[0], unscaled.stageReports[0]) << "stage 1 shows the factor";
    // Stage 2 is the same stage; only the table (factor on the whole cascade) differs.
    const auto polynomialLine = [](const std::string& report) {
        return report.substr(0, report.find('\n', report.find('\n') + 1));
    };
    EXPECT_EQ(polynomialLine(scaled.stageReports[1]), polynomialLine(unscaled.stageReports[1]));
    EXPECT_NE(scaled.stageTables[1], unscaled.stageTables[1]);
}

TEST(ApproximationWindows, OtherBandsLeaveOneInTheLastItem) {
    // The summing windows keep the magnitude factor in the design file's last item: a design
    // of another band finishes with 1 there.
    for (const auto topology : {Topology::StateVariable, Topology::HighQ, Topology::Vcvs}) {
        auto d = activeTestDesign(Band::Lowpass, 0, {}, {{-0.7, 0.7}, {-0.7, -0.7}});
        d.dual1 = 0;
        TempFolder temp;
        workfiles::WorkFolder folder(temp.path());
        ASSERT_TRUE(folder.ensureExists());
        ASSERT_FALSE(runActiveDesign(folder, d, {}, topology).failure);
        const auto lines = folder.readLines("TFILE").value();
        EXPECT_EQ(lines.back(), topology == Topology::Vcvs ? " 0" : " 1") << toCode(topology);
    }
}

}  // namespace
