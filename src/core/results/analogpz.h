// The results computation `analogpz` of the results window `Pzvb`: from a finished design
// file to the texts and the 101-point response arrays the window shows and plots.
//
// Window contract (`Pzvb`):
// - `analogpz`: results = runResults(folder) (reads "TFILE" and the reports, computes, and for
//   a Digital design writes "dspfilter.asm"), or analogpz(design, reports) on data in hand.
// - Display menu: 1 pstring, 2 p1string, 3 p4string, 4 p5string ("Show Quadratics" for
//   Digital and Switched Capacitor, "Mag Squared Equation" for Active and Passive), 5 the
//   text of "dspfilter.asm", 6 the text of "main.asm".
// - Plot menu: core::plot::resultsPlot over responsePlotData (results_plot_data.h).
// - Save menu step 1: saveTransferFunctionFile(design name, design).
//
// Units: frequencies in Hz, magnitude in dB, phase in degrees in [−180, 180], group delay in
// microseconds. Texts use "\n" line breaks and the single-precision number text form.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/design/iir_bilinear.h"
#include "core/design/pole_zero_set.h"
#include "core/synthesis/circuit.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/tfl_file.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::results {

using design::Complex;
using design::IirCoefficients;

inline constexpr int iecep = 101;  // response points

// The report texts the results window shows under "Show Quadratics" / "Mag Squared Equation"
// (the contents of the files of the same names; empty when missing).
struct ReportTexts {
    std::string quad;
    std::string butter;
    std::string tcheby;
    std::string tchebyII;
    std::string rational;
};

ReportTexts readReportTexts(const workfiles::WorkFolder& folder);

// The same texts from the reports an approximation has just written (file name -> text), as
// the files give them back (line ends "\n").
ReportTexts reportTextsOf(const std::vector<std::pair<std::string, std::string>>& reports);

struct ResultsComputation {
    std::string pstring;   // transfer-function coefficients
    std::string p1string;  // pole-zero table
    std::string p4string;  // frequency-response table
    std::string p5string;  // "Show Quadratics" or "Mag Squared Equation" text
    // Over the points fk = 2·fe·(k − 1)/100, k = 1..101 (fe = fl for lowpass and highpass,
    // fh for bandpass and bandstop). Empty when the design cannot be evaluated (an analog
    // design with `denorm` 0, a digital one with fs 0).
    std::vector<double> frequency;    // fk, Hz (exact, not the rounded table value)
    std::vector<double> magnitudeDb;  // dB; a zero magnitude is 50 dB below its neighbour
    std::vector<double> magnitude;    // 10^(dB/20), the table's MAG column
    std::vector<double> phase;        // degrees, [−180, 180]
    std::vector<double> groupDelay;   // microseconds
    // The realised circuit's simulated response at the same points (switched-capacitor
    // designs, realised_response.h); empty unless asked for.
    std::vector<double> realisedDb;
    std::vector<double> realisedMagnitude;
};

// Coefficients of gain·Π(x − roots[i]) in ascending powers of x (real parts of the complex
// expansion).
std::vector<double> expandRoots(const std::vector<Complex>& roots, double gain);

// Four significant digits: scaled into [0.1, 1) by powers of ten, rounded to four decimals
// (halves to even), scaled back. 0 stays 0.
double roundToFourDigits(double value);

// The whole computation; steps that cannot be done leave their part empty.
ResultsComputation analogpz(const design::Design& design, const ReportTexts& reports);

// The parts, for the window and for tests.
std::string transferFunctionText(const design::Design& design);  // pstring
std::string poleZeroTable(const design::Design& design);         // p1string
std::string quadraticsText(const design::Design& design, const ReportTexts& reports);

// What the results window is handed: the design as far as it has come, the approximation's
// report texts and bilinear sections, and the circuit a synthesis window made for this design
// (none: the design has no circuit to save).
struct ResultsInput {
    design::Design design;
    ReportTexts reports;
    std::vector<IirCoefficients> sections;
    std::optional<synthesis::Circuit> circuit;
};

struct ResultsRun {
    bool designRead = false;  // false: "TFILE" was missing; nothing else is set
    design::Design design;
    ResultsComputation results;
    std::optional<synthesis::Circuit> circuit;  // as handed in
    std::vector<std::string> dspLines;          // "dspfilter.asm" as written (Digital designs)
    std::vector<std::string> dspMessages;       // from writing "dspfilter.asm" (Digital designs)
};

// Computes the results of a design and, for a Digital design, writes "dspfilter.asm" from its
// bilinear sections. Throws std::runtime_error (naming the file) when "dspfilter.asm" cannot
// be written.
ResultsRun runResults(const workfiles::WorkFolder& folder, const ResultsInput& input);

// The same for the design the folder holds: "TFILE", the report files and "iircoefs" (no
// netlist).
ResultsRun runResults(const workfiles::WorkFolder& folder);

// The transfer-function file of a design in its pole-zero form: kind 0 for Active and
// Passive, 1 otherwise; the gain; the coefficient lists of pstring (the numerator includes
// the gain); Ωn = `denorm`; the zeros and poles as stored; `fl`, `fh` and fs.
workfiles::TransferFunctionFile designTransferFunction(const design::Design& design);

// Save menu, step 1: writes the design as the design name followed by ".TFL" (appended, so
// "files/lp1" gives "files/lp1.TFL") and returns that path. Throws std::runtime_error naming
// the file when it cannot be written.
std::filesystem::path saveTransferFunctionFile(const std::filesystem::path& designName,
                                               const design::Design& design);

}  // namespace quarnel::core::results
