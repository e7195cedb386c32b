// netsym's main program: banner, card reading with prompts, network preparation, the
// numerator and denominator sums with their terms, the coefficient table, the frequency
// response and (on request) the timing line.
#pragma once

#include <istream>
#include <ostream>

#include "netsym/network.h"

namespace quarnel::netsym {

// Reads cards until an END card or the end of the input, writing a prompt before each line:
// "Enter > " after an accepted line (and at the start), "      > " and a bell after a
// rejected one. Fatal card errors throw FatalError.
Network readCards(std::istream& in, std::ostream& out);

// Runs a whole analysis from `in` to `out`. Returns the exit status: 0, or 1 after a fatal
// error, whose message follows "Fatal error: " on its own line.
int runNetsym(std::istream& in, std::ostream& out);

}  // namespace quarnel::netsym
