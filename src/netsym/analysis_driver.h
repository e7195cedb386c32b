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

inline constexpr int kStatusFatal = 1;        // a fatal error in the cards (told on `out`)
inline constexpr int kStatusInputOutput = 2;  // the cards could not be read or the report
                                              // not written in full (told on `err`)

// Runs a whole analysis from `in` to `out`. Returns the exit status: 0, kStatusFatal after a
// fatal error, whose message follows "Fatal error: " on its own line, or kStatusInputOutput
// when reading `in` or writing `out` failed; the enumeration stops as soon as a term cannot
// be written.
int runNetsym(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace quarnel::netsym
