#include "netsym/graph.h"

#include <string>

#include "netsym/fatal_error.h"

namespace quarnel::netsym {

Branch makeBranch(int first, int second) {
    // Negative numbers are fatal here too, so the controlled-source models pass their internal
    // nodes to addElement directly.
    if (first < 0 || first > kHighestUserNode || second < 0 || second > kHighestUserNode)
        throw FatalError("node out of range in branch class: node numbers are 0 to " +
                         std::to_string(kHighestUserNode));
    return {first, second};
}

void addBranch(Graph& graph, Branch branch) {
    if (static_cast<int>(graph.branches.size()) >= kMaxElements)
        throw FatalError("element limit exceeded in void graph::add_branch(branch): at most " +
                         std::to_string(kMaxElements) + " elements");
    graph.branches.push_back(branch);
}

void deleteBranch(Graph& graph, int k) {
    if (k < 1 || k > static_cast<int>(graph.branches.size()))
        throw FatalError("branch oflo in void graph::delete_branch(int)");
    graph.branches.erase(graph.branches.begin() + (k - 1));
}

bool mergeNodes(Graph& graph, int u, int v) {
    if (u == v) return false;
    // The lower number survives, so only numbers above the higher one shift. Merging 2 and 5 among
    // nodes 0..6 maps 5 to 2 and 6 to 5.
    const NodeMerge merge{u > v ? u : v, u > v ? v : u};
    for (Branch& b : graph.branches) {
        b.first = merge(b.first);
        b.second = merge(b.second);
    }
    graph.nodeX = merge(graph.nodeX);
    graph.nodeI = merge(graph.nodeI);
    graph.nodeO = merge(graph.nodeO);
    --graph.nodeCount;
    return true;
}

}  // namespace quarnel::netsym
