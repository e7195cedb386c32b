// netsym's standard input: the card reader and the preparation of the network for
// analysis (node renumbering, nullor merging, dead-element removal). A fault in the cards
// may only end in FatalError.
#include <sstream>

#include "fuzz_input.h"
#include "netsym/analysis_driver.h"
#include "netsym/fatal_error.h"

using namespace quarnel::netsym;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in{std::string(fuzzText(data, size))};
    std::ostringstream prompts;
    try {
        Network network = readCards(in, prompts);
        FUZZ_CHECK(network.elements.size() == network.voltage.branches.size());
        finishNetwork(network);
        FUZZ_CHECK(network.nullators.empty() && network.norators.empty());
    } catch (const FatalError&) {
    }
    return 0;
}
