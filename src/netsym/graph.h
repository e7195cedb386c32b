// The graphs of the two-graph network model: the voltage graph (where element voltages are
// taken) and the current graph (where element currents flow). Edge k of either graph belongs
// to element k of the element table, so both graphs always hold the same number of edges.
//
// Sizes are limited by memory, not by fixed tables. Two guards keep a malformed input from
// asking for absurd amounts of it: at most kMaxElements edges per graph, and node numbers on
// the cards within 0..kHighestUserNode. Internal nodes (inside controlled-source models) are
// negative, so they never meet a number typed on a card.
#pragma once

#include <vector>

namespace quarnel::netsym {

inline constexpr int kMaxElements = 1000000;     // edges per graph = elements per network
inline constexpr int kHighestUserNode = 999999;  // card node numbers 0..999999

// One edge: the element's first and second node (orientation matters for signs).
struct Branch {
    int first = 0;
    int second = 0;
    bool operator==(const Branch&) const = default;
};

// A branch from two node numbers of an element card; a number outside 0..kHighestUserNode is
// fatal.
Branch makeBranch(int first, int second);

struct Graph {
    std::vector<Branch> branches;  // edge of element k at index k - 1
    int nodeX = 0;                 // input reference node X
    int nodeI = 0;                 // input node I
    int nodeO = 0;                 // output node O
    int nodeCount = 0;             // nodes 0..nodeCount-1 after renumbering
};

// Appends an edge; an edge beyond kMaxElements is fatal.
void addBranch(Graph& graph, Branch branch);

// Removes edge k (1..number of edges); the edges behind it move down. Other k are fatal.
void deleteBranch(Graph& graph, int k);

// What a merge of node u into node v does to every other node number: with h the larger and
// l the smaller of the two, h becomes l and every number above h drops by one, so the
// numbering stays dense.
struct NodeMerge {
    int high = 0;
    int low = 0;
    int operator()(int node) const { return node == high ? low : (node > high ? node - 1 : node); }
};

// Merges nodes u and v of the graph (edges and the X, I, O fields) and lowers its node count.
// Merging a node with itself changes nothing and returns false: the graph then keeps one node
// more than its partner, and no common spanning tree exists.
bool mergeNodes(Graph& graph, int u, int v);

}  // namespace quarnel::netsym
