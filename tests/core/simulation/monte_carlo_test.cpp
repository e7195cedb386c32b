// Monte Carlo yield: reproducible draws, the mask, cancelling.
#include "core/simulation/monte_carlo.h"
#include "core/simulation/verification.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quarnel::core::simulation {
namespace {

constexpr double twoPi = 2 * std::numbers::pi;

// An RC lowpass (1 kOhm, 100 nF: corner 1.59 kHz) and its target, the first-order pole.
SpiceDeck rcDeck() {
    auto parsed = parseSpiceDeck({"* ACTIVE LOWPASS", "VIN 1 0 AC 1", "R1 1 2 1k", "C1 2 0 100n",
                                  ".END"});
    EXPECT_FALSE(parsed.error);
    return parsed.deck;
}

Target rcTarget() {
    Target t;
    t.poles = {-1.0};
    t.denorm = 1 / (1e3 * 100e-9);
    t.fl = t.denorm / twoPi;
    return t;
}

const AcSweep rcSweep{AcSweep::Spacing::Linear, 1000, 20, 20000};

MonteCarloOptions options(int runs, Tolerances tolerances, std::uint64_t seed = 7) {
    MonteCarloOptions o;
    o.runs = runs;
    o.seed = seed;
    o.tolerances = tolerances;
    o.mask.stopbandDb = 15;
    return o;
}

TEST(MonteCarlo, ZeroTolerancesGiveFullYieldAndIdenticalRuns) {
    const auto result = runMonteCarlo(rcDeck(), rcTarget(), rcSweep, options(20, {0, 0, 0, 0}));
    ASSERT_FALSE(result.failure) << *result.failure;
    EXPECT_EQ(result.runs, 20);
    EXPECT_EQ(result.passed, 20);
    EXPECT_DOUBLE_EQ(result.yieldPercent(), 100);
    for (const auto& run : result.allRuns)
        EXPECT_EQ(run.check.marginDb, result.allRuns.front().check.marginDb) << run.index;
    // The nominal run reads the values as the file writes them ("100n"), the runs as numbers
    // handed over in full; the two agree to the last bits.
    for (std::size_t i = 0; i < result.nominalDb.size(); ++i) {
        EXPECT_NEAR(result.envelopeLowDb[i], result.nominalDb[i], 1e-9);
        EXPECT_NEAR(result.envelopeHighDb[i], result.nominalDb[i], 1e-9);
    }
    // The circuit is its target: the passband margin is the mask's allowance.
    EXPECT_NEAR(result.allRuns.front().check.marginDb, 0.5, 1e-6);
}

TEST(MonteCarlo, RunsAreReproducibleFromSeedAndIndex) {
    const Tolerances wide{0.2, 0.2, 0, 0};
    const auto first = runMonteCarlo(rcDeck(), rcTarget(), rcSweep, options(12, wide));
    const auto again = runMonteCarlo(rcDeck(), rcTarget(), rcSweep, options(12, wide));
    const auto shorter = runMonteCarlo(rcDeck(), rcTarget(), rcSweep, options(5, wide));
    const auto reseeded = runMonteCarlo(rcDeck(), rcTarget(), rcSweep, options(12, wide, 8));
    ASSERT_FALSE(first.failure);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(first.allRuns[k].check.marginDb, again.allRuns[k].check.marginDb) << k;
        if (k < 5) {
            EXPECT_EQ(first.allRuns[k].check.marginDb, shorter.allRuns[k].check.marginDb);
        }
    }
    int differing = 0;
    for (int k = 0; k < 12; ++k)
        differing += first.allRuns[k].check.marginDb != reseeded.allRuns[k].check.marginDb;
    EXPECT_EQ(differing, 12);
    // ±20 % on R and C moves the corner far beyond a 0.5 dB allowance in some runs, and the
    // envelope opens around the nominal response.
    EXPECT_LT(first.passed, first.runs);
    EXPECT_LT(first.worst.front().check.marginDb, 0);
    EXPECT_LE(first.worst.front().check.marginDb, first.worst.back().check.marginDb);
    const std::size_t corner = 79;  // about 1.6 kHz
    EXPECT_LT(first.envelopeLowDb[corner], first.nominalDb[corner] - 0.1);
    EXPECT_GT(first.envelopeHighDb[corner], first.nominalDb[corner] + 0.1);
}

TEST(MonteCarlo, ProgressSeesEveryRunAndCancels) {
    auto o = options(50, {0.01, 0.01, 0, 0});
    std::vector<int> seen;
    o.progress = [&](int done, int total) {
        EXPECT_EQ(total, 50);
        seen.push_back(done);
        return done < 3;
    };
    const auto result = runMonteCarlo(rcDeck(), rcTarget(), rcSweep, o);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.runs, 3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(MonteCarlo, MaskHasPassbandAllowanceAndStopbandFloor) {
    const Target t = rcTarget();
    const std::vector<double> f = {100, 1000, t.fl, 5000, 50000, 500000};
    const auto mask = maskFor(t, f, {0.5, 20});
    // Losses count from the grid's peak (100 Hz, 0.0171 dB down): the corner is 2.9932 dB below.
    const double cornerLoss = 10 * std::log10(2) - 10 * std::log10(1 + std::pow(100 / t.fl, 2));
    EXPECT_NEAR(mask.passbandLossDb, cornerLoss, 1e-9);
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(mask.minLossDb[i], -0.5);
        EXPECT_NEAR(*mask.maxLossDb[i], cornerLoss + 0.5, 1e-9);
    }
    EXPECT_FALSE(mask.minLossDb[3]) << "10.6 dB at 5 kHz: transition";
    EXPECT_EQ(mask.minLossDb[4], 20.0) << "30 dB at 50 kHz clears 20 dB + margin";
    EXPECT_FALSE(mask.maxLossDb[4]);
    // A response 1 dB low everywhere misses the passband limit at the corner by 0.5 dB.
    std::vector<double> response;
    for (double hz : f)
        response.push_back(20 * std::log10(std::abs(targetResponse(t, hz))) - 1);
    const auto check = checkMask(mask, response, 20 * std::log10(std::abs(targetResponse(t, 100))));
    EXPECT_FALSE(check.passes());
    EXPECT_NEAR(check.marginDb, -0.5, 1e-9);
    EXPECT_DOUBLE_EQ(check.atHz, t.fl);
}

TEST(MonteCarlo, ToleranceTexts) {
    std::string error;
    const auto t = parseTolerances("R=1%,C=5%,L=0.02,GBW=20%", error);
    ASSERT_TRUE(t) << error;
    EXPECT_DOUBLE_EQ(t->resistor, 0.01);
    EXPECT_DOUBLE_EQ(t->capacitor, 0.05);
    EXPECT_DOUBLE_EQ(t->inductor, 0.02);
    EXPECT_DOUBLE_EQ(t->gbw, 0.2);
    for (const char* bad : {"R=", "Q=1%", "R=150%", "R=-1%", "R=x", "C5%"}) {
        EXPECT_FALSE(parseTolerances(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(MonteCarlo, HistogramCountsEveryRun) {
    const auto result = runMonteCarlo(rcDeck(), rcTarget(), rcSweep, options(40, {0.1, 0.1, 0, 0}));
    ASSERT_FALSE(result.failure);
    const auto histogram = marginHistogram(result, 8);
    ASSERT_EQ(histogram.counts.size(), 8u);
    int total = 0;
    for (int c : histogram.counts)
        total += c;
    EXPECT_EQ(total, 40);
    EXPECT_GT(histogram.counts.front(), 0);
    EXPECT_GT(histogram.counts.back(), 0);
}

// A deck changed in code after it was read is checked again before anything of it goes to
// the simulator: a part name such as "C1>file" would otherwise redirect the output of the
// simulator's "alter" command into that file.
TEST(MonteCarlo, NamesOutsideLettersDigitsAndUnderscoreNeverReachTheSimulator) {
    auto renamed = rcDeck();
    renamed.cards[2].name = "C1>/tmp/quarnel-must-not-exist";
    auto node = rcDeck();
    node.outputNode = "2;shell";
    for (const auto& deck : {renamed, node}) {
        const auto result = runMonteCarlo(deck, rcTarget(), rcSweep, options(1, {}));
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.runs, 0);
        const auto verified = verifyCircuit(deck, rcTarget(), {});
        EXPECT_TRUE(verified.failure);
        EXPECT_TRUE(verified.designedResponse.frequencies.empty());
    }
    EXPECT_NE(runMonteCarlo(renamed, rcTarget(), rcSweep, options(1, {})).failure->find("C1>/tmp"),
              std::string::npos);
}

}  // namespace
}  // namespace quarnel::core::simulation
