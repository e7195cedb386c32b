#include "core/tools/rf/line_impedance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarnel::core::tools::rf {
namespace {

const CalculatorForm& formOf(LineKind kind) {
    return lineForms()[static_cast<std::size_t>(kind)];
}

std::vector<std::string> defaultTexts(const CalculatorForm& form) {
    std::vector<std::string> texts;
    for (const auto& input : form.inputs)
        texts.push_back(input.defaultText);
    return texts;
}

// Every window opens on a typical board build-up whose result a board designer knows: the
// microstrip values are the calculator's documented worked example (138 ps/in, 60.6 ohms,
// 8.37 nH/in, 2.28 pF/in); the stripline sits on 50 ohms and the differential pairs on the
// usual 100 and 90 ohm targets (values worked by hand from the closed forms). Tolerances are
// half a unit in the last digit given.
TEST(LineImpedance, DefaultsGiveTheirKnownImpedances) {
    // clang-format off
    const struct { LineKind kind; std::vector<double> expected, tolerance; } cases[] = {
        {LineKind::Microstrip,             {60.6, 138, 8.37, 2.28}, {0.05, 0.5, 0.005, 0.005}},
        {LineKind::Stripline,              {50.1},                  {0.05}},
        {LineKind::BroadsideStripline,     {49.49},                 {0.005}},
        {LineKind::DifferentialMicrostrip, {100.2},                 {0.05}},
        {LineKind::DifferentialStripline,  {90.7},                  {0.05}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto& form = formOf(c.kind);
        const auto result = evaluateForm(form, defaultTexts(form));
        ASSERT_TRUE(result.computed()) << form.code;
        ASSERT_EQ(result.values.size(), form.outputs.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(result.values[i], c.expected[i], c.tolerance[i])
                << form.code << " " << form.outputs[i].name;
        }
    }
}

TEST(LineImpedance, ThicknessWithATrailingBlankReadsAsItsNumber) {
    const auto& form = formOf(LineKind::BroadsideStripline);
    auto texts = defaultTexts(form);
    ASSERT_EQ(texts[1], "1 ");  // the window's own default text
    const auto blank = evaluateForm(form, texts);
    texts[1] = "1";
    const auto plain = evaluateForm(form, texts);
    ASSERT_TRUE(blank.computed());
    EXPECT_EQ(blank.values, plain.values);
}

// The lossless-line relations that tie the four results together: with L in nH and C in pF
// per inch, L/C = Zo²/1000 and L·C = Tpd²/1000.
TEST(LineImpedance, InductanceAndCapacitanceFollowFromDelayAndImpedance) {
    for (auto kind : {LineKind::Microstrip, LineKind::Stripline, LineKind::BroadsideStripline,
                      LineKind::AsymmetricStripline}) {
        const auto r = lineImpedance(kind, {5, 1.4, 6, 7, 3.8});
        ASSERT_TRUE(r.messages.empty());
        EXPECT_NEAR(r.inductance / r.capacitance * 1000, r.impedance * r.impedance, 1e-9);
        EXPECT_NEAR(r.inductance * r.capacitance * 1000, r.tpd * r.tpd, 1e-9);
    }
}

// Far apart, the two traces of a pair no longer couple: the differential impedance becomes
// twice the single-ended impedance of one trace (174 = 2·87, 120 = 2·60).
TEST(LineImpedance, UncoupledPairIsTwiceTheSingleTrace) {
    const LineDimensions pair{5, 1.4, 4.7, 1e4, 4.2};
    EXPECT_NEAR(lineImpedance(LineKind::DifferentialMicrostrip, pair).impedance,
                2 * lineImpedance(LineKind::Microstrip, pair).impedance, 1e-9);
    EXPECT_NEAR(lineImpedance(LineKind::DifferentialStripline, pair).impedance,
                2 * lineImpedance(LineKind::Stripline, pair).impedance, 1e-9);
    // Closer traces couple more and lower the differential impedance.
    EXPECT_LT(lineImpedance(LineKind::DifferentialMicrostrip, {5, 1.4, 4.7, 3, 4.2}).impedance,
              lineImpedance(LineKind::DifferentialMicrostrip, {5, 1.4, 4.7, 8, 4.2}).impedance);
}

TEST(LineImpedance, WiderTraceOrThinnerDielectricLowersTheImpedance) {
    for (auto kind : {LineKind::Microstrip, LineKind::Stripline, LineKind::BroadsideStripline,
                      LineKind::AsymmetricStripline, LineKind::DifferentialMicrostrip,
                      LineKind::DifferentialStripline}) {
        const double base = lineImpedance(kind, {5, 1.4, 6, 6, 4.2}).impedance;
        EXPECT_LT(lineImpedance(kind, {6, 1.4, 6, 6, 4.2}).impedance, base);
        EXPECT_LT(lineImpedance(kind, {5, 1.4, 5, 6, 4.2}).impedance, base);
        EXPECT_LT(lineImpedance(kind, {5, 1.4, 6, 6, 4.6}).impedance, base);
    }
}

// Dimensions outside what the formulas describe give a message on the field to correct and
// no numbers (never a negative or NaN impedance shown as a result).
TEST(LineImpedance, DimensionsOutsideTheFormulasAreNamed) {
    // clang-format off
    const struct { LineKind kind; LineDimensions d; int field; const char* message; } cases[] = {
        {LineKind::Microstrip, {0, 1.4, 4.7, 0, 4.2},   0, "w (trace width) must be above 0."},
        {LineKind::Microstrip, {5, -1, 4.7, 0, 4.2},    1, "t (trace thickness) must not be negative."},
        {LineKind::Stripline,  {4, 1.4, 0, 0, 4.2},     2, "h (dielectric thickness) must be above 0."},
        {LineKind::Stripline,  {4, 1.4, 6, 0, 0.5},     3, "er (relative dielectric constant) must be at least 1."},
        {LineKind::DifferentialStripline, {4, 1.4, 6, 6, 0}, 4,
         "er (relative dielectric constant) must be at least 1."},
        {LineKind::DifferentialMicrostrip, {5, 1.4, 4.7, 0, 4.2}, 3, "d (trace separation) must be above 0."},
        {LineKind::BroadsideStripline, {5, 1, 5, -2, 4.2}, 3, "h1 (inner dielectric thickness) must be above 0."},
        // w/h = 8: 5.98·h below 0.8·w + t, the logarithm would turn the impedance negative.
        {LineKind::Microstrip, {40, 1.4, 5, 0, 4.2}, 0,
         "The trace is too wide for its dielectric: the formula needs 5.98·h above 0.8·w + t."},
        {LineKind::Stripline, {40, 1.4, 5, 0, 4.2}, 0,
         "The trace is too wide for its dielectric: the formula needs 1.9·(2·h + t) above 0.8·w + t."},
        // The asymmetric correction 1 − h/(4·h1) is not positive for h1 ≤ h/4.
        {LineKind::AsymmetricStripline, {4.5, 1.4, 5, 1.25, 4.2}, 3,
         "h1 (inner dielectric thickness) must be above h/4 for this formula."},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto r = lineImpedance(c.kind, c.d);
        ASSERT_EQ(r.messages.size(), 1u) << c.message;
        EXPECT_EQ(r.messages[0], (FormMessage{c.message, c.field}));
    }
}

TEST(LineImpedance, TextThatIsNotANumberIsRefusedByFieldName) {
    const auto& form = formOf(LineKind::DifferentialMicrostrip);
    auto texts = defaultTexts(form);
    texts[3] = "5 mils";
    const auto r = evaluateForm(form, texts);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].field, 3);
    EXPECT_EQ(r.messages[0].text.rfind("d (trace separation): \"5 mils\" is not a number.", 0), 0u)
        << r.messages[0].text;
    EXPECT_TRUE(r.values.empty());
}

TEST(LineImpedance, ResultsAreWrittenInSinglePrecision) {
    const auto& form = formOf(LineKind::Microstrip);
    const auto r = evaluateForm(form, defaultTexts(form));
    EXPECT_EQ(resultLines(form, r),
              (std::vector<std::string>{"Zo = 60.59158 ohms", "Tpd = 138.203 ps/inch",
                                        "L = 8.373941 nH/inch", "C = 2.280895 pF/inch"}));
}

}  // namespace
}  // namespace quarnel::core::tools::rf
