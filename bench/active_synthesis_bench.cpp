// One whole active design of order 20 per cascade topology (ten second-order stages, all
// committed), and the one third-order design of the single op-amp circuit:
// stage forming and gains, component formulas, DEFAULT.NET and the rewrite of TFILE.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "core/app/active_driver.h"
#include "core/workfiles/design_file.h"

namespace {

using namespace quarnel::core;

void BM_ActiveOrder20(benchmark::State& state, Topology topology) {
    const auto root = std::filesystem::temp_directory_path() / "quarnel-active-bench";
    const workfiles::WorkFolder folder(root);
    folder.ensureExists();
    design::Design design;  // Butterworth lowpass of order 20 at 1 kHz
    for (int k = 0; k < 10; ++k) {
        // Poles at angles (2k+1)·π/40 from the imaginary axis, ascending Q.
        const double angle = std::numbers::pi * (2 * (9 - k) + 1) / 40;
        design.poles.emplace_back(-std::sin(angle), std::cos(angle));
        design.poles.emplace_back(-std::sin(angle), -std::cos(angle));
    }
    design.denorm = 6283.185308;
    design.fl = 1000;
    for (auto _ : state) {
        const auto run = app::runActiveDesign(folder, design, {{3, 2.0}}, topology);
        if (run.failure) {
            state.SkipWithError(run.failure->c_str());
            break;
        }
        benchmark::DoNotOptimize(run.circuit.elements.size());
    }
    std::filesystem::remove_all(root);
}
BENCHMARK_CAPTURE(BM_ActiveOrder20, MultipleFeedback, Topology::MultipleFeedback)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ActiveOrder20, StateVariable, Topology::StateVariable)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ActiveOrder20, Vcvs, Topology::Vcvs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ActiveOrder20, HighQ, Topology::HighQ)->Unit(benchmark::kMillisecond);

// The single op-amp circuit realises exactly one third-order lowpass: its whole design is the
// Newton solution for the capacitor ratios and the decade loops.
void BM_SingleOpAmpThirdOrder(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / "quarnel-active-bench-3";
    const workfiles::WorkFolder folder(root);
    folder.ensureExists();
    design::Design design;  // Butterworth lowpass of order 3 at 1 kHz
    design.poles = {{-1.0, 0.0}, {-0.5, 0.8660254038}, {-0.5, -0.8660254038}};
    design.denorm = 6283.185308;
    design.fl = 1000;
    for (auto _ : state) {
        const auto run = app::runActiveDesign(folder, design, {}, Topology::SingleOpAmp);
        if (run.failure) {
            state.SkipWithError(run.failure->c_str());
            break;
        }
        benchmark::DoNotOptimize(run.circuit.elements.size());
    }
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_SingleOpAmpThirdOrder)->Unit(benchmark::kMicrosecond);

}  // namespace
