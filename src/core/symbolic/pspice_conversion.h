// Conversion of a SPICE circuit file (".CIR", as the workbench writes it) into the card text
// that netsym reads (its standard input, the file "symin").
//
// Each line is normalised (runs of 5, 4, 3 and 2 blanks replaced by one blank, in that
// order, then upper-cased) and split at single blanks into fields 1, 2, 3, ... (a missing
// field reads as empty). Then, in this order:
//  1. A resistor (field 1 starts with "R") whose value (field 4, numeric value of its text)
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
//  3. Lines containing "*", "10000000000", "1000000000" (the bleed resistors across
//     capacitors), "WIDTH", "VIN", "PRINT" or "END" are dropped; a line containing "LIN" is
//     dropped after its fields 4 and 5 are kept as fstart and fend (Hz); a line containing
//     "PROBE" is dropped after the text from "VM(" on, without "VM(" and ")", is kept as the
//     output node.
//  4. Every other line becomes a card.
// When at least one card was made, the cards "I          1" (the input is always node 1),
// "O          " + output node, "F  " + fstart + "   " + fend + "  0   1.258925412" (ten
// points per decade, 1.258925412 = 10^(1/10)) and "END" follow.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarnel::core::symbolic {

inline constexpr std::size_t kZeroOhmListSize = 41;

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
};

// Converts the whole text of a circuit file (lines ended by LF or CR LF).
PspiceConversion convertPspiceNetlist(std::string_view cirText);

}  // namespace quarnel::core::symbolic
