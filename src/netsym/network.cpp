/*
 * Builds and prepares the network. While the cards are read, addElement appends each element and
 * its two edges in step, and findNode hands out internal nodes. finishNetwork then renumbers all
 * nodes densely from 0, merges the node pairs of each nullator and norator, and removes elements
 * that can no longer take part. The order matters: merging works on the dense labels, and finding
 * dead elements needs the merged nodes.
 */
#include "netsym/network.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "netsym/fatal_error.h"

namespace quarnel::netsym {

int findNode(Network& network) {
    if (network.internalNode <= -kMaxInternalNodes)
        throw FatalError("node limit exceeded int node find_node(): at most " +
                         std::to_string(kMaxInternalNodes) + " internal nodes");
    return --network.internalNode;
}

void addElement(Network& network, Element element, Branch voltageEdge, Branch currentEdge) {
    // Both graphs always hold the same number of edges, so the limit check in the first addBranch
    // decides. A throw there leaves all three lists unchanged.
    addBranch(network.voltage, voltageEdge);
    addBranch(network.current, currentEdge);
    network.elements.push_back(std::move(element));
}

namespace {

class NodeLabels {
  public:
    int operator()(int node) {
        // The size is read before insertion, so a new node gets the next label and a known node
        // keeps its own. Nodes met in the order 5, 0, -1 get labels 0, 1 and 2.
        return label_.try_emplace(node, static_cast<int>(label_.size())).first->second;
    }
    int count() const { return static_cast<int>(label_.size()); }

  private:
    std::unordered_map<int, int> label_;  // node number as typed (or internal) -> label
};

void relabel(Graph& graph, NodeLabels& labels) {
    graph.nodeX = labels(graph.nodeX);
    graph.nodeI = labels(graph.nodeI);
    graph.nodeO = labels(graph.nodeO);
    for (Branch& b : graph.branches) {
        b.first = labels(b.first);
        b.second = labels(b.second);
    }
}

void relabel(std::vector<Branch>& pairs, NodeLabels& labels) {
    for (Branch& b : pairs) {
        b.first = labels(b.first);
        b.second = labels(b.second);
    }
}

// Merges one nullor end pair in its graph and carries the renumbering to the pairs still
// waiting in the same list.
void mergePair(Graph& graph, std::vector<Branch>& pairs, std::size_t index) {
    const Branch pair = pairs[index];
    if (!mergeNodes(graph, pair.first, pair.second)) return;
    const NodeMerge merge{std::max(pair.first, pair.second), std::min(pair.first, pair.second)};
    // Only the pairs after `index` still hold old numbers; the pair itself and earlier ones are
    // already merged.
    for (std::size_t k = index + 1; k < pairs.size(); ++k) {
        pairs[k].first = merge(pairs[k].first);
        pairs[k].second = merge(pairs[k].second);
    }
}

}  // namespace

void renumberNodes(Network& network) {
    NodeLabels labels;
    relabel(network.voltage, labels);
    relabel(network.current, labels);
    relabel(network.nullators, labels);
    relabel(network.norators, labels);
    network.nodeCount = labels.count();
    network.voltage.nodeCount = labels.count();
    network.current.nodeCount = labels.count();
}

void makeNullors(Network& network) {
    if (network.nullators.size() != network.norators.size())
        throw FatalError("nullors in void network::make_nullors()");
    for (std::size_t k = 0; k < network.nullators.size(); ++k) {
        // The k-th nullator merges in the voltage graph and the k-th norator in the current graph.
        // network.nodeCount drops once per pair even when mergeNodes returns false, and the
        // graph's own count then stays higher.
        mergePair(network.voltage, network.nullators, k);
        mergePair(network.current, network.norators, k);
        --network.nodeCount;
    }
    network.nullators.clear();
    network.norators.clear();
}

void deleteDeadElements(Network& network) {
    const Graph& current = network.current;
    // Walking from the end keeps the elements not yet visited at their indices while later ones
    // are erased.
    for (int k = static_cast<int>(network.elements.size()); k >= 1; --k) {
        const Branch v = network.voltage.branches[k - 1];
        const Branch c = current.branches[k - 1];
        const bool joinsInputAndReference =
            (c.first == current.nodeI && c.second == current.nodeX) ||
            (c.first == current.nodeX && c.second == current.nodeI);
        if (v.first == v.second || c.first == c.second || joinsInputAndReference) {
            deleteBranch(network.voltage, k);
            deleteBranch(network.current, k);
            network.elements.erase(network.elements.begin() + (k - 1));
        }
    }
}

void finishNetwork(Network& network) {
    renumberNodes(network);
    makeNullors(network);
    deleteDeadElements(network);
}

}  // namespace quarnel::netsym
