// `butterandtcheb`: a Butterworth or Tchebyscheff design as a doubly terminated LC ladder.
//
// The normalised prototype (ladder_prototype.h) is placed as alternating series and shunt
// branches from the source, each element converted to the band by the classical reactance
// transformations (Zverev, ch. 4; Williams & Taylor, sec. 5.1) at the reference angular
// frequency w = 2π·f1 and the reference resistance. The ladder is written as the netlist
// DEFAULT.NET (source resistor from node 1 to node 2, branches from node 2 on, the load
// resistor from the last node to ground) and drawn as a text schematic.
//
// Bandpass series resonators can carry a capacitive impedance transform of factor K (a Norton
// transform): the series capacitor C followed by an ideal K:1 transformer equals a shunt
// C(1 - K), a series CK and a shunt CK(K - 1). Every element behind the transform then sits at
// an impedance level divided by K², which `kforward` (the product of the K factors so far)
// carries to the rest of the ladder and to the load resistor; the voltage across the load is
// divided by `kforward`. With K < 1 the negative shunt CK(K - 1) is absorbed by the next shunt
// resonator; with K > 1 the negative shunt C(1 - K) merges into the previous one.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/synthesis/netlist.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/spec_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::synthesis::passive {

// Sections are numbered 1..maxSections; per-section arrays are indexed by that number
// (index 0 unused).
inline constexpr int maxSections = 40;

// The kind of an emitted section, as the Transform Window looks it up.
enum class SectionCode {
    None = 0,            // no section of that number
    BandpassSeries = 1,  // series L and C: the one kind with a transform
    BandstopSeries = 4,  // parallel L and C in the series arm
    LowpassSeries = 5,   // series inductor
    HighpassSeries = 7,  // series capacitor
    Shunt = 8,           // every shunt branch of every band
};

// The transform state a run reads, kept by the `Passive` window between runs.
struct TransformState {
    int sect = 0;  // section chosen when the Transform Window was opened (1..40; 0 none)
    int alt = 0;   // new transform flag of section `sect`, applied at the start of a run
    std::array<int, maxSections + 1> transformed{};  // 1: section carries a transform
    std::array<double, maxSections + 1> kvalue{};    // transform factor K per section
    std::string kBox = "1";  // the Transform Window's K box, read for section `sect`
};

inline constexpr const char* negativeNumbersMessage =
    "Negative numbers. Try changing K value in the transform.";

struct LadderResult {
    std::optional<std::string> failure;  // not a Butterworth or Tchebyscheff design
    bool showWindow = false;             // a passive design shows the `Passive` window
    std::string report;                  // the window's text: every line preceded by CR LF
    Circuit circuit;  // comment; source resistor, branches in ladder order, load resistor
    std::vector<std::string> defaultNet;  // DEFAULT.NET lines of the circuit
    std::optional<std::string> message;   // negativeNumbersMessage when the report has " -"
    std::array<SectionCode, maxSections + 1> sectioncode{};  // per section, 1..sections
    int sections = 0;
    double kforward = 1;   // product of the K factors of the transforms emitted
    TransformState state;  // after the run: transformed(sect) = alt, kvalue of `sect` read
};

// The ladder of a design file with band and family codes Butterworth/Tchebyscheff, and the
// hand-off "tfile1" (terminations in ohms, load >= 1E+08 open, ripple in dB). Element
// values are held and written in single precision, in henries and farads; the report prints
// them times `indmul`/`capmul` with the unit texts.
LadderResult butterandtcheb(const design::Design& design, const workfiles::PassiveHandoff& handoff,
                            const workfiles::UnitSettings& units, const TransformState& state);

// What a ladder is computed from: the approximated design and its passive hand-off.
struct LadderInput {
    design::Design design;
    workfiles::PassiveHandoff handoff;
};

// Reads TFILE and "tfile1" from the folder (a design reopened from its files); nullopt with
// `failure` naming the missing file.
std::optional<LadderInput> readLadderInput(const workfiles::WorkFolder& folder,
                                           std::string& failure);

// Computes the ladder and writes DEFAULT.NET. A digital or switched-capacitor design, or
// terminations that give no finite element values, come back in `failure` and nothing is
// written. Throws std::runtime_error naming DEFAULT.NET when it cannot be written.
LadderResult runButterandtcheb(const workfiles::WorkFolder& folder, const LadderInput& input,
                               const workfiles::UnitSettings& units, const TransformState& state);

// The same from the files of the folder (readLadderInput).
LadderResult runButterandtcheb(const workfiles::WorkFolder& folder,
                               const workfiles::UnitSettings& units, const TransformState& state);

// The lines of a report (without the empty line before its first CR LF).
std::vector<std::string> reportLines(const std::string& report);

}  // namespace quarnel::core::synthesis::passive
