// Common spanning trees of a voltage graph and a current graph (the two-graph topological
// method: Mayeda and Seshu; W.-K. Chen, "Applied Graph Theory", ch. 4). Every set of
// elements whose edges form a spanning tree in both graphs contributes one signed term to
// the determinant of the node admittance matrix.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "netsym/graph.h"

namespace quarnel::netsym {

// A spanning forest kept up to date one edge at a time: linking edge (u, v) re-roots u's
// tree at u, hangs it below v and gives it v's label; cutting an edge relabels only the
// subtree that comes loose. Two nodes are connected when their component labels are equal
// (a tree's label is always its root's number). Nodes 0..40.
class Forest {
  public:
    Forest();
    bool connected(int u, int v) const { return label_[u] == label_[v]; }
    int label(int node) const { return label_[node]; }
    void link(int u, int v);  // u and v must lie in different trees
    void cut(int u, int v);   // (u, v) must be a tree edge

  private:
    void detach(int node);
    void attach(int child, int parent);
    void relabel(int root, std::int8_t label);

    static constexpr int kNodes = kHighestNode + 1;
    std::array<std::int8_t, kNodes> parent_{};
    std::array<std::int8_t, kNodes> firstChild_{};
    std::array<std::int8_t, kNodes> nextSibling_{};
    std::array<std::int8_t, kNodes> label_{};
};

// Determinant (+1, -1 or 0) of the reduced incidence matrix of `edges` over nodes 0..t,
// t = edges.size(), node 0 being the reference: row i is node i, column p is edge p, +1 at
// an edge's first node and -1 at its second. Computed by elimination on the edge list: for
// node i = 1..t the first edge at position >= i touching i becomes the pivot (swapped into
// place, changing the sign; -1 when i is its second node), and i is replaced by the pivot's
// other end in every later edge. A set with a cycle gives 0.
int incidenceDeterminant(std::span<const Branch> edges);

// One common spanning tree: inTree[k - 1] tells whether element k belongs to it; `elements`
// lists the tree's element numbers (1-based) in increasing order; `sign` is the product of
// both graphs' incidence determinants and the caller's reduction sign.
struct CommonTree {
    std::span<const bool> inTree;
    std::span<const int> elements;
    int sign = 1;
};

using TreeCallback = std::function<void(const CommonTree&)>;

// Calls `report` once for every set of `treeSize` edges that is a spanning tree of both
// graphs, in lexicographic order of the sorted element numbers (depth-first, edges in index
// order, a branch abandoned as soon as too few edges remain to complete a tree). Both graphs
// must have nodes 0..treeSize; otherwise there is no common spanning tree. Graphs with
// different numbers of edges are fatal. Returns the number of trees reported.
long long commonSpanningTrees(const Graph& voltage, const Graph& current, int treeSize, int sign,
                              const TreeCallback& report);

}  // namespace quarnel::netsym
