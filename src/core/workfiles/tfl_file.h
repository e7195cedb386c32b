// The transfer-function file ".TFL": a rational transfer function in one of two forms, one
// value per line in the number text form.
//
//   kind (0 analog, 1 digital); gain G (negative: a 180° phase correction); numerator order n;
//   denominator order d; n + 1 numerator coefficients, constant term first (powers of s, or
//   of z^-1 for digital); d + 1 denominator coefficients; the end word.
//
// Coefficient form: end word "ENDOFFILE". Pole-zero form: end word "NOTEOF", then the
// normalising angular frequency Ωn (rad/s), the n zeros and the d poles (real part, then
// imaginary part, one value per line; analog values normalised to Ωn, digital values roots in
// z^-1), the lower and the upper band frequency (Hz) and the sampling frequency (Hz).
#pragma once

#include <complex>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::core::workfiles {

inline constexpr const char* tflCoefficientEndWord = "ENDOFFILE";
inline constexpr const char* tflPoleZeroEndWord = "NOTEOF";

// Orders a reader accepts; a larger or negative order is taken as damage and ends the file.
inline constexpr int tflMaximumOrder = 4096;

struct TflPoleZeroData {
    double omegaN = 1;                        // normalising angular frequency Ωn, rad/s
    std::vector<std::complex<double>> zeros;  // n values
    std::vector<std::complex<double>> poles;  // d values
    double lowerFrequency = 0;                // Hz
    double upperFrequency = 0;                // Hz
    double fs = 0;                            // Hz (digital designs)
};

struct TransferFunctionFile {
    bool digital = false;
    double gain = 1;
    std::vector<double> numerator;            // n + 1 coefficients, constant term first
    std::vector<double> denominator;          // d + 1 coefficients, constant term first
    std::optional<TflPoleZeroData> poleZero;  // present: pole-zero form

    int numeratorOrder() const { return static_cast<int>(numerator.size()) - 1; }
    int denominatorOrder() const { return static_cast<int>(denominator.size()) - 1; }
};

// Lines of the file. A numerator or denominator list that is empty is written as order 0 with
// the single coefficient 0. The pole-zero form writes poleZero's lists as they are (the
// orders come from the coefficient lists).
std::vector<std::string> formatTransferFunctionFile(const TransferFunctionFile& file);

struct TflReadResult {
    TransferFunctionFile file;
    bool properEndWord = false;  // the end word was "ENDOFFILE" or "NOTEOF"
    bool complete = false;       // every value the form announces was present
};

// Reads the file as far as it goes (missing values read as 0, damaged orders end the lists).
// The pole-zero data are read only after "NOTEOF".
TflReadResult parseTransferFunctionFile(const std::vector<std::string>& lines);

// nullopt when the file cannot be read.
std::optional<TflReadResult> readTransferFunctionFile(const std::filesystem::path& path);
void writeTransferFunctionFile(const std::filesystem::path& path, const TransferFunctionFile& file);

}  // namespace quarnel::core::workfiles
