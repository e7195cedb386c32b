/*
 * Analyses a designed FIR filter. analyseFir checks the hand-off, scales the taps by the
 * denominator and quantises them, then takes a 1024-point FFT, derives bin phases and the 101-row
 * frequency table, builds impulse and step responses, and produces the report texts and controller
 * file lines. runFirAnalysis reads the hand-off from the folder when needed and writes that file.
 * The Q&uantization helpers turn typed text into a word length.
 */
#include "core/analysis/fir_analysis.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/common/number_text.h"
#include "core/common/pi.h"

namespace quarnel::core::analysis {
namespace {

// Levels divide the natural logarithm by 2.303.
constexpr double levelLn10 = 2.303;
constexpr double zeroLevel = -400.0;

int integerPart(std::string_view text) {
    const double value = numericValue(text);
    // Sizes at or beyond 1e9, and values that fail the comparison, are clamped to ±1e9 so the
    // conversion to int cannot overflow.
    if (!(std::fabs(value) < 1E9)) return value > 0 ? 1000000000 : -1000000000;
    return static_cast<int>(std::trunc(value));
}

}  // namespace

int wordLengthFromText(std::string_view text) {
    const int bits = integerPart(text);
    // Any integer part outside 4..31, including 0 from an empty text, means full 32-bit
    // quantisation.
    return bits >= 4 && bits <= 31 ? bits : 32;
}

QuantizationAnswer quantizationAnswer(std::string_view answer) {
    QuantizationAnswer result;
    const int bits = integerPart(answer);
    // An integer part of 0 covers an empty or non-numeric answer, and also one such as "0.7"; the
    // window then does nothing.
    if (bits == 0) return result;
    if (bits < 4 || bits > 32) {
        result.action = QuantizationAction::ShowMessage;
        result.message = quantizationRangeMessage;
        return result;
    }
    result.action = QuantizationAction::Reanalyse;
    // An answer of 32 passes the range check and still yields 32 through wordLengthFromText's
    // fallback.
    result.wordLength = wordLengthFromText(answer);
    return result;
}

std::vector<double> quantize(const std::vector<double>& taps, int bits) {
    const double full = std::ldexp(1.0, bits - 1);
    std::vector<double> quantized;
    quantized.reserve(taps.size());
    for (double h : taps) {
        const double sign = h < 0 ? -1.0 : 1.0;
        // With 4 bits, full = 8: h = 0.3 gives floor(2.4) = 2, i.e. 0.25; h = −1.2 gives 9, capped
        // at 7, i.e. −0.875.
        const double m = std::min(std::floor(std::fabs(h) * full), full - 1.0);
        quantized.push_back(sign * m / full);
    }
    return quantized;
}

std::vector<std::complex<double>> fft1024(const std::vector<double>& taps) {
    constexpr int n = firTransformSize;
    // 1-based work array as in the textbook program; x[0] is unused.
    std::vector<std::complex<double>> x(n + 1);
    // Taps past 1024 are dropped, and the unfilled slots stay zero as padding.
    for (std::size_t k = 0; k < taps.size() && k < static_cast<std::size_t>(n); ++k) {
        x[k + 1] = taps[k];
    }
    // Bit-reversed reordering.
    int j = 1;
    // j tracks the bit-reversed index of i; swapping only when i < j exchanges each pair exactly
    // once.
    for (int i = 1; i < n; ++i) {
        if (i < j) std::swap(x[i], x[j]);
        int k = n / 2;
        while (k < j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    // Butterflies: stage L combines transforms of length 2^(L-1) with twiddles
    // u = e^(-j m pi / 2^(L-1)), m = 0..2^(L-1) - 1, by repeated multiplication.
    for (int span = 2; span <= n; span *= 2) {
        const int half = span / 2;
        // The twiddle step w rotates by piTen/half; u advances by w after each group m, so group m
        // uses w^(m−1).
        const double angle = piTen / half;
        const std::complex<double> w(std::cos(angle), -std::sin(angle));
        std::complex<double> u(1.0, 0.0);
        for (int m = 1; m <= half; ++m) {
            for (int i = m; i <= n; i += span) {
                const int ip = i + half;
                const std::complex<double> t = x[ip] * u;
                x[ip] = x[i] - t;
                x[i] += t;
            }
            u *= w;
        }
    }
    return std::vector<std::complex<double>>(x.begin() + 1, x.end());
}

std::vector<double> binPhases(const std::vector<std::complex<double>>& spectrum) {
    std::vector<double> phases(firBinCount);
    for (int k = 0; k < firBinCount; ++k) {
        const double re = spectrum[k].real();
        const double im = spectrum[k].imag();
        if (re > 0) {
            phases[k] = std::atan(im / re) * 180.0 / phasePiRight;
        } else if (re == 0) {
            phases[k] = im > 0 ? 90.0 : (im < 0 ? -90.0 : 0.0);
        } else {
            // When im < 0 as well, this result exceeds 180; frequencyTable wraps it back into
            // ±180.
            phases[k] = std::atan(im / re) * 180.0 / phasePiLeft + 180.0;
        }
    }
    return phases;
}

std::vector<FrequencyRow> frequencyTable(const std::vector<std::complex<double>>& spectrum,
                                         const std::vector<double>& phases, double fs, double tau) {
    std::vector<FrequencyRow> table;
    table.reserve(firTableRows);
    const double binWidth = fs / firTransformSize;
    double target = 0;
    // Bins are fs/1024 wide and targets fs/200 apart, so a bin holds at most one target and a
    // single pass over k meets each target in turn; the walk stops once the row count is reached.
    for (int k = 0; k < firBinCount && static_cast<int>(table.size()) < firTableRows; ++k) {
        const double fk = k * binWidth;
        const double fk1 = (k + 1) * binWidth;
        if (!(fk <= target && target <= fk1)) continue;
        // Example at fs = 1024 Hz: the target 5.12 Hz falls in bin 5, so m = 0.88|H(5)| +
        // 0.12|H(6)|.
        const double m = std::abs(spectrum[k]) * (fk1 - target) / (fk1 - fk) +
                         std::abs(spectrum[k + 1]) * (target - fk) / (fk1 - fk);
        // The lower bin's phase is extended along the linear-phase slope up to the target, then
        // wrapped.
        double phase = phases[k] - 360.0 * tau * (target - fk);
        while (phase > 180.0)
            phase -= 360.0;
        while (phase < -180.0)
            phase += 360.0;
        FrequencyRow row;
        row.frequency = target;
        row.level = m > 0 ? 20.0 * std::log(m) / levelLn10 : zeroLevel;
        row.phase = phase;
        row.delay = 1E6 * tau;
        table.push_back(row);
        target += fs / 200.0;
    }
    return table;
}

FirAnalysis analyseFir(const fir::FirHandoff& handoff, int wordLength) {
    FirAnalysis a;
    const auto n = handoff.taps.size();
    // These checks keep the FFT input, the division by the denominator and the delay computation
    // finite before any work is done.
    bool usable = n >= 1 && n <= static_cast<std::size_t>(fir::maxHandoffTaps) &&
                  std::isfinite(handoff.denominator) && handoff.denominator != 0 &&
                  std::isfinite(handoff.fs) && handoff.fs > 0;
    for (double h : handoff.taps)
        usable = usable && std::isfinite(h);
    if (!usable) {
        a.errorMessage =
            "The filter in \"TFILE\" cannot be analysed: it needs 1 to 1024 taps, "
            "a non-zero denominator and a sampling frequency above 0 Hz.";
        return a;
    }
    a.wordLength = std::clamp(wordLength, 4, 32);
    a.fs = handoff.fs;
    // For 21 taps at 1000 Hz, tau = 20/2000 = 0.01 s, shown as a delay of 10000 µs.
    a.tau = static_cast<double>(n - 1) / (2.0 * handoff.fs);
    for (double h : handoff.taps)
        a.taps.push_back(h / handoff.denominator);
    a.quantized = quantize(a.taps, a.wordLength);
    a.spectrum = fft1024(a.quantized);
    a.phases = binPhases(a.spectrum);

    a.impulse.assign(firTransformSize, 0.0);
    a.step.assign(firTransformSize, 0.0);
    double sum = 0;
    // After tap N the impulse stays zero and the step holds the final sum, the DC gain of the
    // quantised filter.
    for (int k = 0; k < firTransformSize; ++k) {
        if (k < static_cast<int>(n)) {
            a.impulse[k] = a.quantized[k];
            sum += a.quantized[k];
        }
        a.step[k] = sum;
    }

    a.table = frequencyTable(a.spectrum, a.phases, a.fs, a.tau);
    a.transferFunctionText = transferFunctionText(a.quantized);
    // These text builders take the arrays and table by reference and store rounded values back, so
    // the stored impulse, step and table match what the texts show.
    a.timeResponseText = timeResponseText(static_cast<int>(n), a.fs, a.impulse, a.step);
    a.frequencyResponseText = frequencyResponseText(a.table);
    a.dspFile = firDspFile(a.quantized, a.fs);
    return a;
}

FirAnalysis runFirAnalysis(const workfiles::WorkFolder& folder, int wordLength) {
    const auto lines = folder.readLines(fir::firHandoffName);
    const auto handoff = lines ? fir::parseFirHandoff(*lines) : std::nullopt;
    if (!handoff) {
        FirAnalysis a;
        a.errorMessage = lines ? "\"TFILE\" does not hold an FIR filter."
                               : "\"TFILE\" is missing: there is no FIR filter to analyse.";
        return a;
    }
    return runFirAnalysis(folder, *handoff, wordLength);
}

FirAnalysis runFirAnalysis(const workfiles::WorkFolder& folder, const fir::FirHandoff& handoff,
                           int wordLength) {
    FirAnalysis a = analyseFir(handoff, wordLength);
    // The controller file is written only for a valid analysis; a write failure is kept in
    // fileError, and the results are still returned.
    if (a.errorMessage.empty()) {
        try {
            folder.writeLines(firDspFileName, a.dspFile);
        } catch (const std::exception& e) {
            a.fileError = e.what();
        }
    }
    return a;
}

std::string displayText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += firLineBreak + line;
    return text;
}

std::string fileDisplayText(const workfiles::WorkFolder& folder, std::string_view name) {
    const auto lines = folder.readLines(name);
    return lines ? displayText(*lines) : std::string();
}

}  // namespace quarnel::core::analysis
