/*
 * Reads and writes the ".TFL" transfer-function file. The format function emits the header, both
 * coefficient lists, and then either the coefficient end word alone or the pole-zero end word
 * followed by the pole-zero block. The parse function reads in the same order, sizing the lists
 * from the two orders in the header, and reports whether the end word was proper and whether every
 * value was present. The path functions wrap these with readLinesAt and the atomic writeLinesAt.
 */
#include "core/workfiles/tfl_file.h"

#include "core/workfiles/work_folder.h"

namespace quarnel::core::workfiles {
namespace {

std::vector<double> readCoefficients(LineReader& reader, int order) {
    std::vector<double> values;
    // An order of n reads n + 1 values; missing lines read as 0.
    for (int i = 0; i <= order; ++i)
        values.push_back(reader.number());
    return values;
}

// Each root takes two lines, real part first, so `count` roots consume 2 * count lines.
std::vector<std::complex<double>> readRoots(LineReader& reader, int count) {
    std::vector<std::complex<double>> values;
    for (int i = 0; i < count; ++i) {
        const double re = reader.number();
        const double im = reader.number();
        values.emplace_back(re, im);
    }
    return values;
}

// Bounds the header orders before they size the read loops, so a damaged value such as 1e9 cannot
// drive a huge read.
bool validOrder(int order) {
    return order >= 0 && order <= tflMaximumOrder;
}

}  // namespace

std::vector<std::string> formatTransferFunctionFile(const TransferFunctionFile& file) {
    // An empty list is written as order 0 with the coefficient 0, so the reader finds the single
    // value the order announces.
    const std::vector<double> zero = {0.0};
    const auto& numerator = file.numerator.empty() ? zero : file.numerator;
    const auto& denominator = file.denominator.empty() ? zero : file.denominator;
    LineWriter w;
    w.integer(file.digital ? 1 : 0).number(file.gain);
    // The order is the size minus one, e.g. 3 coefficients give order 2.
    w.integer(static_cast<long long>(numerator.size()) - 1);
    w.integer(static_cast<long long>(denominator.size()) - 1);
    for (double c : numerator)
        w.number(c);
    for (double c : denominator)
        w.number(c);
    if (!file.poleZero) {
        w.text(tflCoefficientEndWord);
        return w.lines();
    }
    const TflPoleZeroData& pz = *file.poleZero;
    w.text(tflPoleZeroEndWord).number(pz.omegaN);
    // The reader takes n zeros and d poles using the coefficient orders, so these lists must hold
    // exactly that many entries to be read back at the same positions.
    for (const auto& z : pz.zeros)
        w.number(z.real()).number(z.imag());
    for (const auto& p : pz.poles)
        w.number(p.real()).number(p.imag());
    w.number(pz.lowerFrequency).number(pz.upperFrequency).number(pz.fs);
    return w.lines();
}

TflReadResult parseTransferFunctionFile(const std::vector<std::string>& lines) {
    TflReadResult result;
    TransferFunctionFile& file = result.file;
    LineReader r(lines);
    // Any value other than 1, including a missing line, counts as analog.
    file.digital = r.integer() == 1;
    file.gain = r.number();
    const int n = r.integer();
    const int d = r.integer();
    // A bad order returns with empty lists and both flags false, keeping only the kind and the
    // gain already read.
    if (!validOrder(n) || !validOrder(d)) return result;
    file.numerator = readCoefficients(r, n);
    file.denominator = readCoefficients(r, d);
    const std::string endWord = r.text();
    // text() trims the line, so blanks around the end word are tolerated.
    result.properEndWord = endWord == tflCoefficientEndWord || endWord == tflPoleZeroEndWord;
    if (endWord == tflPoleZeroEndWord) {
        TflPoleZeroData pz;
        pz.omegaN = r.number();
        pz.zeros = readRoots(r, n);
        pz.poles = readRoots(r, d);
        pz.lowerFrequency = r.number();
        pz.upperFrequency = r.number();
        pz.fs = r.number();
        file.poleZero = pz;
    }
    // complete() is false once any read went past the last line, e.g. a pole-zero file missing its
    // final fs line.
    result.complete = result.properEndWord && r.complete();
    return result;
}

std::optional<TflReadResult> readTransferFunctionFile(const std::filesystem::path& path) {
    const auto lines = readLinesAt(path);
    if (!lines) return std::nullopt;
    return parseTransferFunctionFile(*lines);
}

void writeTransferFunctionFile(const std::filesystem::path& path,
                               const TransferFunctionFile& file) {
    // Content::Computed makes a NaN or infinite coefficient throw NonFiniteNumberError instead of
    // being written.
    writeLinesAt(path, formatTransferFunctionFile(file), Content::Computed);
}

}  // namespace quarnel::core::workfiles
