#include "core/results/results_plot_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "core/design/approximation.h"

namespace quarnel::core::results {
namespace {

using design::Design;
using workfiles::AnalogSpecFile;

// Distance from `expected` to the nearest of `drawn`.
double nearest(const std::vector<Complex>& drawn, Complex expected) {
    double best = INFINITY;
    for (const auto& r : drawn)
        best = std::min(best, std::abs(r - expected));
    return best;
}

Design digitalButterworthHighpass() {
    AnalogSpecFile spec;
    spec.kind = Kind::Digital;
    spec.band = Band::Highpass;
    spec.family = Family::Butterworth;
    spec.order = 4;
    spec.f1 = 1000;
    spec.as = 40;
    spec.terminationOrFs = 8000;  // sampling frequency
    const auto outcome = design::approximate(spec);
    EXPECT_FALSE(outcome.failure);
    return outcome.design;
}

// A stable digital design was drawn with its poles outside the unit circle: the stored roots of
// the Z^(-1) polynomials were plotted as if they were z-plane positions. The 4th-order
// Butterworth highpass at 1 kHz, fs = 8 kHz, from scipy.signal.butter(4, 1000, 'highpass',
// fs=8000, output='zpk'):
//   poles 0.556514927082 ± 0.514152750668j, 0.427698966388 ± 0.163673308476j
//   zeros 1 (four times)
// Our prewarping uses π to ten digits, which moves the poles by about 1e-9; 1e-7 leaves margin
// while a root left at 1/z (|z| = 1.32 and 2.18 for these poles) is far outside it.
TEST(ResponsePlotData, DigitalRootsAreDrawnAtTheirZPlanePositions) {
    const Design design = digitalButterworthHighpass();
    const auto data = responsePlotData(design, ResultsComputation{});
    EXPECT_EQ(data.plane, plot::Plane::Z);

    const std::vector<Complex> scipyPoles{{0.427698966388, -0.163673308476},
                                          {0.427698966388, 0.163673308476},
                                          {0.556514927082, -0.514152750668},
                                          {0.556514927082, 0.514152750668}};
    ASSERT_EQ(data.poles.size(), scipyPoles.size());
    for (const auto& expected : scipyPoles)
        EXPECT_LT(nearest(data.poles, expected), 1e-7) << expected;
    for (const auto& p : data.poles)
        EXPECT_LT(std::abs(p), 1.0) << p;
    ASSERT_EQ(data.zeros.size(), 4u);
    for (const auto& z : data.zeros)
        EXPECT_NEAR(std::abs(z - Complex(1.0, 0.0)), 0.0, 1e-7);
}

// Analog roots are denormalised to rad/s; a sampled-data root at 0 in Z^(-1) lies at z = ∞ and
// is left off the chart rather than drawn at the origin.
TEST(ResponsePlotData, AnalogRootsAreScaledAndInfiniteZRootsAreLeftOut) {
    Design design;
    design.denorm = 2000;
    design.poles = {{-0.5, 0.25}, {-0.5, -0.25}};
    design.zeros = {{0.0, 2.0}, {0.0, 0.0}};
    for (const Kind kind : {Kind::Active, Kind::Passive}) {
        design.kind = kind;
        const auto data = responsePlotData(design, ResultsComputation{});
        EXPECT_EQ(data.plane, plot::Plane::S);
        EXPECT_EQ(data.poles, (std::vector<Complex>{{-1000, 500}, {-1000, -500}}));
        EXPECT_EQ(data.zeros, (std::vector<Complex>{{0, 4000}, {0, 0}}));
    }
    for (const Kind kind : {Kind::Digital, Kind::SwitchedCapacitor}) {
        design.kind = kind;
        design.poles = {{2.0, 0.0}, {0.0, 0.0}};
        design.zeros = {{-1.0, 0.0}, {0.0, 0.0}};
        const auto data = responsePlotData(design, ResultsComputation{});
        EXPECT_EQ(data.plane, plot::Plane::Z);
        EXPECT_EQ(data.poles, (std::vector<Complex>{{0.5, 0.0}}));
        EXPECT_EQ(data.zeros, (std::vector<Complex>{{-1.0, 0.0}}));
    }
}

}  // namespace
}  // namespace quarnel::core::results
