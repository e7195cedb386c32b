// The results window's overlay of the realised switched-capacitor circuit.
#include "core/results/realised_response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/plot/results_plots.h"
#include "core/results/results_plot_data.h"
#include "core/synthesis/switched_capacitor/sc_design_support.h"

namespace quarnel::core::results {
namespace {

// A third-order Tchebyscheff bandpass from 900 to 1100 Hz, swept at 101 points.
// addRealisedResponse returns false on success, so ASSERT_FALSE means the circuit was simulated.
// Its dB and linear magnitudes must agree at each point, for example −6.0206 dB against 0.5. The
// dB value must also lie within 0.1 dB of the design's response wherever that response is less
// than 60 dB below its peak; deeper points are not compared.
TEST(RealisedResponse, SimulatedCircuitLiesOnTheDesignsResponse) {
    const auto run = test::runSc(test::scDesign({Band::Bandpass, Family::Tchebyscheff, 3, 900, 1100}));
    auto results = analogpz(run.result.design, {});
    ASSERT_EQ(results.frequency.size(), 101u);
    ASSERT_FALSE(addRealisedResponse(results, run.result.design, run.result.circuit));
    ASSERT_EQ(results.realisedDb.size(), results.frequency.size());
    const double peak = *std::max_element(results.magnitudeDb.begin(), results.magnitudeDb.end());
    for (std::size_t i = 0; i < results.frequency.size(); ++i) {
        EXPECT_NEAR(results.realisedMagnitude[i], std::pow(10, results.realisedDb[i] / 20), 1e-12);
        if (results.magnitudeDb[i] > peak - 60) {
            EXPECT_NEAR(results.realisedDb[i], results.magnitudeDb[i], 0.1) << results.frequency[i];
        }
    }
}

// A design whose kind is not switched-capacitor, or an empty circuit, makes the call return true
// and adds no realised curve.
TEST(RealisedResponse, OnlyASwitchedCapacitorCircuitIsSimulated) {
    const auto run = test::runSc(test::scDesign({Band::Lowpass, Family::Butterworth, 2}));
    auto results = analogpz(run.result.design, {});
    auto analog = run.result.design;
    analog.kind = Kind::Active;
    EXPECT_TRUE(addRealisedResponse(results, analog, run.result.circuit));
    EXPECT_TRUE(addRealisedResponse(results, run.result.design, synthesis::Circuit{}));
    EXPECT_TRUE(results.realisedDb.empty());
}

TEST(RealisedResponse, MagnitudePlotsDrawTheOverlayInThePolesColour) {
    const auto run = test::runSc(test::scDesign({Band::Lowpass, Family::Butterworth, 4}));
    auto results = analogpz(run.result.design, {});
    const auto countOverlay = [&](plot::ResultsPlot choice) {
        const auto list = plot::resultsPlot(choice, responsePlotData(run.result.design, results),
                                            {800, 600});
        return std::count_if(list.lines.begin(), list.lines.end(), [](const plot::Line& l) {
            return l.role == plot::ColorRole::Poles;
        });
    };
    // Before the overlay is added, no line carries the Poles role. Afterwards, both magnitude
    // plots draw 100 such lines and the phase plot draws none.
    EXPECT_EQ(countOverlay(plot::ResultsPlot::LogMagnitude), 0);
    ASSERT_FALSE(addRealisedResponse(results, run.result.design, run.result.circuit));
    EXPECT_EQ(countOverlay(plot::ResultsPlot::LogMagnitude), 100);
    EXPECT_EQ(countOverlay(plot::ResultsPlot::LinearMagnitude), 100);
    EXPECT_EQ(countOverlay(plot::ResultsPlot::Phase), 0);
}

}  // namespace
}  // namespace quarnel::core::results
