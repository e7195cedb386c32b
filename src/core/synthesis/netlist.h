// The netlist "DEFAULT.NET" written by every synthesis window (active and passive), and its
// conversion into a circuit file for SPICE-type simulators (".CIR").
//
// DEFAULT.NET layout: line 1 is a comment (";" and a text naming the design; readers skip
// it). Then one record per element, two lines each: the element letter alone, then a data
// line of comma-separated fields:
//   "R" resistor (ohms), "C" capacitor (farads), "L" inductor (henries):
//       first node, second node, value
//   "O" op-amp modelled as a voltage amplifier:
//       non-inverting input, inverting input, output, reference (0), open-loop gain, 1
//       (the last field 1E-05 on a unity-gain inverter; an output of 0 with a circuit node as
//       reference drives that node with the inverse sign, see OpAmpNodes)
// Numbers are in the number text form (" 3", " 1000000", " 4.7E-09"; values in the precision
// of their element's ValueForm); a node the circuit names by a literal is the bare digits
// ("0"). Node 0 is ground, node 1 the filter input; each stage starts at the previous
// stage's output node and numbers its internal nodes upwards, so the highest node in the file
// is the filter output.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/codes.h"
#include "core/synthesis/circuit.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::synthesis {

inline constexpr const char* defaultNetName = "DEFAULT.NET";

// The highest node number a netlist may use: far above any circuit the synthesis windows
// make, and low enough that the conversion's extra inductor nodes stay within an int.
inline constexpr int maxNetNode = 1000000;

// The two lines of an element: its letter ("R", "C", "L", "O"), then its fields joined by
// ",": the nodes (nodeText), then the value; an op-amp's gain is followed by its final field.
// Switches and switched-capacitor capacitors have no DEFAULT.NET form (std::logic_error).
std::vector<std::string> elementLines(const Element& element);

// The whole file: the comment line, then the lines of every element in order.
std::vector<std::string> defaultNetLines(const Circuit& circuit);

// Band and family texts of the comment lines: " LOWPASS ", " BANDPASS ", " BANDSTOP ",
// " HIGHPASS "; family code 0..3: " BUTTERWORTH ", " TCHEBYSCHEFF TYPE I ",
// " TCHEBYSCHEFF TYPE II ", " ELLIPTIC ".
std::string netlistBandText(Band band);
std::string netlistFamilyText(int familyCode);

// The netlist file of one design: created with its comment line, elements appended as stages
// are committed. Every append rewrites the file atomically, so the file always holds the
// comment and the complete elements committed so far.
class DefaultNetFile {
  public:
    // Creates (or replaces) DEFAULT.NET in the folder with `comment` as line 1.
    DefaultNetFile(const workfiles::WorkFolder& folder, std::string comment);

    void append(const std::vector<Element>& elements);
    const Circuit& circuit() const { return circuit_; }

  private:
    workfiles::WorkFolder folder_;
    Circuit circuit_;
};

// ---- Reading and converting ----

// Reads a netlist: line 1 is the comment, then the elements. Letter lines are trimmed; data
// lines are split on commas, each field read as a number with or without a leading blank (a
// node field without one reads as a literal node). Blank lines are skipped; a letter other
// than R, C, L, O, an element with too few fields (three; five for an op-amp, whose final
// field, read when present, may be left out) or a node that is not a whole number from 0 to
// maxNetNode is an error (message naming the line). Values read back in double precision.
struct ParsedNetlist {
    Circuit circuit;
    std::optional<std::string> error;
};
ParsedNetlist parseDefaultNet(const std::vector<std::string>& lines);

// What the heading of a circuit file names: kind (" ACTIVE" or " PASSIVE "), band, family
// (" BUTTERWORTH ", " TCHEBYSCHEFF I ", " TCHEBYSCHEFF II ", " ELLIPTIC ") and order, and
// the upper frequency F of the AC sweep (Hz): the sweep runs over 1000 linear points from
// int(F/50) to int(2F).
struct CirHeading {
    Kind kind = Kind::Active;
    Band band = Band::Lowpass;
    int familyCode = 0;
    int order = 0;
    double upperFrequency = 0;
};

// The heading of a design: its codes and order, and F = fl for lowpass and highpass, fh for
// bandpass and bandstop (the frequency the response plots run to half of).
CirHeading cirHeadingFor(const design::Design& design);

// The circuit file text of the elements of DEFAULT.NET (lines ending in "\n"):
//   "* ACTIVE LOWPASS  BUTTERWORTH ORDER= 5", ".WIDTH OUT=80", ".AC LIN  1000 ...",
//   "VIN 1 0 AC 1", one element line per element, ".PRINT AC VM( n )", ".PROBE VM( n )",
//   ".END", n the highest node (of the two-terminal elements and the op-amp outputs and
//   references).
// Element names carry one running counter per letter ("R1", "C1", "L1", "EAMP1"). An op-amp
// becomes a voltage-controlled voltage source from its output node to its reference node
// controlled by (non-inverting, inverting); a capacitor gets a 1E+10 ohm resistor across it
// (a DC path for every node); an inductor gets a 1E-05 ohm series resistor through a new node
// numbered above the highest node. Nodes are written in the number text form, values in
// single precision. Elements of a switched-capacitor circuit are not written. The nodes must
// be whole numbers from 0 to maxNetNode (as parseDefaultNet and the synthesis steps give).
std::string cirFromElements(const std::vector<Element>& elements, const CirHeading& heading);

// The fixed texts of a circuit file, for windows whose files differ from the design path's
// (the image-parameter filter names no family, sweeps 100 points and uses other helper
// resistors). The node of .PRINT and .PROBE is written in the number text form between
// "VM(" and `probeClose`.
struct CirLayout {
    std::string title;            // line 1, complete
    std::string sweep;            // the ".AC" line, complete
    std::string capacitorShunt;   // value text of the resistor across every capacitor
    std::string inductorSeries;   // follows the second node of the resistor in series with every
                                  // inductor: its value text, with the separating blank if any
    std::string probeClose = ")";
    std::string lineEnd = "\n";
};

// The layout of the design path's circuit files (cirFromElements above).
CirLayout cirLayoutFor(const CirHeading& heading);

// The circuit file of the elements in a given layout: as cirFromElements, every fixed text
// taken from the layout.
std::string cirTextInLayout(const std::vector<Element>& elements, const CirLayout& layout);

// The circuit file of a design: the heading from its design file, the elements of its
// circuit.
std::string cirText(const design::Design& design, const Circuit& circuit);

struct CirText {
    std::optional<std::string> failure;  // TFILE or DEFAULT.NET unreadable or damaged
    std::string text;
};

// The circuit file text of the folder's design: TFILE for the heading, DEFAULT.NET for the
// elements.
CirText circuitFileText(const workfiles::WorkFolder& folder);

// Where the circuit file of `designName` goes: designName + ".CIR", in the folder's "files"
// when the name is relative.
std::filesystem::path cirPathFor(const workfiles::WorkFolder& folder,
                                 const std::string& designName);

struct CirOutcome {
    std::optional<std::string> failure;  // why nothing was written
    std::filesystem::path path;          // the file written
};

// Writes cirText(design, circuit) as "<designName>.CIR" in the folder's "files" folder (a
// relative name), or at designName + ".CIR" when designName is absolute; returns the path.
// Throws std::runtime_error naming the file when it cannot be written.
std::filesystem::path saveCirFile(const workfiles::WorkFolder& folder, const design::Design& design,
                                  const Circuit& circuit, const std::string& designName);

// The save step of the results window for active and passive designs: reads TFILE and
// DEFAULT.NET from the folder and saves their circuit file as above.
CirOutcome saveCirFile(const workfiles::WorkFolder& folder, const std::string& designName);

}  // namespace quarnel::core::synthesis
