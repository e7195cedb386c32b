// Common spanning trees of a voltage graph and a current graph (the two-graph topological
// method: Mayeda and Seshu; W.-K. Chen, "Applied Graph Theory", ch. 4). Every set of
// elements whose edges form a spanning tree in both graphs contributes one signed term to
// the determinant of the node admittance matrix.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "netsym/graph.h"

namespace quarnel::netsym {

// A spanning forest kept up to date one edge at a time: linking edge (u, v) re-roots u's
// tree at u, hangs it below v and gives it v's label; cutting an edge relabels only the
// subtree that comes loose. Two nodes are connected when their component labels are equal
// (a tree's label is always its root's number). Nodes 0..nodes-1.
class Forest {
  public:
    explicit Forest(int nodes = 0);
    bool connected(int u, int v) const { return label_[u] == label_[v]; }
    int label(int node) const { return label_[node]; }
    void link(int u, int v);  // u and v must lie in different trees
    void cut(int u, int v);   // (u, v) must be a tree edge

  private:
    void detach(int node);
    void attach(int child, int parent);
    void relabel(int root, int label);

    std::vector<int> parent_;
    std::vector<int> firstChild_;
    std::vector<int> nextSibling_;
    std::vector<int> label_;
    std::vector<int> stack_;  // scratch for relabel
};

// Determinant (+1, -1 or 0) of the reduced incidence matrix of `edges` over nodes 0..t,
// t = edges.size(), node 0 being the reference: row i is node i, column p is edge p, +1 at
// an edge's first node and -1 at its second. Computed by elimination on the edge list: for
// node i = 1..t the first edge at position >= i touching i becomes the pivot (swapped into
// place, changing the sign; -1 when i is its second node), and i is replaced by the pivot's
// other end in every later edge. A set with a cycle gives 0.
int incidenceDeterminant(std::span<const Branch> edges);

// The same determinant in O(t) for edge sets over nodes 0..t: a set that is not a spanning
// tree gives 0; for a tree, ordering the nodes breadth-first from the reference and giving
// each node the edge it was reached by makes the matrix triangular, so the determinant is
// the product of those entries (+1 first node, -1 second) times the sign of the column
// permutation. Keeps its work arrays between calls.
class TreeDeterminant {
  public:
    int operator()(std::span<const Branch> edges);

  private:
    std::vector<int> head_, next_, parentEdge_, queue_;
};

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
