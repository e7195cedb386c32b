// Which cards are accepted, what they add to the network, and how the prompts show it.
#include "netsym/card_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "netsym/analysis_driver.h"
#include "netsym/fatal_error.h"

namespace quarnel::netsym {
namespace {

struct CardCase {
    const char* line;
    CardStatus status;
    int elements;  // table entries after the card
    int nullors;   // nullator/norator pairs after the card
};

class ReadCard : public ::testing::TestWithParam<CardCase> {};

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
    CardCase{"R1 1 33 1000",           CardStatus::Rejected, 0, 0},  // internal node
    CardCase{"R1 1 32 1000",           CardStatus::Accepted, 1, 0},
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
    CardCase{"A1 2 0 34 0",            CardStatus::Rejected, 0, 0},
    CardCase{"I 1",                    CardStatus::Accepted, 0, 0},
    CardCase{"INPUT 3",                CardStatus::Accepted, 0, 0},
    CardCase{"I 33",                   CardStatus::Rejected, 0, 0},
    CardCase{"I 50",                   CardStatus::Rejected, 0, 0},  // node cards never fatal
    CardCase{"I 1 2",                  CardStatus::Rejected, 0, 0},
    CardCase{"O",                      CardStatus::Rejected, 0, 0},
    CardCase{"x 0",                    CardStatus::Accepted, 0, 0},
    CardCase{"F 10 1000 0 1.258925412", CardStatus::Accepted, 0, 0},
    CardCase{"F 10 1000 0",            CardStatus::Rejected, 0, 0},
    CardCase{"F 1000 10 0 2",          CardStatus::Rejected, 0, 0},  // fstart > fend
    CardCase{"F 10 1000 -1 2",         CardStatus::Rejected, 0, 0},  // fadd < 0
    CardCase{"F 10 1000 0 0.9",        CardStatus::Rejected, 0, 0},  // fmul < 1
    CardCase{"F 10 1000 0 2 5",        CardStatus::Rejected, 0, 0},
    CardCase{"D",                      CardStatus::Accepted, 0, 0},
    CardCase{"END",                    CardStatus::End,      0, 0},
    CardCase{"e",                      CardStatus::End,      0, 0}));
// clang-format on

TEST(ReadCard, ElementTableAndEdgesOfEachSourceModel) {
    Network n;
    ASSERT_EQ(readCard(n, "V1 1 2 3 4 0.5"), CardStatus::Accepted);
    ASSERT_EQ(readCard(n, "H1 1 2 3 4 100"), CardStatus::Accepted);
    ASSERT_EQ(readCard(n, "K1 1 2 3 4 10"), CardStatus::Accepted);
    ASSERT_EQ(readCard(n, "J1 1 2 3 4 20"), CardStatus::Accepted);
    using enum ElementKind;
    const std::vector<ElementKind> kinds{Conductance, Resistor, Conductance,
                                         Unit,        Unit,     Conductance};
    const std::vector<double> values{0.5, 100, 10, 1, 1, 20};
    const std::vector<Branch> voltage{{1, 2}, {3, 4}, {1, 2}, {40, 4}, {39, 4}, {39, 4}};
    const std::vector<Branch> current{{3, 4}, {1, 2}, {4, 40}, {40, 4}, {1, 2}, {39, 4}};
    ASSERT_EQ(n.elements.size(), kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        EXPECT_EQ(n.elements[k].kind, kinds[k]) << k;
        EXPECT_EQ(n.elements[k].value, values[k]) << k;
    }
    EXPECT_EQ(n.elements[2].name, "K1");
    EXPECT_EQ(n.elements[3].name, "K1");
    EXPECT_EQ(n.voltage.branches, voltage);
    EXPECT_EQ(n.current.branches, current);
    EXPECT_EQ(n.nullators, (std::vector<Branch>{{1, 2}, {3, 40}, {1, 2}}));
    EXPECT_EQ(n.norators, (std::vector<Branch>{{3, 4}, {3, 4}, {3, 39}}));
}

TEST(ReadCard, RejectedVcvsStillUsesUpItsInternalNode) {
    Network n;
    EXPECT_EQ(readCard(n, "K1 1 0 2"), CardStatus::Rejected);
    EXPECT_EQ(readCard(n, "J1 1 0 2 0 5"), CardStatus::Accepted);
    EXPECT_EQ(n.voltage.branches.front(), (Branch{39, 0}));
}

TEST(ReadCard, NinthInternalNodeIsFatal) {
    Network n;
    for (int k = 0; k < 8; ++k)
        ASSERT_EQ(readCard(n, "K 1 0 2 0 2"), CardStatus::Accepted);
    EXPECT_EQ(n.internalNode, 33);
    try {
        readCard(n, "K 1 0 2 0 2");
        FAIL() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "node limit exceeded int node find_node()");
    }
}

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

TEST(ReadCards, PromptsShowWhetherThePreviousLineWasAccepted) {
    std::istringstream in("R1 1 2 3\nbad\nR2 2 0 3\nEND\nR3 2 0 3\n");
    std::ostringstream out;
    const Network n = readCards(in, out);
    EXPECT_EQ(out.str(), "Enter > Enter >       > \aEnter > ");
    EXPECT_EQ(n.elements.size(), 2u);  // nothing after END is read
}

TEST(ReadCards, CarriageReturnOfWindowsLineEndsIsIgnored) {
    std::istringstream in("R1 1 2 3\r\nI 1\r\nEND\r\n");
    std::ostringstream out;
    const Network n = readCards(in, out);
    EXPECT_EQ(out.str(), "Enter > Enter > Enter > ");
    EXPECT_EQ(n.voltage.nodeI, 1);
}

}  // namespace
}  // namespace quarnel::netsym
