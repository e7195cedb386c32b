// IIR design by the bilinear transform: turns the normalised analog design of a Digital or
// Switched Capacitor specification into a cascade of first- and second-order sections in
// Z^(-1), and maps the design file's poles, zeros and gain to the Z^(-1) variable.
//
// The chain (applyBilinear):
//   prewarpEdges -> formSections -> assignSectionGains -> bilinearSection per section
//   -> iirCoefficients -> "quad" and "iircoefs" texts -> mapToZInverse of the design file.
//
// Source: Oppenheim & Schafer, "Discrete-Time Signal Processing", sec. 7.1.2 (bilinear
// transform, frequency prewarping): s = (2/T)·(1 − z^-1)/(1 + z^-1), an analog edge ω maps to
// the digital edge 2·atan(ω·T/2)/T, so the analog design uses ω = (2/T)·tan(ωd·T/2).
//
// How the approximation drives it (Digital and Switched Capacitor kinds only):
//   1. edges = prewarpEdges(spec); the band transformation takes edges.bandRatio as its ratio
//      (BandEdges{edges.bandRatio, edges.omegaA}), so the prototype is designed against the
//      prewarped edges with ωa normalised to 1;
//   2. after the final ordering and the gain rule, applyBilinear(spec, design) on the design
//      that is about to be written as "TFILE";
//   3. write "quad" (quadFileName) with outcome.quadText and, for Digital only, "iircoefs"
//      (iirCoefsFileName) with outcome.iirCoefsText. Other kinds write an empty "quad".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/common/codes.h"
#include "core/common/pi.h"
#include "core/design/pole_zero_set.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/spec_files.h"

namespace quarnel::core::design {

inline constexpr const char* quadFileName = "quad";
inline constexpr const char* iirCoefsFileName = "iircoefs";

// Band edges of a digital design, prewarped for the bilinear transform.
struct PrewarpedEdges {
    double fs = 0;      // sampling frequency, Hz
    double omegaA = 0;  // 2·fs·tan(ω1·T/2), ω1 = 2π·f1: the reference `denorm`, rad/s
    double omegaB = 0;  // 2·fs·tan(ρ·ω1·T/2), ρ = f2/f1 (bandpass, bandstop), else 0, rad/s
    double bandRatio = 0;  // omegaB/omegaA (bandpass, bandstop), else 0
    double e = 0;          // omegaA·T, the normalised sampling period
};

// Prewarps f1 (and for bandpass and bandstop f2), Hz, for the sampling frequency fs, Hz.
// Valid for 0 < f1 < f2 < fs/2.
PrewarpedEdges prewarpEdges(Band band, double f1, double f2, double fs);
PrewarpedEdges prewarpEdges(const workfiles::AnalogSpecFile& spec);  // fs from line 10

// One analog section in the normalised variable s (ωa = 1):
//   G·(N2·s² + N1·s + N0)/(D2·s² + D1·s + D0), D2 = 1 (second order) or 0 (first order, D1 = 1).
struct AnalogSection {
    int order = 2;
    double n2 = 0, n1 = 0, n0 = 0;
    double d2 = 1, d1 = 0, d0 = 0;
    double gain = 1;  // G
};

// Sections from ordered poles and zeros (ascending Q, real poles first, conjugates adjacent,
// zeros matched to poles from the end). Poles are taken from the start of the list: a real
// pole of a lowpass or highpass design forms a first-order section, otherwise two poles form
// a second-order one. The numerator follows the band: all-pole families (Butterworth,
// Tchebyscheff) put their zeros at the origin or infinity; the others (inverse Tchebyscheff
// and elliptic) take the next zero pair, except that the bandpass section starting at pole
// index NZ (1-based; the zero at the origin of an odd prototype) gets N1 = 1.
// Section gains are 1; see assignSectionGains.
std::vector<AnalogSection> formSections(const std::vector<Complex>& poles,
                                        const std::vector<Complex>& zeros, Band band,
                                        Family family);

// |N(jx)/D(jx)| of one section without its gain.
double sectionMagnitude(const AnalogSection& section, double x);

// Sets the gains so that each partial cascade (sections 1..i) peaks at exactly 1 on the
// grid x = 0.00001 + r·(g − 1)/50, g = 1..99, and x = 100, r the band ratio (1 when 0).
// A section whose cascade has no finite peak on the grid keeps gain 1.
void assignSectionGains(std::vector<AnalogSection>& sections, double bandRatio);

// A section in Z^(-1) after the bilinear transform, scaled so that the largest coefficient
// magnitude is 1. Second order: (A·Z^-2 + B·Z^-1 + C)/(D·Z^-2 + E·Z^-1 + F), coefficients
// {A, B, C, D, E, F}; first order: (A·Z^-1 + B)/(C·Z^-1 + D), coefficients {A, B, C, D, 0, 0}.
struct BilinearSection {
    int order = 2;
    std::array<double, 6> coefficients{};
};

// The bilinear transform of one section, section gain included, at the prewarped reference
// omegaA (rad/s) and the sampling period t (s).
BilinearSection bilinearSection(const AnalogSection& section, double omegaA, double t);

// One line of "iircoefs": the section divided by its denominator constant term,
//   (P2·Z^-2 + P1·Z^-1 + P0)/(D2·Z^-2 + D1·Z^-1 + 1); first order: P2 = D2 = 0.
struct IirCoefficients {
    double p2 = 0, p1 = 0, p0 = 0, d2 = 0, d1 = 0;
};

IirCoefficients iirCoefficients(const BilinearSection& section);

// The 16-bit fixed-point form of a coefficient in [-1, 1]: round(value·32767), halves to
// even, in upper-case hexadecimal followed by "H"; negative values as the low four digits of
// their two's complement (-1 gives "8001H").
std::string word16Text(double value);

// "quad": per second-order section three lines and a blank line, per first-order section
// likewise, fields at print columns 1, 22, 40, 52 and 70.
std::string quadText(const std::vector<BilinearSection>& sections);

// "iircoefs": five lines per section, P2, P1, P0, D2, D1 in the number text form.
std::vector<std::string> formatIirCoefs(const std::vector<IirCoefficients>& sections);
// Reads whole sections (a trailing partial section is dropped); missing values read as 0.
std::vector<IirCoefficients> parseIirCoefs(const std::vector<std::string>& lines);

// Replaces every normalised pole and zero s = σ + jω of the design by the root of its factor
// in Z^(-1) with K = 2/e: ((K² − σ² − ω²) + j·2Kω)/((K + σ)² + ω²); divides the gain per pole
// (multiplies per zero) by √((K + σ)² + ω²) for a complex value and by −(K + σ) for a real one,
// and appends zeros at −1 (the images of the zeros at infinity) until NZ = n.
void mapToZInverse(design::Design& design, double e);

struct DigitalOutcome {
    PrewarpedEdges edges;
    std::vector<AnalogSection> analogSections;  // with their gains
    std::vector<BilinearSection> sections;      // as shown in "quad"
    std::vector<IirCoefficients> coefficients;  // as written to "iircoefs"
    std::string quadText;                       // the text of "quad"
    std::string iirCoefsText;                   // the text of "iircoefs"; empty unless Digital
};

// The whole digital step on the normalised analog design (poles, zeros and gain ordered as
// the approximation leaves them, normalised to the prewarped ωa): fills the design file's
// digital lines (band ratio, `denorm` = ωa, fs, e, ωa, upper edge), writes family code 2 for
// an elliptic design, forms the sections and their coefficients and maps the design to Z^(-1).
DigitalOutcome applyBilinear(const workfiles::AnalogSpecFile& spec,
                             design::Design& normalisedAnalogDesign);

}  // namespace quarnel::core::design
