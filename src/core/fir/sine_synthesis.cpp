#include "core/fir/sine_synthesis.h"

#include <cmath>

#include "core/common/engineering_number.h"

namespace quarnel::core::fir {

namespace {

// Half the bandwidth, as a fraction of f: the edges lie f/5000 on either side.
constexpr double halfBandwidthDivisor = 5000.0;
// Samples per period the sampling rate must not exceed.
constexpr double samplesPerPeriod = 50.0;

}  // namespace

SineParameters sineParameters(double frequency) {
    SineParameters p;
    p.frequency = frequency;
    p.f1 = frequency - frequency / halfBandwidthDivisor;
    p.f2 = frequency + frequency / halfBandwidthDivisor;
    p.fs = sineSamplingRates.front();
    for (std::size_t i = 1; i < sineSamplingRates.size() && p.fs > samplesPerPeriod * frequency;
         ++i)
        p.fs = sineSamplingRates[i];
    return p;
}

SineParameters sineParameters(std::string_view frequencyText) {
    // A text that is not a number ("1e", "1x", one too large for a double) reads as no
    // number at all: zeros, which the main window then refuses.
    const auto f = parseEngineeringNumber(frequencyText);
    return sineParameters(f.refused() ? 0.0 : f.value);
}

}  // namespace quarnel::core::fir
