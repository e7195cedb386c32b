// Renumbering, nullor merging and the deletion of elements that cannot take part in a tree.
#include "netsym/network.h"

#include <gtest/gtest.h>

#include <sstream>

#include "netsym/analysis_driver.h"
#include "netsym/fatal_error.h"

namespace quarnel::netsym {
namespace {

Network networkFrom(const std::string& cards) {
    std::istringstream in(cards);
    std::ostringstream prompts;
    return readCards(in, prompts);
}

std::vector<std::string> names(const Network& n) {
    std::vector<std::string> result;
    for (const Element& e : n.elements)
        result.push_back(e.name);
    return result;
}

TEST(RenumberNodes, LabelsInOrderOfFirstAppearance) {
    // X, I, O of the voltage graph come first, then its edges, then the current graph's
    // edges (node 12 appears only there), then the nullor ends (node 20).
    Network n = networkFrom("R1 5 9 1\nC1 9 7 1\nV1 9 0 12 7 2\nA1 9 20 7 0\nI 5\nO 7\nEND\n");
    renumberNodes(n);
    EXPECT_EQ(n.nodeCount, 6);
    EXPECT_EQ(n.voltage.nodeX, 0);
    EXPECT_EQ(n.voltage.nodeI, 1);
    EXPECT_EQ(n.voltage.nodeO, 2);
    EXPECT_EQ(n.voltage.branches, (std::vector<Branch>{{1, 3}, {3, 2}, {3, 0}}));
    EXPECT_EQ(n.current.branches, (std::vector<Branch>{{1, 3}, {3, 2}, {4, 2}}));
    EXPECT_EQ(n.nullators, (std::vector<Branch>{{3, 5}}));
    EXPECT_EQ(n.norators, (std::vector<Branch>{{2, 0}}));
    EXPECT_EQ(n.current.nodeCount, 6);
}

TEST(MakeNullors, LaterPairsFollowTheRenumberingOfEarlierMerges) {
    // After the first nullator merges 3 into 2, nodes 4 and 5 become 3 and 4: the second
    // nullator must merge those, not the old numbers.
    Network n;
    n.voltage.branches = {{0, 1}, {2, 3}, {4, 5}, {5, 0}};
    n.current.branches = {{0, 1}, {2, 3}, {4, 5}, {5, 0}};
    n.voltage.nodeCount = n.current.nodeCount = n.nodeCount = 6;
    n.nullators = {{2, 3}, {4, 5}};
    n.norators = {{1, 5}, {0, 1}};
    makeNullors(n);
    EXPECT_EQ(n.voltage.branches, (std::vector<Branch>{{0, 1}, {2, 2}, {3, 3}, {3, 0}}));
    // Norators: 5 into 1 (nothing above 5), then 1 into 0.
    EXPECT_EQ(n.current.branches, (std::vector<Branch>{{0, 0}, {1, 2}, {3, 0}, {0, 0}}));
    EXPECT_EQ(n.nodeCount, 4);
    EXPECT_TRUE(n.nullators.empty());
    EXPECT_TRUE(n.norators.empty());
}

TEST(MakeNullors, ListsOfDifferentLengthAreFatal) {
    Network n;
    n.nullators = {{1, 2}};
    EXPECT_THROW(makeNullors(n), FatalError);
}

TEST(MergeNodes, NodeWithItselfChangesNothing) {
    Graph g;
    g.branches = {{0, 1}, {1, 2}};
    g.nodeI = 2;
    g.nodeCount = 3;
    EXPECT_FALSE(mergeNodes(g, 1, 1));
    EXPECT_EQ(g.branches, (std::vector<Branch>{{0, 1}, {1, 2}}));
    EXPECT_EQ(g.nodeCount, 3);
    EXPECT_TRUE(mergeNodes(g, 2, 0));
    EXPECT_EQ(g.branches, (std::vector<Branch>{{0, 1}, {1, 0}}));
    EXPECT_EQ(g.nodeI, 0);
    EXPECT_EQ(g.nodeCount, 2);
}

TEST(DeleteDeadElements, ResistorAcrossTheInputIsDeleted) {
    Network n = networkFrom("RS 1 0 50\nR1 1 2 1000\nR2 2 0 1000\nI 1\nO 2\nEND\n");
    finishNetwork(n);
    EXPECT_EQ(names(n), (std::vector<std::string>{"R1", "R2"}));
    EXPECT_EQ(n.voltage.branches.size(), 2u);
    EXPECT_EQ(n.current.branches.size(), 2u);
}

TEST(DeleteDeadElements, ElementsShortedByNullatorOrNoratorAreDeleted) {
    // R3 lies across the op-amp inputs (voltage self-loop after the nullator merge); RL
    // loads the op-amp output to ground (current self-loop after the norator merge); the
    // second RS across the input is deleted with its table entry, in the middle of the table.
    Network n = networkFrom(
        "R1 1 2 1\nRS 1 0 5\nR2 2 3 2\nR3 2 0 7\nRL 3 0 9\nA1 2 0 3 0\nI 1\nO 3\nEND\n");
    finishNetwork(n);
    EXPECT_EQ(names(n), (std::vector<std::string>{"R1", "R2"}));
    EXPECT_EQ(n.elements[1].value, 2.0);
    EXPECT_EQ(n.nodeCount, 3);
}

TEST(FinishNetwork, MismatchedNullorListsAreFatal) {
    Network n = networkFrom("R1 1 2 1\nI 1\nO 2\nEND\n");
    n.norators.push_back({1, 0});
    EXPECT_THROW(finishNetwork(n), FatalError);
}

}  // namespace
}  // namespace quarnel::netsym
