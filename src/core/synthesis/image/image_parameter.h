// `Imagep1`: a classical image-parameter LC filter (Zobel): 1..20 constant-k T sections and
// 0..5 m-derived T sections with chosen notch (infinite-attenuation) frequencies, closed at
// both ends by m-derived half sections of m = 0.6 (image impedance flat to about 0.9 of the
// cutoff), between equal source and load resistances R.
//
// The chain is laid out in the lowpass prototype (series half arms of adjacent sections
// merged), each arm converted to the band by the reactance transformations (lowpass at
// w = 2π·fc; highpass s → w²/s; bandpass and bandstop from the prototype at w = 1 with
// B = |w2 − w1| and P0 = w1·w2), and with "Series" replaced by its dual at the impedance level
// R (series and shunt arms exchanged, L ↔ C/R², series ↔ parallel). Element values in henries
// and farads, held and written in single precision.
//
// Zobel, "Theory and design of uniform and composite electric wave-filters", BSTJ 2 (1923);
// Reference Data for Radio Engineers, ch. "Image-parameter filters".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/common/codes.h"
#include "core/synthesis/circuit.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::synthesis::image {

// The arm next to the terminations: a shunt arm (the default) or a series arm.
enum class FirstBranch { Shunt = 0, Series = 1 };

inline constexpr int maxConstantK = 20;
inline constexpr int maxMDerived = 5;
inline constexpr double terminatingM = 0.6;

// What the window's boxes hold, read by their leading number (an empty box is 0).
struct ImageSpec {
    Band band = Band::Lowpass;  // Lowpass, Bandpass, Bandstop or Highpass
    FirstBranch firstBranch = FirstBranch::Shunt;
    double kt = 0;  // constant-k sections, 1..20
    double mt = 0;  // m-derived sections, 0..5
    double f1 = 0;  // Hz: the cutoff fc (lowpass, highpass) or the lower cutoff fl
    double f2 = 0;  // Hz: the upper cutoff fh (bandpass, bandstop)
    double ro = 0;  // terminating resistance, ohms
    std::array<double, maxMDerived> notches{};  // Hz; only the first mt are read
};

// The box a message belongs to (the focus goes there).
enum class ImageField { KSections, MSections, Frequency1, Frequency2, Resistance, Notch };

struct ImageMessage {
    std::string text;
    ImageField field = ImageField::KSections;
    int notch = 0;  // 1..5 for ImageField::Notch
    bool operator==(const ImageMessage&) const = default;
};

// A notch as the design uses it: the typed frequency, its equivalent in the lowpass prototype
// (Hz, referred to fc, or to fl for bandpass and bandstop) and the modulus m of its section.
struct ImageNotch {
    double typed = 0;
    double lowpassEquivalent = 0;  // infinite at the bandstop centre √(fl·fh)
    double m = 0;                  // in (0, 1]; 1 only at the bandstop centre
};

// The checks of a design run, in their order: the counts, the cutoffs, the resistance (each
// ending the run), then every notch (all examined; the focus goes to the last failing one).
// A count that is not a whole number is refused like one out of range; a notch at or below
// 0 Hz is a data-entry error. A bandstop notch exactly at the centre √(fl·fh) has an infinite
// lowpass equivalent and m = 1 (the limit of the mapping): its section is a constant-k section,
// whose arms resonate at the centre.
struct ImageCheck {
    std::vector<ImageMessage> messages;  // empty: the design can be built
    std::vector<ImageNotch> notches;     // the first mt notches, when all passed
    bool ok() const { return messages.empty(); }
    // Where the focus goes after the messages: the field of the last message.
    std::optional<ImageMessage> focus() const {
        if (messages.empty()) return std::nullopt;
        return messages.back();
    }
};
ImageCheck checkImageSpec(const ImageSpec& spec);

// The branch kinds of the line, with their netlist records (n: node counter before the arm).
enum class ImageBranch {
    SeriesL,               // "L" n, n+1
    ShuntC,                // "C" n, 0
    SeriesC,               // "C" n, n+1
    ShuntL,                // "L" n, 0
    ShuntSeriesLC,         // "C" n, n+1; "L" n+1, 0; "R" n, n+2 (R/1000)
    SeriesTank,            // "L" n, n+1; "C" n, n+1
    SeriesResonator,       // "C" n, n+1; "L" n+1, n+2
    ShuntTank,             // "L" n, 0; "C" n, 0
    FourElementShunt,      // Cs n,n+1; Ls n+1,n+2; Lp n+2,0; Cp n+2,0; "R" n, n+3 (R/1000)
    FourElementSeries,     // Ls n,n+1; Cs n+1,n+2; Cp n,n+2; Lp n,n+2
};

// One arm of the filter along the line, in henries and farads: l and c for the two-element
// kinds; ls, cs (the series pair) and lp, cp (the parallel pair) for the four-element kinds.
struct ImageArm {
    ImageBranch kind = ImageBranch::SeriesL;
    double l = 0, c = 0;
    double ls = 0, cs = 0, lp = 0, cp = 0;
};

struct ImageDesign {
    ImageCheck check;
    std::vector<ImageArm> arms;   // input to output
    Circuit circuit;              // comment, source R (1, 2), the arms' records, load R (n, 0)
    std::vector<std::string> report;  // the schematic; line 1 is empty
    std::vector<std::string> notes;   // remarks on the design (a notch at the bandstop centre)
    int order = 0;                // reactive elements of the circuit
};

// The whole design run; on a failed check only `check` is set.
ImageDesign designImageFilter(const ImageSpec& spec, const workfiles::UnitSettings& units);

// The design run of "&Calculate": designs and, when the checks pass, writes DEFAULT.NET.
// Throws std::runtime_error naming the file when it cannot be written.
ImageDesign runImageFilter(const workfiles::WorkFolder& folder, const ImageSpec& spec,
                           const workfiles::UnitSettings& units);

// The simulator circuit file of a design (lines joined by CR LF): title
// "*  PASSIVE  <band>   ORDER= <order>", ".WIDTH OUT=80", a 100-point linear sweep from 2F/100
// to int(2F) (F = fc, or fh for bandpass and bandstop), "VIN 1 0 AC 1", the elements (a
// 1E+10 ohm resistor across every capacitor, a 0.001 ohm one in series with every inductor
// through a new node above the highest), ".PRINT AC VM(H)", ".PROBE VM(H)", ".END"; H is the
// highest node, the load.
std::string imageCircuitFileText(const ImageSpec& spec, const ImageDesign& design);

// "&Save": writes the circuit file at `path` (".CIR" appended when it has no extension).
// Returns the path written; throws std::runtime_error naming the file when it cannot be written.
std::filesystem::path saveImageCircuitFile(const std::filesystem::path& path,
                                           const ImageSpec& spec, const ImageDesign& design);

}  // namespace quarnel::core::synthesis::image
