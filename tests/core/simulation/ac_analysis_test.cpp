// The as-built circuit: op-amp models, standard values and the comparison with the target.
#include "core/simulation/ac_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace quarnel::core::simulation {
namespace {

using Complex = std::complex<double>;
constexpr double twoPi = 2 * std::numbers::pi;

SpiceDeck deckOf(const std::vector<std::string>& lines) {
    auto parsed = parseSpiceDeck(lines);
    EXPECT_FALSE(parsed.error) << *parsed.error;
    return parsed.deck;
}

// Multiple-feedback lowpass, R1 = R2 = R3 = R: w0 = 1/(R sqrt(C1 C2)), Q = sqrt(C1/C2)/3.
// C1/C2 = 225 gives Q = 5; R sets f0 = 1 kHz.
constexpr double mfbC2 = 1e-9, mfbC1 = 225e-9;
const double mfbR = 1 / (twoPi * 1e3 * std::sqrt(mfbC1 * mfbC2));

std::vector<std::string> mfbLowpass() {
    const std::string r = std::to_string(mfbR);
    return {"* mfb lowpass", "VIN 1 0 AC 1",   "R1 1 2 " + r,       "R2 2 4 " + r,
            "R3 2 3 " + r,   "C1 2 0 225n",    "C2 3 4 1n",         "EAMP1 4 0 0 3 1E+06",
            ".END"};
}

// The stage with an amplifier of gain A by the asymptotic-gain model: with the amplifier's
// output forced to zero nothing reaches the output, so H = H∞·T/(1 + T) exactly, with H∞ the
// ideal response and T = A·β the loop gain, β = V(3)/V(4) of the passive network with the
// input grounded. Black's first-order estimate is H ≈ H∞·(1 − 1/T).
struct MfbModel {
    Complex ideal, loopGain;
};
MfbModel mfbModel(double hz, double gbw) {
    const Complex s(0, twoPi * hz);
    const double g = 1 / mfbR;
    // Node A: VA (3g + sC1) = VB g + Vo g; node B: VB (g + sC2) = VA g + Vo sC2; Vo = 1.
    const Complex a = 3 * g + s * mfbC1, b = g + s * mfbC2;
    const Complex beta = (g * g / a + s * mfbC2) / (b - g * g / a);
    const Complex gain = 1e6 / (1.0 + s * 1e6 / (twoPi * gbw));
    const Complex ideal =
        -1.0 / (s * s * mfbC1 * mfbC2 * mfbR * mfbR + s * mfbC2 * 3.0 * mfbR + 1.0);
    return {ideal, gain * beta};
}

double peakHz(const std::vector<double>& frequencies, const std::function<double(std::size_t)>& m) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < frequencies.size(); ++i)
        if (m(i) > m(best)) best = i;
    return frequencies[best];
}

// A 1 MHz amplifier under a Q = 5, 1 kHz stage: the simulated single-pole model equals the
// asymptotic-gain response to rounding, and its peak moves down by the amount Black's
// first-order estimate gives (7.2 Hz simulated, 6.8 Hz estimated: the neglected term is of the
// order of |1/T|² ≈ 0.5 % of the response near the peak).
TEST(AsBuiltOpAmp, MfbPeakShiftWithGbwMatchesFirstOrderEstimate) {
    const auto deck = deckOf(mfbLowpass());
    const AcSweep sweep{AcSweep::Spacing::Linear, 4001, 800, 1200};
    const auto ideal = simulateDeck(deck, sweep);
    ASSERT_FALSE(ideal.failure) << *ideal.failure;
    BuildOptions options;
    options.opAmp = {OpAmpModel::Kind::SinglePole, 1e6, 0};
    const auto built = simulateDeck(builtDeck(deck, options), sweep);
    ASSERT_FALSE(built.failure) << *built.failure;
    const auto& f = built.response.frequencies;
    for (std::size_t i = 0; i < f.size(); i += 100) {
        const auto m = mfbModel(f[i], 1e6);
        const Complex exact = m.ideal * m.loopGain / (1.0 + m.loopGain);
        EXPECT_LT(std::abs(built.response.values[i] - exact), 1e-6 * std::abs(exact)) << f[i];
    }
    const double idealPeak = peakHz(f, [&](std::size_t i) { return std::abs(ideal.response.values[i]); });
    const double builtPeak = peakHz(f, [&](std::size_t i) { return std::abs(built.response.values[i]); });
    const double estimatedPeak = peakHz(f, [&](std::size_t i) {
        const auto m = mfbModel(f[i], 1e6);
        return std::abs(m.ideal * (1.0 - 1.0 / m.loopGain));
    });
    const double shift = builtPeak - idealPeak;
    EXPECT_LT(shift, -5.0) << "the GBW should lower the peak";
    EXPECT_NEAR(shift, estimatedPeak - idealPeak, 0.1 * std::abs(shift));
}

// A unity-gain follower with a 1 kHz signal: the closed loop is A·k/(1 + A·k) for the
// amplifier gain A of the model and the divider k = RL/(RL + Rout) of the macro-model's output
// resistance against the load.
TEST(AsBuiltOpAmp, FollowerClosesTheLoopOfEachModel) {
    const auto deck = deckOf({"* follower", "VIN 1 0 AC 1", "EAMP1 2 0 1 2 1E+06", "RL 2 0 1k",
                              ".END"});
    const Complex s(0, twoPi * 1e3);
    const Complex singlePole = 1e6 / (1.0 + s * 1e6 / (twoPi * 1e6));
    struct Case {
        OpAmpModel model;
        Complex loopGain;
    };
    // clang-format off
    const Case cases[] = {
        {{OpAmpModel::Kind::Ideal, 1e6, 0},        1e6},
        {{OpAmpModel::Kind::SinglePole, 1e6, 0},   singlePole},
        {{OpAmpModel::Kind::Macro, 1e6, 100},      singlePole * (1e3 / 1.1e3)},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto outcome =
            simulateDeck(builtDeck(deck, {c.model, std::nullopt}), {AcSweep::Spacing::Linear, 1, 1e3, 1e3});
        ASSERT_FALSE(outcome.failure) << *outcome.failure;
        const Complex expected = c.loopGain / (1.0 + c.loopGain);
        EXPECT_LT(std::abs(outcome.response.values[0] - expected), 1e-9) << opAmpModelText(c.model);
    }
}

TEST(AsBuiltOpAmp, ModelTextsAreRead) {
    struct Case {
        const char* text;
        std::optional<OpAmpModel::Kind> kind;
        double gbw, rout;
    };
    // clang-format off
    const Case cases[] = {
        {"ideal",             OpAmpModel::Kind::Ideal,      1e6,   100},
        {"gbw=1e6",           OpAmpModel::Kind::SinglePole, 1e6,   100},
        {"GBW=10MEG,rout=75", OpAmpModel::Kind::Macro,      10e6,  75},
        {"gbw=3.5k",          OpAmpModel::Kind::SinglePole, 3.5e3, 100},
        {"gbw=0",             std::nullopt, 0, 0},
        {"gbw=-1",            std::nullopt, 0, 0},
        {"rout=50",           std::nullopt, 0, 0},
        {"gbw=1e6,x=2",       std::nullopt, 0, 0},
        {"fast",              std::nullopt, 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string error;
        const auto model = parseOpAmpModel(c.text, error);
        ASSERT_EQ(model.has_value(), c.kind.has_value()) << c.text;
        if (!model) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(model->kind, *c.kind) << c.text;
        EXPECT_DOUBLE_EQ(model->gbwHz, c.gbw) << c.text;
        EXPECT_DOUBLE_EQ(model->outputOhms, c.rout) << c.text;
    }
}

TEST(AsBuiltStandardValues, EachLetterRoundsToItsSeries) {
    const auto deck = deckOf({"* t", "R1 1 2 1580", "C1 2 0 4.4E-09", "L1 2 3 1.58E-03",
                              "R2 3 0 1E+10", "EAMP1 3 0 0 2 1E+06"});
    struct Case {
        const char* series;
        double r1, c1, l1;
    };
    // clang-format off
    const Case cases[] = {
        {"E96", 1580, 4.3e-9, 1.6e-3},
        {"E24", 1600, 4.3e-9, 1.6e-3},
        {"E12", 1500, 4.7e-9, 1.5e-3},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto built = builtDeck(deck, {{}, parseStandardSeries(c.series)});
        EXPECT_NEAR(built.cards[0].value, c.r1, 1e-9) << c.series;
        EXPECT_NEAR(built.cards[1].value, c.c1, 1e-21) << c.series;
        EXPECT_NEAR(built.cards[2].value, c.l1, 1e-15) << c.series;
        EXPECT_DOUBLE_EQ(built.cards[3].value, 1e10) << c.series;
        EXPECT_DOUBLE_EQ(built.cards[4].value, 1e6) << "the amplifier is no component";
    }
    EXPECT_FALSE(parseStandardSeries("E48"));
}

// A doubly terminated ladder sits below its normalised target by the loss of its
// terminations; that flat level is taken out, so the comparison sees only the shape.
TEST(AsBuiltComparison, PassiveLevelIsTakenFromTheCircuitActiveIsAbsolute) {
    // RC lowpass between equal 1 kOhm terminations: half the voltage, corner at 1/(2π·500·C).
    const auto deck = deckOf({"* PASSIVE  LOWPASS", "VIN 1 0 AC 1", "RS 1 2 1k", "C1 2 0 100n",
                              "RL 2 0 1k", ".END"});
    Target target;
    target.kind = Kind::Passive;
    target.poles = {-1.0};
    target.gain = 1;
    target.denorm = 1 / (500 * 100e-9);
    target.fl = target.denorm / twoPi;
    const auto outcome = simulateDeck(deck, {AcSweep::Spacing::Decade, 10, 10, 1e5});
    ASSERT_FALSE(outcome.failure);
    const double level = flatLevelDb(target, outcome.response);
    EXPECT_NEAR(level, 20 * std::log10(0.5), 1e-6);
    EXPECT_LT(compare(target, outcome.response, level).worstDb, 1e-9);
    target.kind = Kind::Active;
    EXPECT_EQ(flatLevelDb(target, outcome.response), 0);
    EXPECT_NEAR(compare(target, outcome.response, 0).worstDb, 6.0206, 1e-4);
}

}  // namespace
}  // namespace quarnel::core::simulation
