// The simulator session against circuits whose AC response is known in closed form, and its
// handling of circuits it cannot read or finish.
#include "core/simulation/ngspice_session.h"
#include "support/print_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

namespace quarnel::core::simulation {
namespace {

using Complex = std::complex<double>;
constexpr double twoPi = 2 * std::numbers::pi;

std::unique_ptr<NgspiceSession> openOrSkip() {
    std::string failure;
    auto session = NgspiceSession::open(failure);
    if (!session) ADD_FAILURE() << failure;
    return session;
}

using quarnel::test::PrintTo;

struct ClosedFormCase {
    const char* name;
    std::vector<std::string> lines;  // the output is node 2
    std::function<Complex(double)> response;
};

// R = 1 kOhm, C = 100 nF, L = 10 mH: corner 1.59 kHz, LC resonance 5.03 kHz, series-RLC Q 0.316
// (R = 1 kOhm) or 3.16 (R = 100 Ohm).
const std::vector<ClosedFormCase> closedFormCases = {
    {"rc_lowpass",
     {"* rc", "V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 100n", ".end"},
     [](double f) { return 1.0 / Complex(1, twoPi * f * 1e3 * 100e-9); }},
    {"cr_highpass",
     {"* cr", "V1 1 0 AC 1", "C1 1 2 100n", "R1 2 0 1k", ".end"},
     [](double f) {
         const Complex x(0, twoPi * f * 1e3 * 100e-9);
         return x / (1.0 + x);
     }},
    {"rlc_lowpass_output_across_c",
     {"* rlc", "V1 1 0 AC 1", "R1 1 3 100", "L1 3 2 10m", "C1 2 0 100n", ".end"},
     [](double f) {
         const double w = twoPi * f;
         return 1.0 / Complex(1 - w * w * 10e-3 * 100e-9, w * 100 * 100e-9);
     }},
    {"rlc_bandpass_output_across_r",
     {"* rlc", "V1 1 0 AC 1", "L1 1 3 10m", "C1 3 2 100n", "R1 2 0 1k", ".end"},
     [](double f) {
         const double w = twoPi * f;
         const Complex z(1e3, w * 10e-3 - 1 / (w * 100e-9));
         return 1e3 / z;
     }},
};

class ClosedForm : public ::testing::TestWithParam<ClosedFormCase> {};

// ngspice solves the nodal equations of these circuits in double precision: the values agree
// with the closed forms to rounding, so 1e-9 relative is far above the noise and far below any
// wrong element, node or sign.
TEST_P(ClosedForm, SimulatedResponseEqualsClosedForm) {
    const auto& c = GetParam();
    auto session = openOrSkip();
    ASSERT_TRUE(session);
    ASSERT_FALSE(session->load(c.lines));
    const auto outcome = session->runAc({AcSweep::Spacing::Decade, 20, 10, 1e6}, "2");
    ASSERT_FALSE(outcome.failure) << *outcome.failure;
    ASSERT_EQ(outcome.response.frequencies.size(), 101u);
    EXPECT_DOUBLE_EQ(outcome.response.frequencies.front(), 10);
    EXPECT_NEAR(outcome.response.frequencies.back(), 1e6, 1e-6);
    for (std::size_t i = 0; i < outcome.response.frequencies.size(); ++i) {
        const double f = outcome.response.frequencies[i];
        const Complex expected = c.response(f);
        EXPECT_LT(std::abs(outcome.response.values[i] - expected), 1e-9 * std::abs(expected))
            << c.name << " at " << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Circuits, ClosedForm, ::testing::ValuesIn(closedFormCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NgspiceSession, AlteredValueMovesTheCorner) {
    auto session = openOrSkip();
    ASSERT_TRUE(session);
    ASSERT_FALSE(session->load({"* rc", "V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 100n", ".end"}));
    ASSERT_FALSE(session->alter("R1", 2000));
    const auto outcome = session->runAc({AcSweep::Spacing::Linear, 1, 1000, 1000}, "2");
    ASSERT_FALSE(outcome.failure);
    const Complex expected = 1.0 / Complex(1, twoPi * 1000 * 2e3 * 100e-9);
    EXPECT_NEAR(std::abs(outcome.response.values.at(0)), std::abs(expected), 1e-12);
    EXPECT_TRUE(session->alter("RNOSUCH", 1).has_value());
}

// A circuit ngspice cannot read is refused with ngspice's own words, and the session is usable
// afterwards.
TEST(NgspiceSession, CorruptCircuitGivesTheSimulatorsMessage) {
    struct Case {
        std::vector<std::string> lines;
        const char* mentions;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"* bad value", "V1 1 0 AC 1", "R1 1 2 abc", "C1 2 0 1n", ".end"}, "r1 1 2 abc"},
        {{"* unknown model", "V1 1 0 AC 1", "R1 1 2 1k", "Q1 2 1 0 nosuch", ".end"}, "nosuch"},
    };
    // clang-format on
    for (const auto& c : cases) {
        auto session = openOrSkip();
        ASSERT_TRUE(session);
        const auto failure = session->load(c.lines);
        ASSERT_TRUE(failure.has_value()) << c.lines[0];
        EXPECT_NE(failure->find("The simulator cannot read the circuit"), std::string::npos);
        EXPECT_NE(failure->find(c.mentions), std::string::npos) << *failure;
        const auto run = session->runAc({AcSweep::Spacing::Linear, 3, 10, 100}, "2");
        EXPECT_TRUE(run.failure.has_value()) << "an analysis ran without a circuit";
    }
    auto session = openOrSkip();
    ASSERT_TRUE(session);
    ASSERT_FALSE(session->load({"* rc", "V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 100n", ".end"}));
    EXPECT_FALSE(session->runAc({AcSweep::Spacing::Linear, 3, 10, 100}, "2").failure);
}

TEST(NgspiceSession, MissingNodeIsNamed) {
    auto session = openOrSkip();
    ASSERT_TRUE(session);
    ASSERT_FALSE(session->load({"* rc", "V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 100n", ".end"}));
    const auto outcome = session->runAc({AcSweep::Spacing::Linear, 3, 10, 100}, "7");
    ASSERT_TRUE(outcome.failure);
    EXPECT_NE(outcome.failure->find("node 7"), std::string::npos) << *outcome.failure;
}

// An analysis longer than its limit is halted (its child ended), reported, and leaves a working
// session that still holds the circuit and the values altered before.
TEST(NgspiceSession, AnalysisBeyondItsTimeLimitIsHalted) {
    auto session = openOrSkip();
    ASSERT_TRUE(session);
    ASSERT_FALSE(session->load({"* rc", "V1 1 0 AC 1", "R1 1 2 1k", "C1 2 0 100n", ".end"}));
    ASSERT_FALSE(session->alter("R1", 2000));
    const auto slow = session->runAc({AcSweep::Spacing::Linear, 20000000, 1, 1e6}, "2",
                                     std::chrono::milliseconds(100));
    ASSERT_TRUE(slow.failure);
    EXPECT_EQ(*slow.failure, "The AC analysis did not finish within .1 s and was stopped.");
    const auto quick = session->runAc({AcSweep::Spacing::Linear, 1, 1000, 1000}, "2");
    ASSERT_FALSE(quick.failure) << *quick.failure;
    const Complex expected = 1.0 / Complex(1, twoPi * 1000 * 2e3 * 100e-9);
    EXPECT_NEAR(std::abs(quick.response.values.at(0)), std::abs(expected), 1e-12);
}

}  // namespace
}  // namespace quarnel::core::simulation
