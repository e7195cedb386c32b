// A circuit file as the Symbolic Analysis window opens it: converted into netsym cards,
// which netsym's card reader then reads into a network ready for analysis.
#include <sstream>

#include "core/symbolic/pspice_conversion.h"
#include "fuzz_input.h"
#include "netsym/analysis_driver.h"
#include "netsym/fatal_error.h"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto conversion = core::symbolic::convertPspiceNetlist(fuzzText(data, size));
    FUZZ_CHECK(conversion.cardsProduced == !conversion.cardText.empty());
    FUZZ_CHECK(conversion.zeroOhmEntries.size() <= core::symbolic::kZeroOhmListSize);
    if (!conversion.cardsProduced) return 0;
    std::istringstream in(conversion.cardText);
    std::ostringstream prompts;
    try {
        netsym::Network network = netsym::readCards(in, prompts);
        netsym::finishNetwork(network);
    } catch (const netsym::FatalError&) {
        // A fault in the cards: netsym reports it and ends.
    }
    return 0;
}
