// Permutation synthesis of an order-15 elliptic lowpass between 25 and 50 ohms: the equations,
// the reflection zeros (15 roots refined together in factored form), the extraction and the
// band ladder. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include "core/design/approximation.h"
#include "core/synthesis/passive/permutation_synthesis.h"

namespace {

using namespace quarnel::core;

void BM_PermutationSynthesisOrder15(benchmark::State& state) {
    workfiles::AnalogSpecFile spec;
    spec.kind = Kind::Passive;
    spec.band = Band::Lowpass;
    spec.family = Family::Elliptic;
    spec.order = 15;
    spec.f1 = 1000;
    spec.ap = 0.5;
    spec.as = 60;
    spec.terminationOrFs = 50;
    spec.load = 50;
    const auto outcome = design::approximate(spec);
    const synthesis::passive::PermutationInput input{outcome.prototype, "25", "50"};
    for (auto _ : state) {
        auto result = synthesis::passive::amstutz(input, {}, {});
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PermutationSynthesisOrder15)->Unit(benchmark::kMillisecond);

}  // namespace
