// FIR filter analysis of the window "Pole-Zero Analysis" (`Pzvc`): quantisation of the taps
// of a designed FIR filter, its frequency response from one 1024-point FFT, impulse and step
// responses, the three report texts and the controller coefficient file "dspfilter.asm".
//
// The chain (analyseFir): quantize -> fft1024 -> binPhases -> frequencyTable ->
// transferFunctionText, timeResponseText, frequencyResponseText -> firDspFile.
//
// Window contract (`Pzvc`):
// - `response`: runFirAnalysis(folder, wordLengthFromText(typed text)). It reads "TFILE",
//   writes "dspfilter.asm" and returns everything the window shows. When `errorMessage` is not
//   empty there is nothing to show (no readable hand-off); the texts are empty.
// - "Q&uantization": quantizationAnswer(answer) says whether to do nothing, to show its
//   `message`, or to run `response` again. The typed text is kept by the window whatever
//   the answer (it decides the word length of later analyses).
// - Display menu: choice 1 transferFunctionText, 2 timeResponseText, 3 frequencyResponseText,
//   4 fileDisplayText(folder, "dspfilter.asm"), 5 fileDisplayText(folder, "main.asm").
// - `plot1`: firGraph(analysis, opt1) gives the title, the axis labels and the points in
//   canvas fractions; the plot window draws them (first point a dot, then lines).
//
// Units: frequencies in Hz, phase in degrees, group delay in microseconds, times in seconds.
// Texts use CR LF line breaks and the single-precision number text form.
#pragma once

#include <array>
#include <complex>
#include <string>
#include <string_view>
#include <vector>

#include "core/fir/fir_handoff.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::analysis {

inline constexpr int firTransformSize = 1024;  // points of the transform
inline constexpr int firBinCount = 513;        // bins 0..512, 0 to fs/2
inline constexpr int firTableRows = 101;       // 0, fs/200, ..., fs/2
inline constexpr const char* firDspFileName = "dspfilter.asm";
inline constexpr const char* firLineBreak = "\r\n";
inline constexpr const char* quantizationPrompt = "Type Quantization in bits (4-32) ";
inline constexpr const char* quantizationRangeMessage =
    "Quantization Bits Must Be In The Range Of 4-32 Bits";

// Word length of an analysis from the text last typed for "Q&uantization": the integer part
// of its numeric value when that lies in 4..31, otherwise 32 (also for an empty text).
int wordLengthFromText(std::string_view text);

enum class QuantizationAction { Nothing, ShowMessage, Reanalyse };

struct QuantizationAnswer {
    QuantizationAction action = QuantizationAction::Nothing;
    std::string message;  // quantizationRangeMessage for ShowMessage, else empty
    int wordLength = 32;  // for Reanalyse: wordLengthFromText(answer)
};

// The answer to the input box: nothing for an empty or non-numeric answer (or cancel), the
// range message for an integer part outside 4..32, else a new analysis.
QuantizationAnswer quantizationAnswer(std::string_view answer);

// Sign and magnitude quantisation to `bits` (4..32): m = floor(|h| 2^(bits-1)), at most
// 2^(bits-1) - 1, hq = sign(h) m / 2^(bits-1). Truncates toward zero, saturates below 1.
std::vector<double> quantize(const std::vector<double>& taps, int bits);

// H(k) = sum_m taps[m] e^(-j 2 pi k m / 1024), k = 0..1023, by a radix-2 decimation-in-time
// FFT (bit reversal, then 10 butterfly stages with twiddle angle pi/2^(L-1), pi taken as
// 3.141592654; Oppenheim & Schafer, Discrete-Time Signal Processing, sec. 9.3). At most 1024
// taps; bin k lies at k fs / 1024.
std::vector<std::complex<double>> fft1024(const std::vector<double>& taps);

// Phase of bins 0..512 in degrees: atan(im/re) converted with 180/3.14159 for re > 0, with
// 180/3.1415 plus 180 for re < 0, and 90 sign(im) (0 for im = 0) on the imaginary axis.
std::vector<double> binPhases(const std::vector<std::complex<double>>& spectrum);

struct FrequencyRow {
    double frequency = 0;  // Hz (after the frequency-response text: four significant digits)
    double level = 0;      // dB, 20 ln(M)/2.303; -400 for a zero magnitude
    double phase = 0;      // degrees, -180..180
    double delay = 0;      // microseconds, 10^6 tau
};

// The 101 rows at 0, fs/200, ..., fs/2 (targets formed by repeated addition): magnitude by
// linear interpolation between the two neighbouring bins, phase from the lower bin along the
// linear-phase slope -360 tau (f - fk), tau = delay of the filter in seconds.
std::vector<FrequencyRow> frequencyTable(const std::vector<std::complex<double>>& spectrum,
                                         const std::vector<double>& phases, double fs, double tau);

struct FirAnalysis {
    std::string errorMessage;       // non-empty: no readable hand-off, nothing else is set
    std::string fileError;          // runFirAnalysis: "dspfilter.asm" could not be written
    int wordLength = 32;            // bits
    double fs = 0;                  // Hz
    double tau = 0;                 // delay (N - 1)/(2 fs), seconds
    std::vector<double> taps;       // h(1..N) / denominator, stored from index 0
    std::vector<double> quantized;  // hq(1..N)
    std::vector<std::complex<double>> spectrum;  // H(k), k = 0..1023
    std::vector<double> phases;                  // bins 0..512, degrees
    std::vector<FrequencyRow> table;             // 101 rows
    // imp(k) and st(k), k = 1..1024 stored from index 0: imp is hq then zeros, st the running
    // sum of hq, constant after tap N. Entries 1..N are rounded to 8 decimals as in the text.
    std::vector<double> impulse;
    std::vector<double> step;
    std::string transferFunctionText;   // CR LF before every line
    std::string timeResponseText;       // heading, then CR LF before every line
    std::string frequencyResponseText;  // heading, then CR LF before every line
    std::vector<std::string> dspFile;   // the lines of "dspfilter.asm"

    int tapCount() const { return static_cast<int>(quantized.size()); }
};

// The three report texts (each rounds what it shows and stores it back, as documented at
// the members of FirAnalysis).
std::string transferFunctionText(const std::vector<double>& quantized);
std::string timeResponseText(int tapCount, double fs, std::vector<double>& impulse,
                             std::vector<double>& step);
std::string frequencyResponseText(std::vector<FrequencyRow>& table);

// "dspfilter.asm" for an FIR filter: the comment frame, ntaps, the timer preloads of a
// 100 MHz timer for fs, FILTERTYPE 1, the state buffer (the smallest power of two >= N,
// 2..2048; 0 for a single tap) and one "dc" word floor(hq 32768) per tap.
std::vector<std::string> firDspFile(const std::vector<double>& quantized, double fs);

// The whole analysis of a hand-off at a word length of `wordLength` bits (4..32). The
// hand-off needs 1..1024 finite taps, a non-zero finite denominator and fs > 0; otherwise the
// result has only `errorMessage`.
FirAnalysis analyseFir(const fir::FirHandoff& handoff, int wordLength);

// Analyses the filter handed on and writes "dspfilter.asm".
FirAnalysis runFirAnalysis(const workfiles::WorkFolder& folder, const fir::FirHandoff& handoff,
                           int wordLength);

// The same for the hand-off "TFILE" of the folder (a filter reopened from its file).
FirAnalysis runFirAnalysis(const workfiles::WorkFolder& folder, int wordLength);

// Lines for the display: every line preceded by a CR LF (so the text begins with a line
// break).
std::string displayText(const std::vector<std::string>& lines);

// A file of the folder for the display (displayText); empty when the file is missing.
std::string fileDisplayText(const workfiles::WorkFolder& folder, std::string_view name);

// ---- Graphs ----

enum class FirGraphChoice {
    LinearMagnitude = 1,
    LogMagnitude = 2,
    Phase = 3,
    GroupDelay = 4,
    ImpulseResponse = 5,
    StepResponse = 6,
};

// One graph, independent of the canvas size. Positions are fractions of the canvas width
// and height (y grows downward): the grid spans 0.1..0.9 both ways; the curve's first point
// is drawn as a dot, then straight lines from point to point.
struct FirGraph {
    std::string title;                   // `Label12`
    std::array<std::string, 5> yLabels;  // `Label1`..`Label5`, top to bottom (0.1H .. 0.9H)
    std::array<std::string, 6> xLabels;  // `Label6`..`Label11`, left to right (0.1W .. 0.9W)
    double top = 0;              // scale top T (dB, volts or microseconds; 180 for the phase)
    double axisEnd = 0;          // the x axis runs from 0 to axisEnd: fs/2 Hz, or S/fs seconds
    int timeSpan = 0;            // S, samples on the time axis (impulse and step graphs), else 0
    std::vector<double> values;  // the plotted quantity of each point
    std::vector<double> x;       // canvas fraction of each point
    std::vector<double> y;       // canvas fraction of each point
};

// The graph of a choice: frequency graphs have the 101 table rows; time graphs S + 1 samples
// with S = 5, 10, 20, ... the first not below the order N - 1 (5 for orders up to 2).
FirGraph firGraph(const FirAnalysis& analysis, FirGraphChoice choice);

}  // namespace quarnel::core::analysis
