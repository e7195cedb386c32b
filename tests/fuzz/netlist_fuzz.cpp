// DEFAULT.NET as the results window saves it: the netlist reader, the circuit-file writer
// and the conversion of that circuit file into netsym cards.
#include "core/symbolic/pspice_conversion.h"
#include "core/synthesis/netlist.h"
#include "fuzz_input.h"

using namespace quarnel::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto netlist = synthesis::parseDefaultNet(fuzzLines(data, size));
    if (netlist.error) {
        FUZZ_CHECK(netlist.error->starts_with("DEFAULT.NET line "));
        return 0;
    }
    // The heading's frequency comes from the first data line, so it is fuzzed too.
    synthesis::CirHeading heading;
    const auto& elements = netlist.circuit.elements;
    heading.order = static_cast<int>(elements.size());
    if (!elements.empty()) heading.upperFrequency = elements.front().value;
    const std::string cir = synthesis::cirFromElements(elements, heading);
    const auto cards = symbolic::convertPspiceNetlist(cir);
    // Cards come only from elements; a netlist of leakage resistors alone (1 GOhm and more,
    // dropped by the conversion) may produce none.
    FUZZ_CHECK(!cards.cardsProduced || !elements.empty());
    return 0;
}
