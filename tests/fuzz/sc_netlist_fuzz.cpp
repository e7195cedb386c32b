// A switched-capacitor netlist (.SW) as swsim reads and simulates it. Whatever the file holds,
// the reader and the simulator end with a message or with a response whose every printed
// number (frequency, VM, VDB, VP) is finite.
#include <algorithm>

#include "core/common/number_text.h"
#include "core/simulation/sc_simulator.h"
#include "fuzz_input.h"

using namespace quarnel::core;
using namespace quarnel::core::simulation;

namespace {

// The netlists the fuzzer simulates, a fraction of the simulator's own limits: under the
// sanitizers a factorisation of the largest circuit it takes would run for tens of seconds.
constexpr std::size_t largestSimulatedElements = 120;
constexpr int mostPoints = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = parseScNetlist(fuzzText(data, size), "fuzz.SW");
    if (parsed.error) {
        FUZZ_CHECK(!parsed.error->empty());
        return 0;
    }
    const auto& net = parsed.netlist;
    FUZZ_CHECK(net.switches.size() <= maximumScSwitches);
    FUZZ_CHECK(net.points >= 1 && net.points <= maximumScPoints);
    FUZZ_CHECK(net.fStop <= highestScFrequency);
    if (net.switches.size() + net.capacitors.size() + net.amplifiers.size() >
        largestSimulatedElements)
        return 0;
    const auto sim = simulateScNetlist(net, std::min(net.points, mostPoints));
    if (sim.error) {
        FUZZ_CHECK(sim.points.empty());
        return 0;
    }
    std::string printed;
    for (const auto& p : sim.points) {
        printed += fieldText(p.frequency) + " " + fieldText(p.magnitude()) + " " +
                   fieldText(p.dB()) + " " + fieldText(p.phaseDegrees()) + "\n";
    }
    FUZZ_CHECK(nonFiniteNumberLine(printed) == 0);
    return 0;
}
