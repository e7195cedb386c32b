// One whole active design of order 20 per topology (ten second-order stages, all committed):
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
        benchmark::DoNotOptimize(run.circuit.elements.size());
    }
    std::filesystem::remove_all(root);
}
BENCHMARK_CAPTURE(BM_ActiveOrder20, MultipleFeedback, Topology::MultipleFeedback)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ActiveOrder20, Vcvs, Topology::Vcvs)->Unit(benchmark::kMillisecond);

}  // namespace
