// The simulator's view of a circuit: the cards of a SPICE-type circuit file (".CIR") as typed
// values. The circuit files this program writes (synthesis/netlist.h) are read here card by
// card, so what is simulated is exactly what the user saves and builds: the same nodes, the
// same single-precision values, the same DC-path resistors.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quarnel::core::simulation {

// One element card. Resistors, capacitors and inductors ("R", "C", "L": nodes[0..1], value in
// ohms, farads, henries), voltage-controlled voltage sources ("E": nodes out, ref, in+, in-,
// value the gain) and any other card the reader passes through unchanged (`text`: independent
// sources, further device letters ngspice knows).
struct SpiceCard {
    char letter = 'R';  // upper case
    std::string name;   // as written ("R1", "EAMP2")
    std::vector<std::string> nodes;
    double value = 0;
    std::string text;  // cards other than R, C, L, E: the line as written
    // R, C, L, E cards read from a file: the line as written and the value it gave. A card
    // whose value is still that one goes to the simulator as written, so an unchanged circuit
    // is simulated exactly as a batch run of its file would.
    std::string source;
    double sourceValue = 0;
    bool operator==(const SpiceCard&) const = default;
};

// An AC sweep: `points` linear points from `startHz` to `stopHz`, or `points` per decade.
struct AcSweep {
    enum class Spacing { Linear, Decade };
    Spacing spacing = Spacing::Linear;
    int points = 0;
    double startHz = 0;
    double stopHz = 0;
    bool operator==(const AcSweep&) const = default;
};

struct SpiceDeck {
    std::string title;               // the first line
    std::vector<SpiceCard> cards;    // in file order
    std::optional<AcSweep> sweep;    // the ".AC" card, when present
    std::string outputNode;          // the node of the first ".PRINT AC VM(n)", when present
};

struct ParsedDeck {
    SpiceDeck deck;
    std::optional<std::string> error;  // "Line N: ..." naming the first card that cannot be read
};

// Reads a circuit file: the first line is the title; "*" lines are comments; "+" lines
// continue the card before; dot cards other than .AC, .PRINT/.PROBE and .END are ignored (the
// session does its own output). A value may carry a SPICE scale suffix (T, G, MEG, K, M =
// milli, MIL, U, N, P, F) and trailing unit letters. R, C, L cards need two nodes and a
// positive finite value; E cards four nodes and a finite gain.
ParsedDeck parseSpiceDeck(const std::vector<std::string>& lines);

// A number in SPICE notation ("4.7n", "1MEG", "1E+10"); nullopt when the text does not begin
// with a number.
std::optional<double> spiceNumber(const std::string& text);

// The card lines ngspice is given: title, every card (values with 17 significant digits so
// that the double read back is the one held), ".end". No analysis or output cards: the
// session asks for those.
std::vector<std::string> deckLines(const SpiceDeck& deck);

// The card line of one card.
std::string cardLine(const SpiceCard& card);

}  // namespace quarnel::core::simulation
