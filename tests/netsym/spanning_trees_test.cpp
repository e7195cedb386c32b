// Common spanning trees, their signs and the terms they print.
#include "netsym/spanning_trees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>

#include "netsym/analysis_driver.h"
#include "netsym/transfer_function.h"
#include "support/print_fields.h"

namespace quarnel::netsym {
namespace {

// ----- independent references -------------------------------------------------------------

bool isForest(const std::vector<Branch>& edges, int nodes) {
    // Union-find with no path compression: each edge joins the roots of its two ends, and an edge
    // whose ends already share a root closes a cycle. A self-loop such as {1, 1} fails at once, so
    // a set of nodeCount - 1 edges that passes is a spanning tree.
    std::vector<int> root(nodes);
    std::iota(root.begin(), root.end(), 0);
    const auto find = [&](int x) {
        while (root[x] != x)
            x = root[x];
        return x;
    };
    for (const Branch& e : edges) {
        const int a = find(e.first), b = find(e.second);
        if (a == b) return false;
        root[a] = b;
    }
    return true;
}

// Determinant of the reduced incidence matrix (rows 1..t, +1 first node, -1 second node) by
// Gaussian elimination in doubles.
int determinantByElimination(const std::vector<Branch>& edges) {
    // Node 0 has no row, and node k fills row k - 1, so every node number must lie in 0..t for the
    // rows to exist.
    const int t = static_cast<int>(edges.size());
    std::vector<std::vector<double>> m(t, std::vector<double>(t, 0.0));
    for (int c = 0; c < t; ++c) {
        // A self-loop adds +1 and then -1 to the same cell, which leaves its column zero and the
        // determinant 0.
        if (edges[c].first > 0) m[edges[c].first - 1][c] += 1.0;
        if (edges[c].second > 0) m[edges[c].second - 1][c] -= 1.0;
    }
    double det = 1.0;
    for (int c = 0; c < t; ++c) {
        int p = c;
        // The pivot is the first nonzero entry in the column, not the largest one; a column with
        // none makes the matrix singular.
        while (p < t && m[p][c] == 0.0)
            ++p;
        if (p == t) return 0;
        if (p != c) {
            std::swap(m[p], m[c]);
            // Each row swap flips the sign of the determinant.
            det = -det;
        }
        det *= m[c][c];
        for (int r = c + 1; r < t; ++r) {
            const double f = m[r][c] / m[c][c];
            for (int k = c; k < t; ++k)
                m[r][k] -= f * m[c][k];
        }
    }
    // A reduced incidence matrix is totally unimodular, so the true value is -1, 0 or +1, and the
    // 0.5 margins absorb rounding error.
    return det > 0.5 ? 1 : (det < -0.5 ? -1 : 0);
}

// elements holds 1-based branch numbers, in the order the enumerator lists them.
struct Found {
    std::vector<int> elements;
    int sign;
    bool operator==(const Found&) const = default;
};

// Collects every tree that commonSpanningTrees reports. It also checks that inTree[k] is true
// exactly when branch k + 1 appears in the tree's element list.
std::vector<Found> enumerate(const Graph& v, const Graph& c, int t, int sign) {
    std::vector<Found> found;
    commonSpanningTrees(v, c, t, sign, [&](const CommonTree& tree) {
        found.push_back({{tree.elements.begin(), tree.elements.end()}, tree.sign});
        for (std::size_t k = 0; k < tree.inTree.size(); ++k) {
            const bool listed = std::find(tree.elements.begin(), tree.elements.end(), int(k + 1)) !=
                                tree.elements.end();
            EXPECT_EQ(tree.inTree[k], listed);
        }
    });
    return found;
}

// Every t-subset in lexicographic order that is a spanning tree of both graphs.
std::vector<Found> bruteForce(const Graph& v, const Graph& c, int t, int sign) {
    // pick holds t increasing 0-based branch indices. It steps through the subsets
    // lexicographically, so the expected trees come in the order a lexicographic enumerator would
    // give them.
    std::vector<Found> found;
    const int e = static_cast<int>(v.branches.size());
    std::vector<int> pick(t);
    std::iota(pick.begin(), pick.end(), 0);
    // With more picks than branches there is no subset. With t = 0 the empty subset is tried once:
    // it is a forest with determinant 1, so it yields {{}, sign}.
    while (t <= e) {
        std::vector<Branch> ve, ce;
        for (int k : pick) {
            ve.push_back(v.branches[k]);
            ce.push_back(c.branches[k]);
        }
        // t edges that are acyclic on nodeCount = t + 1 nodes span the graph, so a subset that
        // passes both checks is a common spanning tree.
        if (isForest(ve, v.nodeCount) && isForest(ce, c.nodeCount)) {
            std::vector<int> ids;
            for (int k : pick)
                ids.push_back(k + 1);
            found.push_back(
                {ids, sign * determinantByElimination(ve) * determinantByElimination(ce)});
        }
        // Finds the rightmost pick that can still grow; its maximum is e - t + i. With e = 4 and t
        // = 2 the steps run {0,1}, {0,2}, {0,3}, {1,2}, {1,3}, {2,3}, and after {2,3} i falls to
        // -1.
        int i = t - 1;
        while (i >= 0 && pick[i] == e - t + i)
            --i;
        if (i < 0) break;
        ++pick[i];
        for (int j = i + 1; j < t; ++j)
            pick[j] = pick[j - 1] + 1;
    }
    return found;
}

// Only nodeCount and branches are set; the other Graph fields keep their defaults.
Graph graph(int nodes, std::vector<Branch> edges) {
    Graph g;
    g.nodeCount = nodes;
    g.branches = std::move(edges);
    return g;
}

// ----- enumeration ------------------------------------------------------------------------

using quarnel::test::PrintTo;

struct PairCase {
    const char* name;
    Graph voltage;
    Graph current;
};

// The cases are named; their graphs would print as bytes.
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class CommonSpanningTrees : public ::testing::TestWithParam<PairCase> {};

TEST_P(CommonSpanningTrees, MatchBruteForceInOrderWithSigns) {
    const PairCase& c = GetParam();
    // A spanning tree of nodeCount nodes has nodeCount - 1 branches. Both signs are run to show
    // that the given sign scales every tree's sign.
    const int t = c.voltage.nodeCount - 1;
    for (int sign : {1, -1}) {
        const auto expected = bruteForce(c.voltage, c.current, t, sign);
        EXPECT_EQ(enumerate(c.voltage, c.current, t, sign), expected);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Graphs, CommonSpanningTrees, ::testing::Values(
    // K4 with both graphs equal: 16 trees.
    PairCase{"CompleteGraph",
             graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}),
             graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}})},
    // Same edges, several reversed in the current graph: signs differ per tree.
    PairCase{"ReversedEdges",
             graph(4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}),
             graph(4, {{1, 0}, {0, 2}, {3, 0}, {2, 1}, {1, 3}, {2, 3}})},
    // Controlled-source-like pair: graphs differ in structure, parallel edges, a self-loop.
    PairCase{"DifferentGraphs",
             graph(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {1, 3}, {2, 4}, {1, 1}, {0, 2}}),
             graph(5, {{1, 2}, {0, 1}, {3, 4}, {2, 3}, {0, 4}, {2, 4}, {1, 3}, {0, 3}, {0, 2}})},
    // A wheel: hub 0 and a rim of six nodes, current graph with the rim turned by one.
    PairCase{"Wheel",
             graph(7, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6},
                       {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}}),
             graph(7, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6},
                       {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}, {1, 2}})}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(CommonSpanningTrees, NoTreeWhenAGraphHasADifferentNodeCount) {
    // A 3-node and a 2-node graph share no spanning tree. A tree size of -1 yields no tree either,
    // even for two identical graphs.
    const Graph v = graph(3, {{0, 1}, {1, 2}});
    const Graph c = graph(2, {{0, 1}, {1, 0}});
    EXPECT_TRUE(enumerate(v, c, 1, 1).empty());
    EXPECT_TRUE(enumerate(v, v, -1, 1).empty());
}

TEST(CommonSpanningTrees, SingleNodeHasTheEmptyTree) {
    // One node and t = 0: the only tree is the empty one, and it carries the given sign -1
    // unchanged.
    const Graph g = graph(1, {{0, 0}});
    EXPECT_EQ(enumerate(g, g, 0, -1), (std::vector<Found>{{{}, -1}}));
}

TEST(IncidenceDeterminant, MatchesEliminationOnEveryTreeOfK5) {
    // All 20 ordered node pairs, so C(20, 4) = 4845 four-edge sets. These include parallel pairs
    // and cycles with determinant 0, as well as trees in both orientations.
    std::vector<Branch> all;
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            if (a != b) all.push_back({a, b});  // both orientations of every edge
    int trees = 0;
    TreeDeterminant treeDeterminant;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            for (std::size_t k = j + 1; k < all.size(); ++k)
                for (std::size_t l = k + 1; l < all.size(); ++l) {
                    const std::vector<Branch> e{all[i], all[j], all[k], all[l]};
                    EXPECT_EQ(incidenceDeterminant(e), determinantByElimination(e));
                    EXPECT_EQ(treeDeterminant(e), determinantByElimination(e));
                    // The count only proves that some sets were trees, so the nonzero case was
                    // exercised.
                    trees += isForest(e, 5) ? 1 : 0;
                }
    EXPECT_GT(trees, 0);
}

TEST(TreeDeterminant, MatchesEliminationOnRandomLargeTrees) {
    // Trees well beyond the K5 cases: random shapes, orientations and edge orders, plus
    // the same edges with one replaced by a cycle-closing edge (determinant 0).
    std::mt19937 random(7);
    TreeDeterminant treeDeterminant;
    for (int t : {1, 2, 7, 30, 60}) {
        for (int round = 0; round < 40; ++round) {
            // order is a random labelling of the t + 1 nodes. Node order[k] hangs from a node that
            // appears earlier in order, so the t edges always form a tree.
            std::vector<int> order(t + 1);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), random);
            std::vector<Branch> edges;
            for (int k = 1; k <= t; ++k) {
                const int parent = order[std::uniform_int_distribution<int>(0, k - 1)(random)];
                Branch e{order[k], parent};
                if (random() % 2) std::swap(e.first, e.second);
                edges.push_back(e);
            }
            std::shuffle(edges.begin(), edges.end(), random);
            EXPECT_EQ(treeDeterminant(edges), determinantByElimination(edges)) << t;
            EXPECT_NE(treeDeterminant(edges), 0) << t;
            // A one-edge tree has no other edge to duplicate.
            if (t >= 2) {
                edges.back() = edges.front();  // a parallel pair leaves a node unreached
                EXPECT_EQ(treeDeterminant(edges), 0) << t;
            }
        }
    }
}

// ----- terms ------------------------------------------------------------------------------

struct Sums {
    // Each string is one printed term line. table is filled by the two accumulateTerms calls.
    std::vector<std::string> numerator, denominator;
    CoefficientTable table;
};

Sums analyse(const std::string& cards) {
    std::istringstream in(cards);
    std::ostringstream prompts;
    Network n = readCards(in, prompts);
    finishNetwork(n);
    Sums s;
    // The returned callback holds references to the target vector and to n, which are valid only
    // while analyse runs.
    const auto collect = [&](std::vector<std::string>& to) {
        return [&](const Term& term) { to.push_back(termText(term, n.elements)); };
    };
    // The numerator and denominator calls receive the same table.order.
    s.table.numeratorTerms = accumulateTerms(n, numeratorReduction(n), s.table.numerator,
                                             s.table.order, collect(s.numerator));
    s.table.denominatorTerms = accumulateTerms(n, denominatorReduction(n), s.table.denominator,
                                               s.table.order, collect(s.denominator));
    return s;
}

TEST(Terms, VoltageDividerGivesR2OverR1PlusR2) {
    const Sums s = analyse("R1 1 2 1000\nR2 2 0 3000\nI 1\nO 2\nEND\n");
    EXPECT_EQ(s.numerator, (std::vector<std::string>{"+ R2 * s^0\n"}));
    EXPECT_EQ(s.denominator, (std::vector<std::string>{"+ R2 * s^0\n", "+ R1 * s^0\n"}));
    // The single numerator term is R2 = 3000, and the denominator is R1 + R2 = 4000, giving a gain
    // of 0.75.
    EXPECT_EQ(s.table.numerator[0], 3000.0);
    EXPECT_EQ(s.table.denominator[0], 4000.0);
    EXPECT_EQ(s.table.order, 0);
}

TEST(Terms, RcLowpass) {
    const Sums s = analyse("R1 1 2 1000\nC1 2 0 1e-6\nI 1\nO 2\nEND\n");
    EXPECT_EQ(s.numerator, (std::vector<std::string>{"+ s^0\n"}));
    EXPECT_EQ(s.denominator, (std::vector<std::string>{"+ s^0\n", "+ R1 * C1 * s^1\n"}));
    EXPECT_EQ(s.table.order, 1);
    // The s^1 coefficient is R1 * C1 = 1000 * 1e-6 = 1e-3.
    EXPECT_DOUBLE_EQ(s.table.denominator[1], 1e-3);
}

TEST(Terms, InvertingAmplifierHasANegativeGain) {
    // -R2/R1: the op-amp's nullator grounds node 2, its norator drives node 3.
    const Sums s = analyse("R1 1 2 1000\nR2 2 3 10000\nA1 2 0 3 0\nI 1\nO 3\nEND\n");
    EXPECT_EQ(s.numerator, (std::vector<std::string>{"+ R2 * s^0\n"}));
    EXPECT_EQ(s.denominator, (std::vector<std::string>{"- R1 * s^0\n"}));
    // R2 / -R1 = 10000 / -1000 = -10.
    EXPECT_DOUBLE_EQ(s.table.numerator[0] / s.table.denominator[0], -10.0);
}

TEST(Terms, UnitElementsRaiseNoValueButInductorsRaiseThePower) {
    // VCVS of gain 4 driving an RL highpass: K1's unit element is never printed.
    const Sums s = analyse("K1 1 0 2 0 4\nR1 2 3 10\nL1 3 0 0.5\nI 1\nO 3\nEND\n");
    EXPECT_EQ(s.numerator, (std::vector<std::string>{"+ K1 * L1 * s^1\n"}));
    EXPECT_EQ(s.denominator, (std::vector<std::string>{"+ L1 * s^1\n", "+ R1 * s^0\n"}));
    // The s^1 coefficient is K1 * L1 = 4 * 0.5 = 2.
    EXPECT_DOUBLE_EQ(s.table.numerator[1], 2.0);
}

TEST(Terms, NoCommonTreeGivesZeroTermsAndZeroSums) {
    // Node 3 carries only V1's output current: the voltage graph cannot span it.
    const Sums s = analyse("R1 1 2 1\nV1 1 0 3 0 1\nI 1\nO 2\nEND\n");
    EXPECT_TRUE(s.numerator.empty());
    EXPECT_TRUE(s.denominator.empty());
    EXPECT_EQ(s.table.numeratorTerms + s.table.denominatorTerms, 0);
    EXPECT_EQ(s.table.order, 0);
    EXPECT_EQ(s.table.numerator[0], 0.0);
    EXPECT_EQ(s.table.denominator[0], 0.0);
}

TEST(Terms, OutputAtTheReferenceHasNoNumeratorTerms) {
    // Merging O with X when they are one node would otherwise fold two other nodes together.
    const Sums s = analyse("R1 1 2 1\nR2 2 0 1\nR3 2 3 1\nR4 3 0 1\nI 1\nO 0\nEND\n");
    EXPECT_TRUE(s.numerator.empty());
    EXPECT_EQ(s.denominator.size(), 5u);
}

TEST(Terms, TwentyFourCapacitorsReachTheTwentyFourthPower) {
    std::string cards;
    for (int k = 1; k <= 24; ++k)
        cards += "C" + std::to_string(k) + " " + std::to_string(k) + " " + std::to_string(k + 1) +
                 " 2\n";
    const Sums s = analyse(cards + "I 1\nO 25\nEND\n");
    ASSERT_EQ(s.denominator.size(), 1u);
    EXPECT_EQ(s.table.order, 24);
    // Each capacitor has value 2, so the product of the 24 values is 2^24.
    EXPECT_DOUBLE_EQ(s.table.denominator[24], 16777216.0);  // 2^24
    EXPECT_DOUBLE_EQ(s.table.numerator[24], 16777216.0);
}

}  // namespace
}  // namespace quarnel::netsym
