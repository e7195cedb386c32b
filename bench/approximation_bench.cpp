// The whole analog approximation (prototype, ordering, band transformation, reports) for the
// largest specifications the main window accepts.
#include <benchmark/benchmark.h>

#include "core/design/approximation.h"

namespace {

using quarnel::core::Band;
using quarnel::core::Family;
using quarnel::core::workfiles::AnalogSpecFile;

AnalogSpecFile largestSpec(Family family, Band band, int order, double ap, double as) {
    AnalogSpecFile spec;
    spec.family = family;
    spec.band = band;
    spec.order = order;
    spec.f1 = 1000;
    spec.f2 = 3000;
    spec.ap = ap;
    spec.as = as;
    return spec;
}

// Order 40 Tchebyscheff bandstop: 80 poles through two orderings.
void tchebyscheffBandstopOrder40(benchmark::State& state) {
    const auto spec = largestSpec(Family::Tchebyscheff, Band::Bandstop, 40, 0.5, 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(quarnel::core::design::approximate(spec));
}
BENCHMARK(tchebyscheffBandstopOrder40);

// Order 20 elliptic bandpass: selectivity search, theta series and Bairstow factoring.
void ellipticBandpassOrder20(benchmark::State& state) {
    const auto spec = largestSpec(Family::Elliptic, Band::Bandpass, 20, 0.1, 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(quarnel::core::design::approximate(spec));
}
BENCHMARK(ellipticBandpassOrder20);

}  // namespace
