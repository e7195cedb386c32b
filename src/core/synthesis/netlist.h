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
// Numbers are in the number text form (" 3", " 1000000", " 4.7E-09", unrounded doubles);
// a ground node written from a literal is the bare text "0". Node 0 is ground, node 1 the
// filter input; each stage starts at the previous stage's output node and numbers its
// internal nodes upwards, so the highest node in the file is the filter output.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/codes.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::synthesis {

inline constexpr const char* defaultNetName = "DEFAULT.NET";
inline constexpr double opAmpOpenLoopGain = 1000000;

// The highest node number a netlist may use: far above any circuit the synthesis windows
// make, and low enough that the conversion's extra inductor nodes stay within an int.
inline constexpr int maxNetNode = 1000000;

// A node field of a record: a node number in the number text form, or the literal ground
// "0" (written without the leading blank).
struct NetNode {
    NetNode(int node) : number(node) {}  // NOLINT: nodes are plain numbers in the formulas
    static NetNode literalGround() {
        NetNode node(0);
        node.literal = true;
        return node;
    }
    int number = 0;
    bool literal = false;
};

inline const NetNode groundNode = NetNode::literalGround();

// One element record as written: its letter and the texts of its data fields.
struct NetRecord {
    char letter = 'R';
    std::vector<std::string> fields;
};

NetRecord resistorRecord(NetNode from, NetNode to, double ohms);
NetRecord capacitorRecord(NetNode from, NetNode to, double farads);
NetRecord inductorRecord(NetNode from, NetNode to, double henries);

struct OpAmpNodes {
    NetNode nonInverting;
    NetNode inverting;
    NetNode output;
    NetNode reference = groundNode;
    double gain = opAmpOpenLoopGain;
    double last = 1;
};
NetRecord opAmpRecord(const OpAmpNodes& nodes);

// The two lines of a record: the letter, then the fields joined by ",".
std::vector<std::string> recordLines(const NetRecord& record);

// Band and family texts of the comment lines: " LOWPASS ", " BANDPASS ", " BANDSTOP ",
// " HIGHPASS "; family code 0..3: " BUTTERWORTH ", " TCHEBYSCHEFF TYPE I ",
// " TCHEBYSCHEFF TYPE II ", " ELLIPTIC ".
std::string netlistBandText(Band band);
std::string netlistFamilyText(int familyCode);

// The netlist file of one design: created with its comment line, records appended as stages
// are committed. Every append rewrites the file atomically, so the file always holds the
// comment and the complete records committed so far.
class DefaultNetFile {
  public:
    // Creates (or replaces) DEFAULT.NET in the folder with `comment` as line 1.
    DefaultNetFile(const workfiles::WorkFolder& folder, std::string comment);

    void append(const std::vector<NetRecord>& records);
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    workfiles::WorkFolder folder_;
    std::vector<std::string> lines_;
};

// ---- Reading and converting ----

// A record as read: the letter and the numeric fields.
struct ParsedRecord {
    char letter = 'R';
    std::vector<double> fields;
};

// Reads the records after the comment line. Letter lines are trimmed; data lines are split
// on commas, each field read as a number with or without a leading blank. Blank lines are
// skipped; a letter other than R, C, L, O, a record with too few fields or a node that is not
// a whole number from 0 to maxNetNode is an error (message naming the line).
struct ParsedNetlist {
    std::vector<ParsedRecord> records;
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
CirHeading cirHeadingFor(const workfiles::DesignFile& design);

// Converts DEFAULT.NET (records as parseDefaultNet returns them) into the circuit file text
// (lines ending in "\n"):
//   "* ACTIVE LOWPASS  BUTTERWORTH ORDER= 5", ".WIDTH OUT=80", ".AC LIN  1000 ...",
//   "VIN 1 0 AC 1", one element line per record, ".PRINT AC VM( n )", ".PROBE VM( n )",
//   ".END", n the highest node.
// Element names carry one running counter per letter ("R1", "C1", "L1", "EAMP1"). An op-amp
// becomes a voltage-controlled voltage source from its output node to its reference node
// controlled by (non-inverting, inverting); a capacitor gets a 1E+10 ohm resistor across it
// (a DC path for every node); an inductor gets a 1E-05 ohm series resistor through a new node
// numbered above the highest node. Values are written in single precision.
std::string cirFromDefaultNet(const std::vector<ParsedRecord>& records, const CirHeading& heading);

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

// The save step of the results window for active and passive designs: reads TFILE and
// DEFAULT.NET from the folder and writes "<designName>.CIR" in its "files" folder (a relative
// name), or at designName + ".CIR" when designName is absolute. Throws std::runtime_error
// naming the file when it cannot be written.
CirOutcome saveCirFile(const workfiles::WorkFolder& folder, const std::string& designName);

}  // namespace quarnel::core::synthesis
