// The switched-capacitor netlist "DEFAULT.SW" (saved as NAME.SW), in the input language of a
// switched-capacitor simulator; lines end with CR LF.
//
//   TITLE: SWITCHED CAPACITOR  LOWPASS  BUTTERWORTH  ORDER =  4
//   OPTIONS; / CHKCLK; / REPORT; / END;, a line of three blanks
//   TIMING; / PERIOD 1/fs ; / CLOCK CLK 1 (0 1/2); / END;, a line of two blanks
//   CIRCUIT;
//   the element lines of the stages, in order:
//     "     S3 ( 3 0 ) CLK;"          switch closed on CLK (#CLK: the other half period)
//     "     C1 ( 5 6 ) 1;"            capacitor in pF (may be negative)
//     "     E1 ( 6 0 0 5 ) 100000;"   amplifier: V(6) = −100000·V(5)
//   the load capacitor "     Cn ( out 0 ) 1.0000;", "     V1 (1 0);", "     END;", " ",
//   ANALYZE SSS; / INFREQ 0.0 2fe LIN 101; / SET V1 AC 1.0 0.0; /
//   PRINT VM( out ) VDB( out ) VP( out ); / END; / END;
// Switches, capacitors and amplifiers are numbered from 1 in three running counters over the
// whole file. Node 0 is ground, node 1 the source.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/synthesis/circuit.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::synthesis::sc {

inline constexpr const char* defaultSwName = "DEFAULT.SW";

// What the heading and the analysis block of a netlist name.
struct ScNetlistFrame {
    Band band = Band::Lowpass;
    int familyCode = 0;
    int order = 0;
    double fs = 0;  // Hz: the clock period is 1/fs
    double fe = 0;  // Hz: the analysis runs from 0 to 2·fe
};
ScNetlistFrame scNetlistFrameFor(const design::Design& design);

// Lines 1 to 12: the title down to "CIRCUIT;".
std::vector<std::string> scHeaderLines(const ScNetlistFrame& frame);

// The element lines, numbered on from the counters (which are advanced). Throws
// std::logic_error for an element without a switched-capacitor form (resistor, inductor).
struct ScCounters {
    int switches = 0;
    int capacitors = 0;
    int amplifiers = 0;
};
std::vector<std::string> scElementLines(const std::vector<Element>& elements,
                                        ScCounters& counters);

// The load capacitor numbered capacitors + 1 from `outputNode` to ground, the source and the
// analysis block printing `outputNode`.
std::vector<std::string> scClosingLines(const ScNetlistFrame& frame, const ScCounters& counters,
                                        int outputNode);

// The lines joined with CR LF (each line ends with it).
std::string crlfText(const std::vector<std::string>& lines);

// The whole netlist of a finished circuit; its output is the highest node.
std::string switchedCapacitorNetText(const ScNetlistFrame& frame, const Circuit& circuit);

// DEFAULT.SW of one design: created with lines 1 to 12, stages appended as they are
// committed, closed with the load and analysis lines. Every change rewrites the file
// atomically. Throws std::runtime_error naming the file when it cannot be written.
class DefaultSwFile {
  public:
    DefaultSwFile(const workfiles::WorkFolder& folder, const ScNetlistFrame& frame);

    void append(const std::vector<Element>& elements);
    void close(int outputNode);
    const Circuit& circuit() const { return circuit_; }
    const ScCounters& counters() const { return counters_; }

  private:
    void write() const;
    workfiles::WorkFolder folder_;
    ScNetlistFrame frame_;
    Circuit circuit_;
    ScCounters counters_;
    std::vector<std::string> lines_;
};

}  // namespace quarnel::core::synthesis::sc
