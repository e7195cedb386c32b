// Conversion of a SPICE circuit file (".CIR", as the workbench writes it) into the card text
// that netsym reads (its standard input, the file "symin").
//
// The file is first read as the simulator reads it (simulation::parseSpiceDeck): a file with
// a card that reader refuses converts to nothing, with its message. The lines converted are
// the cards it read (continuation lines joined, inline comments removed); the title, comment
// lines and everything from .END on are not among them.
//
// Each line is normalised (tabs become blanks, runs of 5, 4, 3 and 2 blanks are replaced by
// one blank, in that order, then upper-cased) and split at single blanks into fields 1, 2,
// 3, ... (a missing field reads as empty). Values are read as SPICE numbers (spiceValue).
// Then, in this order:
//  1. A resistor (field 1 starts with "R") whose value (field 4)
//     is non-zero and below 0.06 ohm is a link: " " + its name joins the zero-ohm list (at
//     most 41 entries). When its field 2 equals field 3 of the previous input line and the
//     previous line's name (field 1) contains no "R", the link is absorbed: the previous
//     line's card is taken back and the line becomes previous field 1, previous field 2,
//     this field 3, previous field 4 (an inductor or capacitor with its series link becomes
//     one element reaching the far node). "Previous line" is the previous input line as
//     normalised, before any rewriting.
//  2. An amplifier (field 1 contains "EAMP": name, output, reference, non-inverting input,
//     inverting input, gain) becomes fields 1, 5, 4, 2, 3 with "EAMP" replaced by "A": an
//     op-amp card "A<n> ni1 ni2 no1 no2" with the nullator across the inputs and the norator
//     from the output to the reference.
//  3. Lines containing "*", "WIDTH", "VIN", "PRINT" or "END" are dropped, and so are
//     leakage resistors: a resistor of kLeakageResistance or more (the 1E+10 ohm across every
//     capacitor, which gives a SPICE simulator its DC path) is an open circuit to the
//     symbolic analysis, and every term would carry it. An ".AC" card containing "LIN" is
//     dropped after its 4th and 5th words (separated by any run of blanks) are kept as fstart
//     and fend (Hz); a ".PROBE" card is dropped after the text between "VM(" and the next ")"
//     or ",", blanks included, is kept as the output node.
//  4. Every other line becomes a card, except dot cards (a .AC DEC sweep, .WIDTH), which are
//     dropped.
// When at least one card was made, the cards "I          1" (the input is always node 1),
// "O          " + output node, "F  " + fstart + "   " + fend + "  0   1.258925412" (ten
// points per decade, 1.258925412 = 10^(1/10)) and "END" follow.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::core::symbolic {

inline constexpr std::size_t kZeroOhmListSize = 41;
inline constexpr double kLeakageResistance = 1e9;  // ohms: resistors from here on are dropped

// The value of a SPICE number field: a number with an optional scale suffix (T, G, MEG, K,
// M = milli, U, N, P, F, MIL; either case; letters after the suffix are ignored, as SPICE
// reads "1KOHM"). "1E+10" is 1e10, "10G" is 1e10, "2.2MEG" is 2.2e6, "1M" is 1e-3.
double spiceValue(std::string_view field);

struct PspiceConversion {
    // The card text in the form the window shows and netsym reads: every line, the first
    // one included, is preceded by "\n"; no line break after "END". Empty when no card was
    // made (cardsProduced false).
    std::string cardText;
    bool cardsProduced = false;
    // " " + name of every link resistor, in file order: output lines naming one of them are
    // hidden for passive circuits (see symbolic_output.h).
    std::vector<std::string> zeroOhmEntries;
    bool hasAmplifier = false;  // an "EAMP" line was converted
    std::string outputNode;     // as written in the PROBE line ("" when there is none)
    std::string fstart;         // fields 4 and 5 of the ".AC LIN" line, as written
    std::string fend;
    // "Line N: ..." when the file holds a card the circuit reader refuses (nothing converted).
    std::optional<std::string> error;
};

// Converts the whole text of a circuit file (lines ended by LF or CR LF).
PspiceConversion convertPspiceNetlist(std::string_view cirText);

}  // namespace quarnel::core::symbolic
