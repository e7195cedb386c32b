// Which cards are accepted, what they add to the network, and how the prompts show it.
#include "netsym/card_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "netsym/analysis_driver.h"
#include "netsym/fatal_error.h"
#include "support/print_fields.h"

namespace quarnel::netsym {
namespace {

using quarnel::test::PrintTo;

// One card line, the status readCard must return for it, and the table sizes it must leave in an
// otherwise empty network.
struct CardCase {
    const char* line;
    CardStatus status;
    int elements;  // table entries after the card
    int nullors;   // nullator/norator pairs after the card
};

class ReadCard : public ::testing::TestWithParam<CardCase> {};

// Each case starts from an empty Network, so the counts are exactly what that one card adds. The
// element count is checked against both graphs because every element entry gets one branch in the
// voltage graph and one in the current graph. Nullators and norators are checked against the same
// number because they are added in pairs.
TEST_P(ReadCard, AcceptsExactlyTheFieldsOfItsForm) {
    Network network;
    const CardCase& c = GetParam();
    EXPECT_EQ(readCard(network, c.line), c.status) << c.line;
    EXPECT_EQ(static_cast<int>(network.elements.size()), c.elements) << c.line;
    EXPECT_EQ(static_cast<int>(network.voltage.branches.size()), c.elements) << c.line;
    EXPECT_EQ(static_cast<int>(network.current.branches.size()), c.elements) << c.line;
    EXPECT_EQ(static_cast<int>(network.nullators.size()), c.nullors) << c.line;
    EXPECT_EQ(static_cast<int>(network.norators.size()), c.nullors) << c.line;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cards, ReadCard, ::testing::Values(
    CardCase{"R1 1 2 1000",            CardStatus::Accepted, 1, 0},
    CardCase{"r1 1 2 1000",            CardStatus::Accepted, 1, 0},
    CardCase{"R1 1 2",                 CardStatus::Rejected, 0, 0},  // value missing
    CardCase{"R1 1 2 1000 7",          CardStatus::Rejected, 0, 0},  // surplus number
    CardCase{"R1 1 2 1000 ohms",       CardStatus::Accepted, 1, 0},  // words after are ignored
    CardCase{"R1 1 33 1000",           CardStatus::Accepted, 1, 0},  // no fixed node table
    CardCase{"R1 1 999999 1000",       CardStatus::Accepted, 1, 0},  // highest node number
    CardCase{" R1 1 2 1000",           CardStatus::Rejected, 0, 0},  // first character selects
    CardCase{"",                       CardStatus::Rejected, 0, 0},
    CardCase{"Q1 1 2 3",               CardStatus::Rejected, 0, 0},
    CardCase{"RVERYLONGNAME 1 2 3",    CardStatus::Rejected, 0, 0},  // %8s leaves "AME" for %d
    CardCase{"G1 1 0 1e-3",            CardStatus::Accepted, 1, 0},
    CardCase{"c1 2 0 1E-9",            CardStatus::Accepted, 1, 0},
    CardCase{"L1 2 3 0.01",            CardStatus::Accepted, 1, 0},
    CardCase{"V1 1 0 2 0 0.01",        CardStatus::Accepted, 1, 0},
    CardCase{"V1 1 0 2 0",             CardStatus::Rejected, 0, 0},
    CardCase{"h1 1 0 2 0 100",         CardStatus::Accepted, 1, 1},
    CardCase{"K1 1 0 2 0 10",          CardStatus::Accepted, 2, 1},
    CardCase{"j1 1 0 2 0 10",          CardStatus::Accepted, 2, 1},
    CardCase{"K1 1 0 2 0 10 3",        CardStatus::Rejected, 0, 0},
    CardCase{"A1 2 0 3 0",             CardStatus::Accepted, 0, 1},
    CardCase{"a1 2 0 3 0 1",           CardStatus::Rejected, 0, 0},  // a sixth number
    CardCase{"A1 2 0 3",               CardStatus::Rejected, 0, 0},
    CardCase{"A1 2 0 34 0",            CardStatus::Accepted, 0, 1},
    CardCase{"I 1",                    CardStatus::Accepted, 0, 0},
    CardCase{"INPUT 3",                CardStatus::Accepted, 0, 0},
    CardCase{"I 33",                   CardStatus::Accepted, 0, 0},
    CardCase{"I 1000000",              CardStatus::Rejected, 0, 0},  // node cards never fatal
    CardCase{"I -1",                   CardStatus::Rejected, 0, 0},
    CardCase{"I 1 2",                  CardStatus::Rejected, 0, 0},
    CardCase{"O",                      CardStatus::Rejected, 0, 0},
    CardCase{"x 0",                    CardStatus::Accepted, 0, 0},
    CardCase{"F 10 1000 0 1.258925412", CardStatus::Accepted, 0, 0},
    CardCase{"F 10 1000 0",            CardStatus::Rejected, 0, 0},
    CardCase{"F 1000 10 0 2",          CardStatus::Rejected, 0, 0},  // fstart > fend
    CardCase{"F 10 1000 -1 2",         CardStatus::Rejected, 0, 0},  // fadd < 0
    CardCase{"F 10 1000 0 0.9",        CardStatus::Rejected, 0, 0},  // fmul < 1
    CardCase{"F 10 1000 0 2 5",        CardStatus::Rejected, 0, 0},
    CardCase{"F 1 1e300 0 1.000000000001", CardStatus::Rejected, 0, 0},  // endless table
    CardCase{"F 1 inf 0 2",            CardStatus::Rejected, 0, 0},
    CardCase{"F 1 1e999 0 2",          CardStatus::Rejected, 0, 0},  // overflows to inf
    CardCase{"F nan 10 0 2",           CardStatus::Rejected, 0, 0},
    CardCase{"F 1 100 0 1",            CardStatus::Rejected, 0, 0},  // never advances
    CardCase{"F 0 100 0 10",           CardStatus::Rejected, 0, 0},
    CardCase{"F 1 2 1e-30 1",          CardStatus::Rejected, 0, 0},  // step lost in rounding
    CardCase{"F 5 5 0 1",              CardStatus::Accepted, 0, 0},  // no table: nothing to run
    CardCase{"F 1 10000 1 1",          CardStatus::Accepted, 0, 0},  // exactly 10000 points
    CardCase{"F 1 10001 1 1",          CardStatus::Rejected, 0, 0},
    CardCase{"D",                      CardStatus::Accepted, 0, 0},
    CardCase{"END",                    CardStatus::End,      0, 0},
    CardCase{"e",                      CardStatus::End,      0, 0}));
// clang-format on

TEST(ReadCard, ElementTableAndEdgesOfEachSourceModel) {
    // Four controlled sources are read into one network, so their entries follow one another and
    // the internal nodes they create are numbered in card order.
    Network n;
    ASSERT_EQ(readCard(n, "V1 1 2 3 4 0.5"), CardStatus::Accepted);
    ASSERT_EQ(readCard(n, "H1 1 2 3 4 100"), CardStatus::Accepted);
    ASSERT_EQ(readCard(n, "K1 1 2 3 4 10"), CardStatus::Accepted);
    ASSERT_EQ(readCard(n, "J1 1 2 3 4 20"), CardStatus::Accepted);
    using enum ElementKind;
    // Expected rows: V1 gives one conductance, H1 one resistor, K1 a conductance then a unit
    // element, and J1 a unit element then a conductance. The unit entries carry the value 1.
    const std::vector<ElementKind> kinds{Conductance, Resistor, Conductance,
                                         Unit,        Unit,     Conductance};
    const std::vector<double> values{0.5, 100, 10, 1, 1, 20};
    // Internal nodes are negative and count down: K1 takes -1 and J1 takes -2. Each appears in
    // that card's branches in both graphs and in its nullator or norator.
    const std::vector<Branch> voltage{{1, 2}, {3, 4}, {1, 2}, {-1, 4}, {-2, 4}, {-2, 4}};
    const std::vector<Branch> current{{3, 4}, {1, 2}, {4, -1}, {-1, 4}, {1, 2}, {-2, 4}};
    ASSERT_EQ(n.elements.size(), kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        EXPECT_EQ(n.elements[k].kind, kinds[k]) << k;
        EXPECT_EQ(n.elements[k].value, values[k]) << k;
    }
    EXPECT_EQ(n.elements[2].name, "K1");
    EXPECT_EQ(n.elements[3].name, "K1");
    EXPECT_EQ(n.voltage.branches, voltage);
    EXPECT_EQ(n.current.branches, current);
    // V1 adds no nullor pair, so the three pairs come from H1, K1 and J1 in that order.
    EXPECT_EQ(n.nullators, (std::vector<Branch>{{1, 2}, {3, -1}, {1, 2}}));
    EXPECT_EQ(n.norators, (std::vector<Branch>{{3, 4}, {3, 4}, {3, -2}}));
}

// The malformed K1 card is rejected after it has already taken -1, so J1 gets -2. J1's first
// voltage branch is at the front because the rejected card added no branch.
TEST(ReadCard, RejectedVcvsStillUsesUpItsInternalNode) {
    Network n;
    EXPECT_EQ(readCard(n, "K1 1 0 2"), CardStatus::Rejected);
    EXPECT_EQ(readCard(n, "J1 1 0 2 0 5"), CardStatus::Accepted);
    EXPECT_EQ(n.voltage.branches.front(), (Branch{-2, 0}));
}

TEST(ReadCard, InternalNodesAreNotLimitedToATable) {
    // Internal nodes are negative, so they never meet a node number typed on a card.
    Network n;
    // Each K card takes one internal node, so 200 cards leave the counter at -200. The last entry,
    // K's unit element, has its voltage branch from that node to the card's fourth node, 0.
    for (int k = 0; k < 200; ++k)
        ASSERT_EQ(readCard(n, "K 1 0 2 0 2"), CardStatus::Accepted);
    EXPECT_EQ(n.internalNode, -200);
    EXPECT_EQ(n.voltage.branches.back(), (Branch{-200, 0}));
}

// A card whose reading throws instead of returning a status, and the exact text FatalError::what()
// must give.
struct FatalCardCase {
    const char* line;
    const char* message;
};

class FatalCard : public ::testing::TestWithParam<FatalCardCase> {};

// A FatalError must escape readCard; the FAIL after the call is reached only if readCard returned
// normally.
TEST_P(FatalCard, NamesTheLimit) {
    Network n;
    try {
        readCard(n, GetParam().line);
        FAIL() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cards, FatalCard, ::testing::Values(
    FatalCardCase{"R1 1 1000000 5", "node out of range in branch class: node numbers are 0 to 999999"},
    FatalCardCase{"R1 -1 2 5",      "node out of range in branch class: node numbers are 0 to 999999"},
    FatalCardCase{"R1 1 99999999999 5", "node out of range in branch class: node numbers are 0 to 999999"},
    FatalCardCase{"K1 1 0 2000000 0 5", "node out of range in branch class: node numbers are 0 to 999999"}));
// clang-format on

TEST(ReadCard, ElementBeyondTheLimitIsFatal) {
    // The three tables are sized together to one below kMaxElements, as if that many elements had
    // been read. R1 then fills the last place, so R2 must throw.
    Network n;
    n.voltage.branches.resize(kMaxElements - 1);
    n.current.branches.resize(kMaxElements - 1);
    n.elements.resize(kMaxElements - 1);
    ASSERT_EQ(readCard(n, "R1 1 2 5"), CardStatus::Accepted);
    try {
        readCard(n, "R2 1 2 5");
        FAIL() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(),
                     "element limit exceeded in void graph::add_branch(branch): at most 1000000 "
                     "elements");
    }
}

// A frequency card that parses but is refused writes its reason through the third argument. Every
// other card in the list leaves an empty string there instead.
TEST(ReadCard, RefusedSweepSaysWhy) {
    // clang-format off
    const std::vector<std::pair<const char*, const char*>> cases{
        {"F 1 1e300 0 1.000000000001", "Frequency card refused: the sweep has more than 10000 frequencies"},
        {"F 1 inf 0 2",                "Frequency card refused: the frequencies must be finite numbers"},
        {"F 0 100 0 10",               "Frequency card refused: the sweep does not advance beyond 0 Hz"},
        {"F 1 100 0 1",                "Frequency card refused: the sweep does not advance beyond 1 Hz"},
        {"F 100 10 0 2",               "Frequency card refused: fstart is above fend"},
        {"F 10 100 -1 2",              "Frequency card refused: fadd is negative"},
        {"F 10 100 0 0.5",             "Frequency card refused: fmul is below 1"},
        {"F 10 100 0",                 ""},  // malformed cards are only rejected
        {"F 10 100 0 10",              ""}};
    // clang-format on
    for (const auto& [line, why] : cases) {
        Network n;
        // The start value differs from every expected result, so a string that readCard left
        // untouched fails the check.
        std::string refusal = "left over";
        readCard(n, line, &refusal);
        EXPECT_EQ(refusal, why) << line;
    }
}

// Node cards are read in either case and write the same node into both the voltage and the current
// graph. The D card turns timing on whatever follows its letter.
TEST(ReadCard, NodeAndSweepCardsSetBothGraphs) {
    Network n;
    readCard(n, "I 3");
    readCard(n, "o 4");
    readCard(n, "X 2");
    readCard(n, "F 1 10 0.5 2");
    for (const Graph* g : {&n.voltage, &n.current}) {
        EXPECT_EQ(g->nodeI, 3);
        EXPECT_EQ(g->nodeO, 4);
        EXPECT_EQ(g->nodeX, 2);
    }
    EXPECT_EQ(n.sweep.fstart, 1.0);
    EXPECT_EQ(n.sweep.fend, 10.0);
    EXPECT_EQ(n.sweep.fadd, 0.5);
    EXPECT_EQ(n.sweep.fmul, 2.0);
    EXPECT_FALSE(n.timing);
    readCard(n, "d anything");
    EXPECT_TRUE(n.timing);
}

// A prompt is printed before each line is read: "Enter > " after an accepted line, or six spaces,
// "> " and a bell after a rejected one. The prompt before R2 shows that "bad" was rejected. The
// fourth prompt reads END, so R3 is never read.
TEST(ReadCards, PromptsShowWhetherThePreviousLineWasAccepted) {
    std::istringstream in("R1 1 2 3\nbad\nR2 2 0 3\nEND\nR3 2 0 3\n");
    std::ostringstream out;
    const Network n = readCards(in, out);
    EXPECT_EQ(out.str(), "Enter > Enter >       > \aEnter > ");
    EXPECT_EQ(n.elements.size(), 2u);  // nothing after END is read
}

// The first prompt reads R1 and the second reads the refused F card. Its reason is then written
// between two newlines, and the bell prompt that follows reads END.
TEST(ReadCards, RefusedSweepReasonStandsOnItsOwnLine) {
    std::istringstream in("R1 1 2 3\nF 1 inf 0 2\nEND\n");
    std::ostringstream out;
    readCards(in, out);
    EXPECT_EQ(out.str(),
              "Enter > Enter > \nFrequency card refused: the frequencies must be finite "
              "numbers\n      > \a");
}

// All three cards are accepted, so the carriage return is dropped before parsing rather than read
// as part of the last field.
TEST(ReadCards, CarriageReturnOfWindowsLineEndsIsIgnored) {
    std::istringstream in("R1 1 2 3\r\nI 1\r\nEND\r\n");
    std::ostringstream out;
    const Network n = readCards(in, out);
    EXPECT_EQ(out.str(), "Enter > Enter > Enter > ");
    EXPECT_EQ(n.voltage.nodeI, 1);
}

}  // namespace
}  // namespace quarnel::netsym
