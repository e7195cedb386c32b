// The approximation step: from the analog specification file to the design file.
//
// A short chain of stages, each a plain function:
//   family prototype (classical_prototypes.h, elliptic_prototype.h)
//   → ordering (pole_ordering.h) → prototype file "tfile2"
//   → band transformation (band_transforms.h) → ordering → gain rule → design file "TFILE"
// plus the family report and, for Butterworth and Tchebyscheff, the passive hand-off "tfile1".
//
// Frequencies in the design files are normalised so that `denorm` = 2π·f1 maps to 1 rad/s.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/design/iir_bilinear.h"
#include "core/design/pole_zero_set.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/spec_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::design {

struct ApproximationOutcome {
    std::optional<std::string> failure;                // message to show; nothing further runs
    design::Design design;                             // what was written to "TFILE"
    design::Design prototype;                          // what was written to "tfile2"
    std::optional<workfiles::PassiveHandoff> passive;  // "tfile1" (Butterworth, Tchebyscheff)
    std::vector<std::pair<std::string, std::string>> reports;  // file name -> text written
    std::vector<IirCoefficients> iirCoefficients;  // Digital: the sections of "iircoefs"
};

// Computes the approximation of an analog specification without touching any file.
// Failures (order outside 1..40, elliptic 3..20; an elliptic requirement too severe for the
// selectivity search or the pole extraction) come back in `failure` with nothing else set.
// The order a typed order designs: rounded half away from zero (2.5 designs a third-order
// filter). Out-of-range values are clamped to 0..1000000 so that the range checks see them.
int typedOrder(double order);

ApproximationOutcome approximate(const workfiles::AnalogSpecFile& spec);

// Computes the approximation of the specification and writes "TFILE" (design layout),
// "tfile2", "tfile1" and the report files to the folder. On failure nothing is written.
// Throws std::runtime_error (naming the file) when a file cannot be written.
ApproximationOutcome runApproximation(const workfiles::WorkFolder& folder,
                                      const workfiles::AnalogSpecFile& spec);

// The same, starting from the analog specification file "TFILE" in the folder.
ApproximationOutcome runApproximation(const workfiles::WorkFolder& folder);

// ---- Stages of the chain, exposed for the synthesis windows and for tests ----

// The normalised lowpass prototype of one family with what the later stages need.
struct FamilyPrototype {
    PoleZeroSet pz;           // as generated (unordered)
    double rippleDb = 0;      // Ap for the even-order gain rule; 0 for Butterworth
    double stopbandEdge = 0;  // elliptic selectivity or inverse-Tchebyscheff L, else 0
    std::string reportName;   // "butter", "tcheby", "tchebyII" or "rational"
    std::vector<std::string> reportLines;
};

struct PrototypeOutcome {
    std::optional<std::string> failure;
    FamilyPrototype prototype;
};

struct PrototypeRequest {
    Family family = Family::Butterworth;
    int n = 0;             // typed order
    double apDb = 0;       // |passband attenuation|
    double asDb = 0;       // |stopband attenuation|
    bool passive = false;  // adds the input-impedance note to "rational"
};

PrototypeOutcome familyPrototype(const PrototypeRequest& request);

// Loss at zero frequency of an even-order Tchebyscheff or elliptic prototype, as the factor
// 10^(Ap/20) its gain constant is divided by; 1 for every other case.
double evenOrderPassbandLoss(Family family, int n, double apDb);

// Band edges in the normalised frequency of the design: `ratio` = f2/f1 (bandpass and
// bandstop, else 0) and `denorm` = 2π·f1 rad/s. Digital and switched-capacitor designs will
// take prewarped edges here instead (their Z^(-1) mapping then post-processes the Design).
struct BandEdges {
    double ratio = 0;
    double denorm = 0;
};
BandEdges analogBandEdges(const workfiles::AnalogSpecFile& spec);

// Transforms an ordered prototype to the requested band (lowpass: unchanged).
PoleZeroSet transformToBand(const PoleZeroSet& prototype, Band band, double ratio,
                            double bandstopScale);

}  // namespace quarnel::core::design
