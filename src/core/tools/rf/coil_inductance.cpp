/*
 * Three coil calculators: the turns of a single-layer solenoid from a wanted inductance, and the
 * inductance of a toroid and of a flat spiral. Each validates its inputs into messages carrying
 * the index of the input at fault, returns without a value when any message exists, and otherwise
 * evaluates one closed-form expression. coilForms describes them as calculator forms whose compute
 * adapters unpack the input values in field order and wrap the value or the messages into a
 * FormResult.
 */
#include "core/tools/rf/coil_inductance.h"

#include <cmath>

namespace quarnel::core::tools::rf {

SolenoidResult solenoidTurns(const SolenoidInputs& in) {
    SolenoidResult r;
    const double values[] = {in.inductance, in.radius, in.length};
    for (int i = 0; i < 3; ++i) {
        // The negated test refuses NaN, zero and negative values alike; only the first bad input
        // is reported.
        if (!(values[i] > 0)) {
            r.messages.push_back({incorrectEntry, i});
            return r;
        }
    }
    // Wheeler's L = r²·N²/(9r + 10·len) solved for N; defaults 10, 0.05, 0.1 give 0.0025/1.45 =
    // 0.0017241, 10/0.0017241 = 5800, N ≈ 76.16.
    r.turns = std::sqrt(in.inductance / (in.radius * in.radius / (9 * in.radius + 10 * in.length)));
    return r;
}

InductanceResult toroidInductance(const ToroidInputs& in) {
    InductanceResult r;
    const auto need = [&](bool ok, int field, const char* text) {
        require(r.messages, ok, field, text);
    };
    need(in.outer > 0, 0, "d1 (outer diameter) must be above 0.");
    need(in.inner > 0, 1, "d2 (inner diameter) must be above 0.");
    need(in.turns > 0, 2, "N (number of turns) must be above 0.");
    need(in.height > 0, 3, "length (core height) must be above 0.");
    need(in.permeability > 0, 4, "ur (relative permeability) must be above 0.");
    // The diameter order is checked only once every value is positive, so it never joins a sign
    // message; equal diameters pass and give log 1 = 0, so 0 nH.
    if (r.messages.empty()) {
        need(in.outer >= in.inner, 0,
             "d1 (outer diameter) must not be smaller than d2 (inner diameter).");
    }
    if (!r.messages.empty()) return r;
    // Defaults 6.35, 3.175, 1 turn, 6.35, 1000 give 0.2·1000·1·6.35·ln 2 ≈ 880.3 nH.
    r.nanohenries = 0.2 * in.permeability * in.turns * in.turns * in.height *
                    std::log(in.outer / in.inner);
    return r;
}

InductanceResult spiralInductance(const SpiralInputs& in) {
    InductanceResult r;
    const auto need = [&](bool ok, int field, const char* text) {
        require(r.messages, ok, field, text);
    };
    need(in.outer > 0, 0, "d1 (outer diameter) must be above 0.");
    need(in.inner >= 0, 1, "d2 (inner diameter) must not be negative.");
    need(in.turns > 0, 2, "N (number of turns) must be above 0.");
    if (r.messages.empty()) {
        // Strictly larger with d2 ≥ 0 keeps the denominator 15·d1 − 7·d2 above 0.
        need(in.outer > in.inner, 0, "d1 (outer diameter) must be larger than d2 (inner diameter).");
    }
    if (!r.messages.empty()) return r;
    const double sum = in.outer + in.inner;
    // Defaults 6.35, 3.175, 6 turns: 4.921·36·9.525² ≈ 16072.6, divided by 95.25 − 22.225 =
    // 73.025, gives about 220.1 nH.
    r.nanohenries = 4.921 * in.turns * in.turns * sum * sum / (15 * in.outer - 7 * in.inner);
    return r;
}

namespace {

// The adapter indexes v without a size check; message field indices 0..4 match the order of the
// form's inputs, so the focus lands on the right field.
FormResult computeSolenoid(const std::vector<double>& v) {
    const auto r = solenoidTurns({v[0], v[1], v[2]});
    if (!r.messages.empty()) return {{}, r.messages};
    return {{r.turns}, {}};
}

FormResult computeToroid(const std::vector<double>& v) {
    const auto r = toroidInductance({v[0], v[1], v[2], v[3], v[4]});
    if (!r.messages.empty()) return {{}, r.messages};
    return {{r.nanohenries}, {}};
}

FormResult computeSpiral(const std::vector<double>& v) {
    const auto r = spiralInductance({v[0], v[1], v[2]});
    if (!r.messages.empty()) return {{}, r.messages};
    return {{r.nanohenries}, {}};
}

}  // namespace

const std::vector<CalculatorForm>& coilForms() {
    // Built once on first call as a function-local static; the returned reference stays valid for
    // the program's life.
    static const std::vector<CalculatorForm> forms = {
        {"Wheeler",
         "solenoid",
         "Wheeler Equation Inductance Calculator",
         {{"Text1", "ind", "Enter Desired Inductance in MicroHenries", "10"},
          {"Text2", "r", "Radius in Inches", "0.05"},
          {"Text3", "len", "Length in Inches", "0.1"}},
         {{"Text4", "N", "Number of Turns =", "Turns", ValueForm::TwoDecimals}},
         {"Single Layer Air Core Inductor ", " N = Sqr(IND / ((r ^ 2) / (9 *r + 10 * L)))"},
         &computeSolenoid},
        {"toroid1",
         "toroid",
         "Toroid Inductance Calculator",
         {{"Text1", "d1", "d1 (outer diameter)", "6.35"},
          {"Text2", "d2", "d2 (inner diameter)", "3.175"},
          {"Text3", "n", "N (number of turns)", "1"},
          {"Text5", "length", "length (core height)", "6.35"},
          {"Text6", "ur", "ur (relative permeability)", "1000"}},
         {{"Text4", "L", "L (nh) =", "nH"}},
         {"L = 0.2 * ur * N ^ 2 * length * Log(d1 / d2)", "Dimensional Units (mm)"},
         &computeToroid},
        {"SpiralInd",
         "spiral",
         "Air Core Flat Spiral Inductance Calculator",
         {{"Text1", "d1", "d1 (outer diameter)", "6.35"},
          {"Text2", "d2", "d2 (inner diameter)", "3.175"},
          {"Text3", "n", "N (number of turns)", "6"}},
         {{"Text4", "L", "L (nh) =", "nH"}},
         {"L = 4.921 * N ^ 2 * (d1 + d2) ^ 2 / (15 * d1 - 7 * d2)", "Dimensional Units (mm)"},
         &computeSpiral},
    };
    return forms;
}

}  // namespace quarnel::core::tools::rf
