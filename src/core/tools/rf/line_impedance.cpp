/*
 * Computes closed-form impedance for six printed-circuit line types. lineImpedance checks the
 * dimensions, forms the logarithm's argument with spacingRatio and rejects ratios of 1 or less. It
 * then applies the kind's formula. Single-ended kinds go on to delay, inductance and capacitance;
 * differential kinds return with the impedance alone. lineForms builds the six forms from
 * lineInputs, lineOutputs and lineForm, and computeLine<kind> turns a form's value vector into
 * LineDimensions. Because er is always the last input, fieldOf maps it to position 3 or 4.
 */
#include "core/tools/rf/line_impedance.h"

#include <cmath>

namespace quarnel::core::tools::rf {
namespace {

// Delay of a wave in air, 3.333 ps/mm, taken to ps per inch.
constexpr double airDelayPsPerMm = 3.333;
constexpr double mmPerInch = 25.4;
// 3.333 × 25.4 = 84.6582.
constexpr double airDelayPsPerInch = 84.6582;  // airDelayPsPerMm · mmPerInch

// W, T, H and H1 cast to form positions 0 to 3. Er is not cast; fieldOf places it by the line
// kind.
enum class Input { W, T, H, H1, Er };

// The position of an input in the line's form: er follows h directly on the lines without
// a fifth input.
int fieldOf(LineKind kind, Input input) {
    // Stripline (four inputs) puts er at 3; broadside and the differential lines (five inputs) put
    // it at 4.
    if (input == Input::Er) return hasSecondHeight(kind) ? 4 : 3;
    return static_cast<int>(input);
}

// Index 0 serves the broadside and asymmetric lines and index 1 the differential lines. The error
// text and the form label share these strings, so both read alike.
const char* const secondHeightLabel[] = {"h1 (inner dielectric thickness)",
                                         "d (trace separation)"};

// The dimensions the formulas need: positive widths and heights, a thickness that is not
// negative and a dielectric constant of at least 1 (nothing is slower than light in vacuum).
std::vector<FormMessage> checkDimensions(LineKind kind, const LineDimensions& d) {
    std::vector<FormMessage> messages;
    // Each check is tagged with the field position fieldOf gives for this kind, so the message
    // points at the right input of this line's form.
    const auto need = [&](bool ok, Input input, const std::string& text) {
        require(messages, ok, fieldOf(kind, input), text);
    };
    need(d.w > 0, Input::W, "w (trace width) must be above 0.");
    // Zero thickness is accepted; t only adds to widths and spacings.
    need(d.t >= 0, Input::T, "t (trace thickness) must not be negative.");
    need(d.h > 0, Input::H, "h (dielectric thickness) must be above 0.");
    if (hasSecondHeight(kind)) {
        need(d.h1 > 0, Input::H1,
             std::string(secondHeightLabel[isDifferential(kind) ? 1 : 0]) + " must be above 0.");
    }
    // Holding er at 1 or more also keeps √er positive, which several formulas divide by.
    need(d.er >= 1, Input::Er, "er (relative dielectric constant) must be at least 1.");
    return messages;
}

bool isMicrostrip(LineKind kind) {
    return kind == LineKind::Microstrip || kind == LineKind::DifferentialMicrostrip;
}

// The logarithm's argument of the impedance formula: the ratio of the ground spacing to the
// trace's effective width (0.8·w + t). A ratio of 1 or less means a trace so wide against its
// dielectric that the formula gives no positive impedance.
double spacingRatio(LineKind kind, const LineDimensions& d) {
    // Microstrip defaults w = 5, t = 1.4, h = 4.7: effective width 5.4, ratio 5.98·4.7/5.4 ≈
    // 5.205.
    const double effectiveWidth = 0.8 * d.w + d.t;
    if (isMicrostrip(kind)) return 5.98 * d.h / effectiveWidth;
    // Stripline defaults w = 4, t = 1.4, h = 6: 1.9·13.4/4.6 ≈ 5.535.
    return 1.9 * (2 * d.h + d.t) / effectiveWidth;
}

const char* rangeMessage(LineKind kind) {
    return isMicrostrip(kind)
               ? "The trace is too wide for its dielectric: the formula needs 5.98·h above "
                 "0.8·w + t."
               : "The trace is too wide for its dielectric: the formula needs 1.9·(2·h + t) above "
                 "0.8·w + t.";
}

}  // namespace

bool isDifferential(LineKind kind) {
    return kind == LineKind::DifferentialMicrostrip || kind == LineKind::DifferentialStripline;
}

bool hasSecondHeight(LineKind kind) {
    return kind != LineKind::Microstrip && kind != LineKind::Stripline;
}

LineResult lineImpedance(LineKind kind, const LineDimensions& d) {
    LineResult r;
    r.messages = checkDimensions(kind, d);
    if (!r.messages.empty()) return r;
    const double ratio = spacingRatio(kind, d);
    // A ratio at or below 1 gives a logarithm of zero or less. That means no positive impedance,
    // and at exactly 1 it would make C = Tpd/Zo divide by zero. The message is attached to the
    // width input.
    if (ratio <= 1) {
        r.messages.push_back({rangeMessage(kind), fieldOf(kind, Input::W)});
        return r;
    }
    const double logRatio = std::log(ratio);
    switch (kind) {
        case LineKind::Microstrip:
            // Delay from the effective dielectric constant of a surface trace.
            r.tpd = airDelayPsPerInch * std::sqrt(0.475 * d.er + 0.67);
            // Defaults with er = 4.2: 87/√5.61 ≈ 36.73, times ln 5.205 ≈ 1.650, gives Zo ≈ 60.6
            // ohms. Tpd = 84.6582·√2.665 ≈ 138.2 ps/inch.
            r.impedance = 87 / std::sqrt(d.er + 1.41) * logRatio;
            break;
        case LineKind::Stripline:
            // Defaults: Tpd = 84.6582·2.049 ≈ 173.5 ps/inch; Zo = 60/2.049·ln 5.535 ≈ 50.1 ohms.
            r.tpd = airDelayPsPerInch * std::sqrt(d.er);
            r.impedance = 60 / std::sqrt(d.er) * logRatio;
            break;
        case LineKind::BroadsideStripline:
        case LineKind::AsymmetricStripline: {
            // Stripline between the outer planes, reduced by the coupling to the second
            // trace (broadside) or to the nearer plane (asymmetric).
            const double correction = kind == LineKind::BroadsideStripline
                                          ? 1 - d.h / (4 * (d.h + d.h1 + d.t))
                                          : 1 - d.h / (4 * d.h1);
            // For broadside lines h/(4·(h + h1 + t)) stays below 1/4, so the correction is always
            // above 0.75. Only the asymmetric line reaches zero, once h1 is at most h/4. Defaults:
            // broadside 1 − 5/44 ≈ 0.886; asymmetric 1 − 5/26 ≈ 0.808.
            if (correction <= 0) {
                r.messages.push_back(
                    {"h1 (inner dielectric thickness) must be above h/4 for this formula.",
                     fieldOf(kind, Input::H1)});
                return r;
            }
            // The same value as airDelayPsPerInch·√er, with the product taken in a different
            // order.
            r.tpd = mmPerInch * (airDelayPsPerMm * std::sqrt(d.er));
            r.impedance = 80 / std::sqrt(d.er) * logRatio * correction;
            break;
        }
        case LineKind::DifferentialMicrostrip:
            // Returning here leaves tpd, inductance and capacitance at 0. The exponential factor
            // shrinks as the separation d closes, down to 0.52 at d = 0.
            r.impedance = 174 / std::sqrt(d.er + 1.41) * logRatio *
                          (1 - 0.48 * std::exp(-0.96 * d.h1 / d.h));
            return r;
        case LineKind::DifferentialStripline:
            // The factor reaches 0.653 at d = 0 and tends to 1 as the traces separate.
            r.impedance = 120 / std::sqrt(d.er) * logRatio *
                          (1 - 0.347 * std::exp(-2.9 * d.h1 / (2 * d.h + d.t)));
            return r;
    }
    // A lossless line: L = Tpd·Zo and C = Tpd/Zo (ps·ohm = pH, ps/ohm = pF).
    r.inductance = r.tpd * r.impedance / 1000;
    r.capacitance = r.tpd / r.impedance;
    return r;
}

namespace {

std::vector<FormInput> lineInputs(LineKind kind, const char* w, const char* t, const char* h,
                                  const char* second, const char* er) {
    // Only the two lines between outer planes call h the outer dielectric.
    const bool outer = kind == LineKind::BroadsideStripline || kind == LineKind::AsymmetricStripline;
    std::vector<FormInput> inputs = {
        {"Text1", "w", "w (trace width)", w},
        {"Text2", "t", "t (trace thickness)", t},
        {"Text3", "h", outer ? "h (outer dielectric thickness)" : "h (dielectric thickness)", h},
    };
    if (hasSecondHeight(kind)) {
        // The fifth input is always "Text9". It is named "d" on differential lines and "h1" on the
        // others.
        inputs.push_back({"Text9", isDifferential(kind) ? "d" : "h1",
                          secondHeightLabel[isDifferential(kind) ? 1 : 0], second});
    }
    inputs.push_back({"Text4", "er", "er (relative dielectric constant)", er});
    return inputs;
}

std::vector<FormOutput> lineOutputs(LineKind kind) {
    if (isDifferential(kind)) return {{"Text5", "Zd", "Zd, Differential Impedance, Ohms", "ohms"}};
    return {
        {"Text5", "Zo", "Zo, Single Ended Impedance, Ohms", "ohms"},
        {"Text6", "Tpd", "Propogation Delay, Tpd (ps/inch)", "ps/inch"},
        {"Text7", "L", "Inductance, L (nH/inch)", "nH/inch"},
        {"Text8", "C", "Capacitance, C (pF/inch)", "pF/inch"},
    };
}

template <LineKind kind>
FormResult computeLine(const std::vector<double>& v) {
    // er is read from the last value whether the form has four or five inputs. h1 stays 0 on the
    // four-input lines.
    LineDimensions d{v[0], v[1], v[2], 0, v.back()};
    if (hasSecondHeight(kind)) d.h1 = v[3];
    const auto r = lineImpedance(kind, d);
    FormResult result;
    result.messages = r.messages;
    if (!result.computed()) return result;
    if (isDifferential(kind)) {
        result.values = {r.impedance};
    } else {
        // The order matches lineOutputs: Zo, Tpd, L, C.
        result.values = {r.impedance, r.tpd, r.inductance, r.capacitance};
    }
    return result;
}

template <LineKind kind>
CalculatorForm lineForm(const char* code, const char* command, const char* caption,
                        std::vector<FormInput> inputs, std::vector<std::string> formulas) {
    // The formula lines come first, then the units, then the validity range of the line's family.
    std::vector<std::string> notes = std::move(formulas);
    notes.push_back("Dimensional Units (mils)");
    notes.push_back("1 oz = 1.4 mils = 0.03556mm");
    if (isMicrostrip(kind)) {
        notes.push_back("Valid for (w/h) from 0.1 to 3.0");
    } else {
        notes.push_back("Valid for (w/h) from 0.1 to 2.0");
        notes.push_back("and (t/h) less than 0.25");
    }
    // Each kind instantiates its own computeLine. The kind is fixed at compile time, and the form
    // holds a plain function pointer.
    return {code, command, caption, std::move(inputs), lineOutputs(kind), std::move(notes),
            &computeLine<kind>};
}

}  // namespace

const std::vector<CalculatorForm>& lineForms() {
    using K = LineKind;
    // Built once on the first call; the defaults are kept as text, as the form shows them.
    static const std::vector<CalculatorForm> forms = {
        lineForm<K::Microstrip>(
            "Micro1", "microstrip", " Microstrip Impedance Calculator",
            lineInputs(K::Microstrip, "5", "1.4", "4.7", "", "4.2"),
            {"zo = 87 / Sqr(1.41 + er) * Log(5.98 * h / (0.8 * w + t))",
             "Tpd = 84.6582 * Sqr(0.475 * er + 0.67)"}),
        lineForm<K::Stripline>("Strip1", "stripline", "Stripline Impedance Calculator",
                               lineInputs(K::Stripline, "4", "1.4", "6", "", "4.2"),
                               {"zo = 60 / Sqr(er) * Log(1.9 * (2 * h + t) / (0.8 * w + t))",
                                "Tpd = 84.6582 * Sqr(er)"}),
        lineForm<K::BroadsideStripline>(
            "broadstrip1", "broadside", "Broadside Coupled  Stripline Impedance Calculator",
            lineInputs(K::BroadsideStripline, "5", "1 ", "5", "5", "4.2"),
            {"zo = 80 / Sqr(er) * Log(1.9 * (2 * h + t) / (0.8 * w + t))",
             "     * (1 - h / (4 * (h + h1 + t)))", "Tpd = 25.4 * 3.333 * Sqr(er)"}),
        lineForm<K::AsymmetricStripline>(
            "astrip1", "asymmetric", "Asymmetric Stripline Impedance Calculator",
            lineInputs(K::AsymmetricStripline, "4.5", "1.4 ", "5", "6.5", "4.2"),
            {"zo = 80 / Sqr(er) * Log(1.9 * (2 * h + t) / (0.8 * w + t))",
             "     * (1 - h / (4 * h1))", "Tpd = 25.4 * 3.333 * Sqr(er)"}),
        lineForm<K::DifferentialMicrostrip>(
            "dmicro1", "diffmicrostrip", "Differential Microstrip Impedance Calculator",
            lineInputs(K::DifferentialMicrostrip, "5", "1.4", "4.7", "5", "4.2"),
            {"zd = 174 / Sqr(1.41 + er) * Log(5.98 * h / (0.8 * w + t))",
             "     * (1 - 0.48 * Exp(-0.96 * d / h))"}),
        lineForm<K::DifferentialStripline>(
            "dstrip1", "diffstripline", "Differential Stripline Impedance Calculator",
            lineInputs(K::DifferentialStripline, "4", "1.4", "6", "6", "4.2"),
            {"zd = 120 / Sqr(er) * Log(1.9 * (2 * h + t) / (0.8 * w + t))",
             "     * (1 - 0.347 * Exp(-2.9 * d / (2 * h + t)))"}),
    };
    return forms;
}

}  // namespace quarnel::core::tools::rf
