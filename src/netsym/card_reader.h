// The card language: one line of input describes one element, a special node, the frequency
// sweep, the timing switch or the end of the input. The first character (either case)
// selects the card; the fields after it are read like the C scanf conversions
//   R G C L       "%8s %d %d %lf %d"          name n1 n2 value
//   V H K J       "%8s %d %d %d %d %lf %d"    name ni1 ni2 no1 no2 value
//   A             "%8s %d %d %d %d %d"        name ni1 ni2 no1 no2
//   I O X         "%s %d %d"                  letter node
//   F             "%s %lf %lf %lf %lf %d"     letter fstart fend fadd fmul (Hz)
//   D             anything: print the enumeration time
//   E             anything: end of the cards
// A card is accepted when exactly the fields before the trailing %d were read (the trailing
// %d catches a surplus number). Element nodes outside 0..kHighestUserNode are fatal; node
// cards outside that range are rejected. The sweep needs finite numbers with fstart <= fend,
// fadd >= 0 and fmul >= 1, and when fend > fstart every step must raise f and the table may
// hold at most kMaxSweepPoints frequencies. A rejected card changes nothing, except that K and
// J cards take their internal node before their fields are read.
#pragma once

#include <string>
#include <string_view>

#include "netsym/network.h"

namespace quarnel::netsym {

enum class CardStatus { Accepted, Rejected, End };

// Applies one input line (without its line terminator) to the network. When a well-formed
// card is refused for a reason the user should read (a sweep that cannot run), `refusal`
// (when given) receives it; otherwise it is left empty.
CardStatus readCard(Network& network, std::string_view line, std::string* refusal = nullptr);

}  // namespace quarnel::netsym
