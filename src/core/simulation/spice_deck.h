// The simulator's view of a circuit: the cards of a SPICE-type circuit file (".CIR") as typed
// values. The circuit files this program writes (synthesis/netlist.h) are read here card by
// card, so what is simulated is exactly what the user saves and builds: the same nodes, the
// same single-precision values, the same DC-path resistors.
//
// A circuit file may come from anyone, and the simulator acts on more than circuits (it
// includes files, runs scripts and shell commands). So nothing of the file reaches it as
// written: the reader keeps only the cards it understands, checks every word of them, and
// deckLines() composes the simulator's input from those checked values alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::core::simulation {

// One element card. The kinds read, with their words after the name:
//   R, C, L  resistor, capacitor, inductor: two nodes, the value (ohms, farads, henries > 0)
//   V, I     independent source: two nodes, then [DC] value and/or AC [magnitude [phase]]
//   E, G     voltage-controlled voltage / current source: out+, out-, in+, in-, the gain
//   F, H     current-controlled current / voltage source: two nodes, the voltage source
//            whose current controls it, the gain
//   K        coupling of two inductors of the circuit: the two L names, the coefficient
//            (0 < |k| <= 1)
// Names and nodes hold only letters, digits and "_" (isSimulatorName).
struct SpiceCard {
    char letter = 'R';  // upper case
    std::string name;   // as written ("R1", "EAMP2")
    std::vector<std::string> nodes;
    std::vector<std::string> devices;  // F, H: the controlling source; K: the two inductors
    double value = 0;
    std::string sourceText;  // V, I: the words after the nodes, checked ("AC 1", "DC 0 AC 1")
    // The value as written in the file and the value it gave. While the card's value is still
    // that one it goes to the simulator as written, so an unchanged circuit is simulated
    // exactly as a batch run of its file would. Empty for cards made by the program and for
    // values whose unit letters the simulator might read otherwise.
    std::string valueText;
    double fileValue = 0;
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
    std::string title;               // the first line, for display only: never simulated
    std::vector<SpiceCard> cards;    // in file order
    std::optional<AcSweep> sweep;    // the ".AC" card, when present
    std::string outputNode;          // the node of the first ".PRINT AC VM(n)", when present
};

// A card as read: the line it starts on (counted from 1) and its text, continuation lines
// joined with a blank and inline comments removed. Every character of the text belongs to a
// checked word or is a separator.
struct ReadCard {
    std::size_t line = 0;
    std::string text;
};

struct ParsedDeck {
    SpiceDeck deck;
    // The element cards and the .AC, .PRINT, .PROBE and .WIDTH cards in file order, for the
    // rewrites that keep the file's own spelling (standard values, symbolic analysis).
    std::vector<ReadCard> read;
    std::optional<std::string> error;  // "Line N: ..." naming the first card that is refused
};

// Reads a circuit file. The first line is the title and is never interpreted. "*" lines are
// comments; ";" and "$" start a comment that runs to the end of the line; "+" lines continue
// the card before. Words are separated by blanks, tabs or commas, in any case. The dot cards
// read are .AC (LIN or DEC, points, start, stop), .PRINT/.PROBE (the output node of
// VM(node) or V(node)), .WIDTH (ignored) and .END, after which nothing is read; any other dot
// card (.include, .lib, .control, .param, ...) and any other card is refused. A value may
// carry a SPICE scale suffix (T, G, MEG, K, M = milli, MIL, U, N, P, F) and trailing unit
// letters. Element names must be unique (without regard to case). The error names the line
// and what is wrong with it.
ParsedDeck parseSpiceDeck(const std::vector<std::string>& lines);

// True when `name` may be given to the simulator as a device or node name: one or more
// letters, digits or "_".
bool isSimulatorName(std::string_view name);

// Why a deck may not go to the simulator: a card of a kind not read here, or a name, node or
// device outside isSimulatorName, or an output node outside it; nullopt for a deck fit to
// simulate. Every deck parseSpiceDeck returns is; this guards decks changed in code.
std::optional<std::string> simulatorDeckProblem(const SpiceDeck& deck);

// A number in SPICE notation ("4.7n", "1MEG", "1E+10"); nullopt when the text does not begin
// with a number.
std::optional<double> spiceNumber(const std::string& text);

// The card lines the simulator is given: a fixed title comment, every card composed from its
// checked values (values with 17 significant digits so that the double read back is the one
// held, unless still as written in the file), ".end". No analysis or output cards: the
// session asks for those.
std::vector<std::string> deckLines(const SpiceDeck& deck);

// The card line of one card.
std::string cardLine(const SpiceCard& card);

}  // namespace quarnel::core::simulation
