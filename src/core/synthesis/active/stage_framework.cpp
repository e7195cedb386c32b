/*
 * Implements the cascade machinery shared by the active windows. A 1-based cursor walks the poles
 * and zeros to form first- and second-order stages. Each stage's squared magnitude is multiplied
 * into a running response on a fixed grid and renormalised so the cascade peaks at 1. That cascade
 * then feeds the response table, the plot data and the per-stage texts. StageDesigner's default
 * methods forward to these free functions, and PairingCursor and CumulativeResponse::F carry state
 * between stages, so stages must be formed and added in order.
 */
#include "core/synthesis/active/stage_framework.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

#include "core/common/number_text.h"
#include "core/common/pi.h"
#include "core/common/text_columns.h"
#include "core/plot/plot_builders.h"
#include "core/plot/results_plots.h"
#include "core/synthesis/standard_values.h"

namespace quarnel::core::synthesis::active {
namespace {

// Text starting at a 1-based column.
std::string atColumn(std::string text, std::size_t column) {
    // padToColumn takes a 0-based position, so column 18 becomes 17.
    return padToColumn(std::move(text), column - 1);
}

}  // namespace

StagePolynomial scaledNumerator(StagePolynomial p, double k) {
    p.N2 *= k;
    p.n1 *= k;
    p.N0 *= k;
    return p;
}

std::complex<double> entry(const std::vector<std::complex<double>>& list, int k) {
    // Any k outside 1..size, including 0 or a negative k, reads as 0 + 0j, so pairing past the end
    // of a list yields zero coefficients instead of reading outside it.
    return k >= 1 && k <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(k - 1)]
                                                        : std::complex<double>{};
}

ActiveDesign activeDesignFrom(const design::Design& file) {
    ActiveDesign design;
    design.file = file;
    // Elliptic (3) is folded into 2 so numerator tests treat the two alike. A band ratio of 0
    // falls back to a span of 1.
    design.numeratorFamily = file.familyCode == 3 ? 2 : file.familyCode;
    design.WH = file.bandRatio == 0 ? 1 : file.bandRatio;
    return design;
}

StageKind classifyStage(const StagePolynomial& p) {
    // The tests run in order and the first match wins, so an all-zero numerator counts as a
    // lowpass. Example: s/(s² + s + 1) fails the first two tests (n1 ≠ 0) and is a Bandpass; (s +
    // 2)/(s + 1) matches none and is Other.
    if (p.D2 != 0 && p.N2 == 0 && p.n1 == 0) return StageKind::SecondOrderLowpass;
    if (p.D2 == 0 && p.N2 == 0 && p.n1 == 0) return StageKind::FirstOrderLowpass;
    if (p.N2 == 0 && p.N0 == 0 && p.D2 != 0) return StageKind::Bandpass;
    if (p.N2 == 0 && p.N0 == 0 && p.D2 == 0) return StageKind::FirstOrderHighpass;
    if (p.N2 != 0 && p.n1 == 0 && p.N0 == 0) return StageKind::SecondOrderHighpass;
    if (p.N2 != 0 && p.n1 == 0 && p.N0 != 0) return StageKind::Notch;
    return StageKind::Other;
}

StagePolynomial formStage(const ActiveDesign& design, PairingCursor& cursor) {
    const auto& file = design.file;
    const Band band = file.band;
    StagePolynomial p;
    const auto pole = entry(file.poles, cursor.IT);
    // Only a pole whose imaginary part is exactly 0 counts as real here. It gives a first-order
    // stage that uses no zero, so IG stays where it is.
    if (pole.imag() == 0 && (band == Band::Lowpass || band == Band::Highpass)) {
        (band == Band::Lowpass ? p.N0 : p.n1) = 1;
        p.D1 = 1;
        // D0 is minus the pole: a pole at −2 gives 1/(s + 2) for a lowpass and s/(s + 2) for a
        // highpass.
        p.D0 = -pole.real();
        cursor.IT += 1;
        return p;
    }
    return secondOrderStage(design, cursor);
}

StagePolynomial secondOrderStage(const ActiveDesign& design, PairingCursor& cursor) {
    const auto& file = design.file;
    const Band band = file.band;
    StagePolynomial p;
    const auto pole = entry(file.poles, cursor.IT);
    const auto other = entry(file.poles, cursor.IT + 1);
    p.D2 = 1;
    // For a conjugate pair a ± jb these give D1 = −2a and D0 = a² + b². Example: −0.5 ± j0.866
    // gives s² + s + 1 and q = √1/1 = 1.
    p.D1 = -(pole.real() + other.real());
    p.D0 = pole.real() * other.real() - pole.imag() * other.imag();
    p.q = std::sqrt(p.D0) / p.D1;
    const auto z1 = entry(file.zeros, cursor.IG);
    const auto z2 = entry(file.zeros, cursor.IG + 1);
    // Z is formed from the two zeros in the same way, so zeros ±jω give Z = ω² and the notch
    // numerator s² + ω²; missing zeros read as 0 and give s².
    const double Z = z1.real() * z2.real() - z1.imag() * z2.imag();
    const bool classical = design.numeratorFamily < 2;
    const auto notch = [&p, Z] {
        p.N2 = 1;
        p.N0 = Z;
    };
    switch (band) {
        case Band::Lowpass:
            if (classical) {
                p.N0 = 1;
            } else {
                notch();
            }
            break;
        case Band::Highpass:
            if (classical) {
                p.N2 = 1;
            } else {
                notch();
            }
            break;
        case Band::Bandpass:
            // IT here is still the first pole of this stage, since it only advances below.
            if (!classical && static_cast<int>(file.zeros.size()) != cursor.IT) {
                notch();
            } else {
                p.n1 = 1;
            }
            break;
        case Band::Bandstop:
        case Band::Approximation:  // the s term is the window's (it sums the numerator)
            notch();
            break;
    }
    // Both cursors advance by 2 even when the numerator used no zero; only first-order stages move
    // IT alone.
    cursor.IT += 2;
    cursor.IG += 2;
    return p;
}

int stageTotal(const ActiveDesign& design) {
    // Integer division: order 5 gives 3 stages and order 4 gives 2.
    return (design.file.order() + 1) / 2;
}

FrequencyGrid frequencyGrid(double WH) {
    FrequencyGrid grid;
    // Points 0..100 step by WH/50 and so span 0..2·WH; with WH = 1, W[50] = 1 and W[100] = 2.
    // Point 0 is nudged to 0.00001. The last point is fixed at 100, outside the span: it enters
    // the gain search but never the table.
    for (int i = 0; i < gridPoints - 1; ++i)
        grid.W[static_cast<std::size_t>(i)] = i * WH / 50 + (i == 0 ? 0.00001 : 0.0);
    grid.W[gridPoints - 1] = 100;
    for (std::size_t i = 0; i < grid.W.size(); ++i)
        grid.w2[i] = grid.W[i] * grid.W[i];
    return grid;
}

double stageMagnitudeSquared(const StagePolynomial& p, double w) {
    // The argument is W², not W: |N(jW)|² = (N0 − N2·W²)² + n1²·W², and likewise for D. Example:
    // 1/(s² + s + 1) at W² = 1 gives 1/(0² + 1) = 1.
    const double numeratorRe = p.N0 - p.N2 * w;
    const double denominatorRe = p.D0 - p.D2 * w;
    return (numeratorRe * numeratorRe + p.n1 * p.n1 * w) /
           (denominatorRe * denominatorRe + p.D1 * p.D1 * w);
}

double addStageGain(CumulativeResponse& response, const FrequencyGrid& grid,
                    const StagePolynomial& p) {
    double largest = 0;
    for (std::size_t i = 0; i < response.M.size(); ++i) {
        // M is multiplied by the previous stage's F, so the stored M lacks this stage's own
        // normalisation until the next call; the table multiplies it by g² instead. Example: with
        // M all 1 and F = 1, the stage 1/(s² + s + 1) on the WH = 1 grid peaks near W = 0.7 at
        // about 1.333, giving F ≈ 0.75 and g ≈ 0.866.
        response.M[i] *= response.F * stageMagnitudeSquared(p, grid.w2[i]);
        largest = std::max(largest, response.M[i]);
    }
    // A zero, infinite or NaN peak resets F and returns g = 1 instead of dividing by it.
    if (!(largest > 0) || !std::isfinite(largest)) {
        response.F = 1;
        return 1;
    }
    response.F = 1 / largest;
    return std::sqrt(response.F);
}

std::string stageHeading(int stage, int total) {
    return " THE  QUADRATIC FUNCTION FOR STAGE" + printedNumber(stage) + "OF" +
           printedNumber(total) + "IS ";
}

std::string stagePolynomialLine(const StagePolynomial& p, double numeratorScale, double denorm) {
    const bool second = p.secondOrder();
    // Second-order stages lead with s², so s scales by denorm and the constant by denorm²;
    // first-order stages keep the s coefficient and scale only the constant by denorm. Example: s²
    // + 1.414s + 1 at 6283.185 rad/s prints about 8885.8 S and 3.947842E+07.
    const double d1 = second ? denorm : 1.0;              // scale of the s¹ coefficient
    const double d0 = second ? denorm * denorm : denorm;  // scale of the s⁰ coefficient
    std::string line = " (";
    if (p.N2 != 0) line += printedSingle(p.N2 * numeratorScale) + "S^2";
    // A "+" is written only between numerator terms that are both present, so a lone term carries
    // no sign.
    if (p.N2 != 0 && (p.n1 != 0 || p.N0 != 0)) line += "+";
    if (p.n1 != 0) line += printedSingle(p.n1 * numeratorScale * d1) + "S";
    if (p.n1 != 0 && p.N0 != 0) line += "+";
    if (p.N0 != 0) line += printedSingle(p.N0 * numeratorScale * d0);
    line += ")/(";
    if (p.D2 != 0) line += printedSingle(p.D2) + "S^2+";
    if (p.D1 != 0) line += printedSingle(p.D1 * d1) + "S+";
    if (p.D0 != 0) line += printedSingle(p.D0 * d0) + ")";
    if (second) line = atColumn(std::move(line), 75) + "Q= " + printedSingle(p.q);
    return line;
}

namespace {

struct TablePoint {
    double frequency;  // Hz
    double magnitude;
    double dB;
};

TablePoint tablePoint(const TableInput& in, std::size_t i) {
    // h2 is the cascade times the stage gain squared; the magnitude factor b, the user gain u and
    // the committed product P are applied on top of it.
    const double h2 = in.response.M[i] * in.g * in.g;
    const double scale2 = in.u * in.u * in.P * in.P;
    const double b2 = in.bigmag * in.bigmag;
    TablePoint point;
    // Row 0 reads 0 Hz even though W[0] is 0.00001.
    point.frequency = i == 0 ? 0.0 : in.denorm * in.grid.W[i] / twoPiTen;
    point.magnitude = in.response.M[i] == 0 ? 0.0 : in.bigmag * in.u * in.P * std::sqrt(h2);
    // A non-positive u²·P²·M prints −999 dB instead of taking its logarithm.
    point.dB = scale2 * in.response.M[i] <= 0 ? -999.0 : 10 * std::log10(b2 * scale2 * h2);
    return point;
}

}  // namespace

std::string frequencyResponseTable(const std::string& heading, const TableInput& input) {
    std::string text = heading;
    // Only points 0..100 are tabulated, so W = 100 is never printed. The frequency field is padded
    // to column 18 and the magnitude field to column 34.
    for (std::size_t i = 0; i < gridPoints - 1; ++i) {
        const auto point = tablePoint(input, i);
        std::string row = atColumn(i == 0 ? " 0" : singleText(point.frequency), 18);
        row = atColumn(row + singleText(point.magnitude), 34) + singleText(point.dB);
        text += "\n" + row;
    }
    return text;
}

StagePlotData stagePlotData(const TableInput& input, double WH) {
    StagePlotData data;
    for (std::size_t i = 0; i < gridPoints - 1; ++i) {
        const auto point = tablePoint(input, i);
        data.frequency.push_back(point.frequency);
        data.magnitude.push_back(point.magnitude);
        data.dB.push_back(point.dB);
    }
    // fe is the frequency at W = WH, so the axis end 2·fe matches the last table frequency at
    // W[100] = 2·WH.
    data.fe = WH * input.denorm / twoPiTen;
    data.logTop = plot::logMagnitudeTop(data.dB);
    data.linearTop = plot::oneTwoFiveTop(data.magnitude);
    return data;
}

std::string standardResistorName(std::size_t index) {
    // Indexes 0..6 are R1..R7, 7 is RA, and every index from 8 up reads RB.
    if (index < 7) return "R" + std::to_string(index + 1);
    return index == 7 ? "RA" : "RB";
}

StagePolynomial StageDesigner::formStage(const ActiveDesign& design, PairingCursor& cursor) const {
    return active::formStage(design, cursor);
}

StageGain StageDesigner::addStage(CumulativeResponse& response, const FrequencyGrid& grid,
                                  const StagePolynomial& p) const {
    // The default adds no node peaks: NodePeaks stays all zero.
    return {addStageGain(response, grid, p), {}};
}

int StageDesigner::stageCount(const ActiveDesign& design) const {
    return stageTotal(design);
}

std::string StageDesigner::stageHeadingText(int stage, int total) const {
    return stageHeading(stage, total);
}

std::string StageDesigner::stageFunctionLine(const ActiveDesign& design, const StagePolynomial& p,
                                             double g) const {
    // The stage gain g becomes the numerator scale, so the printed numerator includes it.
    return stagePolynomialLine(p, g, design.file.denorm);
}

std::string standardResistorReport(int stage, std::span<const double> resistors,
                                   std::span<const std::string> names) {
    // Each row starts with the resistor's name; the four value columns follow at 1, 16, 32
    // and 48 counted from the name column's end.
    constexpr std::size_t name = 6;
    std::string text = "   RESISTOR VALUES FOR STAGE" + printedNumber(stage) + "\n";
    text += atColumn(atColumn(atColumn(atColumn("", name + 1) + "EXACT VALUE", name + 16) +
                                  "CLOSEST 10%",
                              name + 32) +
                         "CLOSEST 5%",
                     name + 48) +
            "CLOSEST 1%  ";
    for (std::size_t i = 0; i < resistors.size(); ++i) {
        const double r = resistors[i];
        // Zero, negative, NaN and values above 1e12 are skipped, so the zero padding designs add
        // prints nothing. The index still names each row, so a skipped row does not shift the
        // names after it.
        if (!(r > 0 && r <= 1e12)) continue;
        const auto label = i < names.size() ? names[i] : standardResistorName(i);
        std::string row = atColumn(label, name + 1) + singleText(r);
        row =
            atColumn(std::move(row), name + 16) + singleText(nearestStandardValue(r, Series::E12));
        row =
            atColumn(std::move(row), name + 32) + singleText(nearestStandardValue(r, Series::E24));
        row =
            atColumn(std::move(row), name + 48) + singleText(nearestStandardValue(r, Series::E96));
        text += "\n" + row;
    }
    return text;
}

}  // namespace quarnel::core::synthesis::active
