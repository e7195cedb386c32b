#include "core/synthesis/passive/ladder_prototype.h"
#include "support/print_fields.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using quarnel::core::Family;
using quarnel::core::synthesis::passive::infiniteLoad;
using quarnel::core::synthesis::passive::ladderPrototype;
using quarnel::core::synthesis::passive::LadderRequest;

// ---- Element values against the published tables ----
// Matthaei, Young & Jones, Microwave Filters, Impedance-Matching Networks and Coupling
// Structures, tables 4.05-1 (maximally flat) and 4.05-2(a) (0.5 dB ripple), given to four
// decimals: hence the tolerance of 1E-4.

using quarnel::test::PrintTo;

struct TableRow {
    Family family;
    int n;
    std::vector<double> g;
};

class PrototypeTable : public ::testing::TestWithParam<TableRow> {};

TEST_P(PrototypeTable, EqualTerminationsGiveTheTabulatedElements) {
    const auto& row = GetParam();
    LadderRequest request;
    request.family = row.family;
    request.n = row.n;
    request.rippleDb = 0.5;
    request.rsource = 50;
    request.rout = 50;
    const auto p = ladderPrototype(request);
    ASSERT_EQ(p.elements.size(), row.g.size());
    for (std::size_t k = 0; k < row.g.size(); ++k)
        EXPECT_NEAR(p.elements[k], row.g[k], 1e-4) << "element " << k + 1;
    EXPECT_DOUBLE_EQ(p.rout, 50);
    EXPECT_DOUBLE_EQ(p.rref, 50);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Tables, PrototypeTable, ::testing::Values(
    TableRow{Family::Butterworth, 1, {2}},
    TableRow{Family::Butterworth, 3, {1, 2, 1}},
    TableRow{Family::Butterworth, 4, {0.7654, 1.8478, 1.8478, 0.7654}},
    TableRow{Family::Butterworth, 5, {0.6180, 1.6180, 2, 1.6180, 0.6180}},
    TableRow{Family::Tchebyscheff, 3, {1.5963, 1.0967, 1.5963}},
    TableRow{Family::Tchebyscheff, 5, {1.7058, 1.2296, 2.5408, 1.2296, 1.7058}}));
// clang-format on

// Equal terminations cannot carry the zero-frequency loss of an even-order Tchebyscheff ladder:
// the load is raised to the tabulated ratio g5 = 1.9841 (same table, n = 4). The ladder then
// begins with a series inductor; seen from the source its values are the table's.
TEST(LadderPrototype, UnrealisableEvenTchebyscheffSaysSoAndRaisesTheLoad) {
    LadderRequest request;
    request.family = Family::Tchebyscheff;
    request.n = 4;
    request.rippleDb = 0.5;
    request.rsource = 50;
    request.rout = 50;
    const auto p = ladderPrototype(request);
    ASSERT_EQ(p.reportLines.size(), 2u);
    EXPECT_EQ(p.reportLines[0], " Filter is not realizable with ROUT = 50 ohms");
    EXPECT_EQ(p.reportLines[1].rfind(" Value of ROUT, before transforms, is 99.2", 0), 0u)
        << p.reportLines[1];
    EXPECT_EQ(p.reportLines[1].substr(p.reportLines[1].size() - 5), " ohms");
    EXPECT_NEAR(p.rout / p.rsource, 1.9841, 1e-4);

    EXPECT_EQ(p.dual1, 1);  // Tchebyscheff placement: element 1 is a series branch
    const double toSource = p.rref / p.rsource;
    const std::vector<double> table{1.6703, 1.1926, 2.3661, 0.8419};
    for (int k = 0; k < 4; ++k) {
        const double seen = k % 2 == 0 ? p.elements[k] * toSource : p.elements[k] / toSource;
        EXPECT_NEAR(seen, table[k], 1e-4) << "element " << k + 1;
    }
}

TEST(LadderPrototype, LoadBelowSourceIsReplacedBelowTheSource) {
    LadderRequest request;
    request.family = Family::Tchebyscheff;
    request.n = 2;
    request.rippleDb = 0.5;
    request.rsource = 100;
    request.rout = 90;
    const auto p = ladderPrototype(request);
    ASSERT_EQ(p.reportLines.size(), 2u);
    // 0.5 dB, n = 2: coth²(B/2) = 1.9841 (same table), so the load becomes 100 / 1.9841.
    EXPECT_NEAR(p.rout, 100 / 1.9841, 1e-2);
}

TEST(LadderPrototype, RealisableEvenTchebyscheffKeepsItsLoadAndWritesNoLines) {
    LadderRequest request;
    request.family = Family::Tchebyscheff;
    request.n = 4;
    request.rippleDb = 0.5;
    request.rsource = 50;
    request.rout = 150;
    const auto p = ladderPrototype(request);
    EXPECT_TRUE(p.reportLines.empty());
    EXPECT_DOUBLE_EQ(p.rout, 150);
}

// An open load: the ladder is computed from the load end and referred to it; seen from a
// 1-ohm source the third-order Butterworth values are 0.5, 4/3, 1.5 (Williams & Taylor,
// table 11-2, RL = infinity). The load of 1E+08 stands for infinity: 1E-5 covers it.
TEST(LadderPrototype, OpenLoadReversesTheElementsAndRefersThemToTheLoad) {
    LadderRequest request;
    request.n = 3;
    request.rsource = 50;
    request.rout = infiniteLoad;
    request.dual1 = 1;
    const auto p = ladderPrototype(request);
    EXPECT_EQ(p.dual1, 0);
    EXPECT_DOUBLE_EQ(p.rref, infiniteLoad);
    const double toSource = request.rsource / p.rref;
    EXPECT_NEAR(p.elements[0] * toSource, 0.5, 1e-5);      // shunt C
    EXPECT_NEAR(p.elements[1] / toSource, 4.0 / 3, 1e-5);  // series L
    EXPECT_NEAR(p.elements[2] * toSource, 1.5, 1e-5);      // shunt C
}

TEST(LadderPrototype, ZeroSourceIsComputedAsATenthOfAnOhmWithASeriesElementFirst) {
    LadderRequest request;
    request.n = 3;
    request.rsource = 0;
    request.rout = 50;
    const auto zero = ladderPrototype(request);
    request.rsource = 0.1;
    request.dual1 = 1;
    const auto tenth = ladderPrototype(request);
    EXPECT_DOUBLE_EQ(zero.rsource, 0.1);
    EXPECT_EQ(zero.dual1, 1);
    EXPECT_EQ(zero.elements, tenth.elements);
    EXPECT_DOUBLE_EQ(zero.rref, tenth.rref);
}

// Even orders: the termination ratio decides the first branch whatever the choice.
struct EvenPlacement {
    Family family;
    double rsource, rout;
    int dual1In;
    int dual1Out;
};

class EvenOrderPlacement : public ::testing::TestWithParam<EvenPlacement> {};

TEST_P(EvenOrderPlacement, TerminationRatioFixesTheFlag) {
    const auto& c = GetParam();
    LadderRequest request;
    request.family = c.family;
    request.n = 4;
    request.rippleDb = 0.5;
    request.rsource = c.rsource;
    request.rout = c.rout;
    request.dual1 = c.dual1In;
    EXPECT_EQ(ladderPrototype(request).dual1, c.dual1Out);
}

// Butterworth: 0 puts a series branch first for even n; Tchebyscheff counts the other way.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, EvenOrderPlacement, ::testing::Values(
    EvenPlacement{Family::Butterworth, 50, 100, 0, 0},
    EvenPlacement{Family::Butterworth, 50, 100, 1, 0},
    EvenPlacement{Family::Butterworth, 100, 50, 0, 1},
    EvenPlacement{Family::Butterworth, 100, 50, 1, 1},
    EvenPlacement{Family::Butterworth, 50, 50, 0, 0},
    EvenPlacement{Family::Butterworth, 50, 50, 1, 1},
    EvenPlacement{Family::Tchebyscheff, 50, 300, 0, 1},
    EvenPlacement{Family::Tchebyscheff, 50, 300, 1, 1},
    EvenPlacement{Family::Tchebyscheff, 300, 50, 0, 0},
    EvenPlacement{Family::Tchebyscheff, 300, 50, 1, 0}));
// clang-format on

}  // namespace
