#include "netsym/spanning_trees.h"

#include <utility>

#include "netsym/fatal_error.h"

namespace quarnel::netsym {

Forest::Forest() {
    parent_.fill(-1);
    firstChild_.fill(-1);
    nextSibling_.fill(-1);
    for (int n = 0; n < kNodes; ++n)
        label_[n] = static_cast<std::int8_t>(n);
}

void Forest::detach(int node) {
    const int p = parent_[node];
    if (p < 0) return;
    if (firstChild_[p] == node) {
        firstChild_[p] = nextSibling_[node];
    } else {
        int c = firstChild_[p];
        while (nextSibling_[c] != node)
            c = nextSibling_[c];
        nextSibling_[c] = nextSibling_[node];
    }
    parent_[node] = -1;
    nextSibling_[node] = -1;
}

void Forest::attach(int child, int parent) {
    parent_[child] = static_cast<std::int8_t>(parent);
    nextSibling_[child] = -1;
    if (firstChild_[parent] < 0) {
        firstChild_[parent] = static_cast<std::int8_t>(child);
        return;
    }
    int c = firstChild_[parent];
    while (nextSibling_[c] >= 0)
        c = nextSibling_[c];
    nextSibling_[c] = static_cast<std::int8_t>(child);
}

void Forest::relabel(int root, std::int8_t label) {
    std::array<std::int8_t, kNodes> stack{};
    int top = 0;
    stack[top++] = static_cast<std::int8_t>(root);
    while (top > 0) {
        const int n = stack[--top];
        label_[n] = label;
        for (int c = firstChild_[n]; c >= 0; c = nextSibling_[c])
            stack[top++] = static_cast<std::int8_t>(c);
    }
}

void Forest::link(int u, int v) {
    // Re-root u's tree at u by reversing the parent links on the path to its root.
    int previous = -1;
    for (int node = u; node >= 0;) {
        const int next = parent_[node];
        detach(node);
        if (previous >= 0) attach(node, previous);
        previous = node;
        node = next;
    }
    attach(u, v);
    relabel(u, label_[v]);
}

void Forest::cut(int u, int v) {
    const int child = parent_[u] == v ? u : v;
    detach(child);
    relabel(child, static_cast<std::int8_t>(child));
}

int incidenceDeterminant(std::span<const Branch> edges) {
    std::array<Branch, kMaxBranches> e{};
    const int t = static_cast<int>(edges.size());
    for (int p = 0; p < t; ++p)
        e[p] = edges[p];
    int det = 1;
    for (int i = 1; i <= t; ++i) {
        int p = i - 1;
        while (p < t && e[p].first != i && e[p].second != i)
            ++p;
        if (p == t) return 0;
        if (p != i - 1) {
            std::swap(e[p], e[i - 1]);
            det = -det;
        }
        const Branch pivot = e[i - 1];
        if (pivot.second == i) det = -det;
        const int other = pivot.first == i ? pivot.second : pivot.first;
        for (int q = i; q < t; ++q) {
            if (e[q].first == i)
                e[q].first = other;
            else if (e[q].second == i)
                e[q].second = other;
            // Elimination closed a cycle (never for a tree): the column is now zero.
            if (e[q].first == e[q].second) return 0;
        }
    }
    return det;
}

namespace {

class Enumeration {
  public:
    Enumeration(const Graph& voltage, const Graph& current, int treeSize, int sign,
                const TreeCallback& report)
        : voltage_(voltage.branches),
          current_(current.branches),
          edgeCount_(static_cast<int>(voltage.branches.size())),
          treeSize_(treeSize),
          sign_(sign),
          report_(report) {
        inTree_.fill(false);
    }

    long long run() {
        search(0, 0);
        return count_;
    }

  private:
    // Chooses the edge at stack position `depth` among candidates first..last (0-based).
    void search(int first, int depth) {
        if (depth == treeSize_) {
            reportTree();
            return;
        }
        const int last = edgeCount_ - (treeSize_ - depth);
        for (int j = first; j <= last; ++j) {
            // Edges before j are out of this branch for good: stop as soon as the chosen
            // edges and those from j on can no longer span one of the graphs.
            if (!canSpan(voltageForest_, voltage_, j) || !canSpan(currentForest_, current_, j))
                return;
            const Branch v = voltage_[j];
            const Branch c = current_[j];
            if (voltageForest_.connected(v.first, v.second) ||
                currentForest_.connected(c.first, c.second))
                continue;
            voltageForest_.link(v.first, v.second);
            currentForest_.link(c.first, c.second);
            stack_[depth] = j + 1;
            inTree_[j] = true;
            search(j + 1, depth + 1);
            inTree_[j] = false;
            currentForest_.cut(c.first, c.second);
            voltageForest_.cut(v.first, v.second);
        }
    }

    // Whether the forest's trees joined by edges[from..] form one component over the nodes
    // 0..treeSize.
    bool canSpan(const Forest& forest, const std::vector<Branch>& edges, int from) const {
        std::array<std::int8_t, kHighestNode + 1> parent{};
        const int nodes = treeSize_ + 1;
        for (int n = 0; n < nodes; ++n)
            parent[n] = static_cast<std::int8_t>(forest.label(n));
        const auto find = [&](int x) {
            while (parent[x] != x)
                x = parent[x] = parent[parent[x]];
            return x;
        };
        int components = 0;
        for (int n = 0; n < nodes; ++n)
            components += parent[n] == n ? 1 : 0;
        for (int k = from; k < edgeCount_ && components > 1; ++k) {
            const int a = find(edges[k].first), b = find(edges[k].second);
            if (a == b) continue;
            parent[a] = static_cast<std::int8_t>(b);
            --components;
        }
        return components == 1;
    }

    void reportTree() {
        std::array<Branch, kMaxBranches> v{};
        std::array<Branch, kMaxBranches> c{};
        for (int p = 0; p < treeSize_; ++p) {
            v[p] = voltage_[stack_[p] - 1];
            c[p] = current_[stack_[p] - 1];
        }
        const int sign = sign_ * incidenceDeterminant({v.data(), std::size_t(treeSize_)}) *
                         incidenceDeterminant({c.data(), std::size_t(treeSize_)});
        ++count_;
        report_(CommonTree{{inTree_.data(), std::size_t(edgeCount_)},
                           {stack_.data(), std::size_t(treeSize_)},
                           sign});
    }

    const std::vector<Branch>& voltage_;
    const std::vector<Branch>& current_;
    int edgeCount_;
    int treeSize_;
    int sign_;
    const TreeCallback& report_;
    Forest voltageForest_;
    Forest currentForest_;
    std::array<int, kMaxBranches> stack_{};
    std::array<bool, kMaxBranches> inTree_{};
    long long count_ = 0;
};

}  // namespace

long long commonSpanningTrees(const Graph& voltage, const Graph& current, int treeSize, int sign,
                              const TreeCallback& report) {
    if (voltage.branches.size() != current.branches.size())
        throw FatalError("incompatible graphs in common_spanning_trees");
    // A tree of treeSize edges spans treeSize + 1 nodes; a graph with more or fewer nodes
    // (a degenerate reduction, an input shorted to the reference) has no common tree.
    if (treeSize < 0 || voltage.nodeCount != treeSize + 1 || current.nodeCount != treeSize + 1)
        return 0;
    return Enumeration(voltage, current, treeSize, sign, report).run();
}

}  // namespace quarnel::netsym
