#include "netsym/spanning_trees.h"

#include <memory>
#include <utility>

#include "netsym/fatal_error.h"

namespace quarnel::netsym {

Forest::Forest(int nodes)
    : parent_(nodes, -1), firstChild_(nodes, -1), nextSibling_(nodes, -1), label_(nodes) {
    for (int n = 0; n < nodes; ++n)
        label_[n] = n;
    stack_.reserve(nodes);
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
    parent_[child] = parent;
    nextSibling_[child] = -1;
    if (firstChild_[parent] < 0) {
        firstChild_[parent] = child;
        return;
    }
    int c = firstChild_[parent];
    while (nextSibling_[c] >= 0)
        c = nextSibling_[c];
    nextSibling_[c] = child;
}

void Forest::relabel(int root, int label) {
    stack_.clear();
    stack_.push_back(root);
    while (!stack_.empty()) {
        const int n = stack_.back();
        stack_.pop_back();
        label_[n] = label;
        for (int c = firstChild_[n]; c >= 0; c = nextSibling_[c])
            stack_.push_back(c);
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
    relabel(child, child);
}

namespace {

// The elimination of incidenceDeterminant on a working copy that it may change.
int eliminate(std::span<Branch> e) {
    const int t = static_cast<int>(e.size());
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

}  // namespace

int incidenceDeterminant(std::span<const Branch> edges) {
    std::vector<Branch> copy(edges.begin(), edges.end());
    return eliminate(copy);
}

int TreeDeterminant::operator()(std::span<const Branch> edges) {
    const int t = static_cast<int>(edges.size());
    const int nodes = t + 1;
    if (static_cast<int>(head_.size()) < nodes) {
        head_.resize(nodes);
        next_.resize(2 * t);
        parentEdge_.resize(nodes);
        queue_.resize(nodes);
    }
    int* head = head_.data();
    int* next = next_.data();
    int* parentEdge = parentEdge_.data();
    int* queue = queue_.data();
    for (int n = 0; n < nodes; ++n) {
        head[n] = -1;
        parentEdge[n] = -1;
    }
    for (int p = 0; p < t; ++p) {
        const int a = edges[p].first, b = edges[p].second;
        if (a < 0 || a >= nodes || b < 0 || b >= nodes) return 0;  // no row for that node
        next[2 * p] = head[a];
        head[a] = 2 * p;
        next[2 * p + 1] = head[b];
        head[b] = 2 * p + 1;
    }
    // Breadth-first from the reference node: every other node takes the edge it was reached
    // by. In that order the matrix is triangular with the diagonal entry of node w equal to
    // +1 when w is its edge's first node and -1 when it is the second.
    int det = 1;
    int tail = 0;
    queue[tail++] = 0;
    for (int at = 0; at < tail; ++at) {
        for (int slot = head[queue[at]]; slot >= 0; slot = next[slot]) {
            const int p = slot >> 1;
            const bool fromFirst = (slot & 1) == 0;
            const int w = fromFirst ? edges[p].second : edges[p].first;
            if (w == 0 || parentEdge[w] >= 0) continue;
            parentEdge[w] = p;
            if (fromFirst) det = -det;  // w is the edge's second node
            queue[tail++] = w;
        }
    }
    if (tail != nodes) return 0;  // not connected: with t edges on t + 1 nodes, not a tree
    // The column order that puts each node's edge on the diagonal, node w = 1..t at column
    // w - 1: its sign is that of the permutation w - 1 -> parentEdge[w].
    for (int w = 1; w < nodes; ++w) {
        int length = 0;
        for (int v = w; parentEdge[v] >= 0; ++length) {
            const int following = parentEdge[v] + 1;
            parentEdge[v] = -1;  // counted
            v = following;
        }
        if (length > 0 && length % 2 == 0) det = -det;
    }
    return det;
}

namespace {

// Depth-first enumeration with an explicit stack (a tree may have as many edges as memory
// allows, more than a call stack would take).
class Enumeration {
  public:
    Enumeration(const Graph& voltage, const Graph& current, int treeSize, int sign,
                const TreeCallback& report)
        : voltage_(voltage.branches),
          current_(current.branches),
          edgeCount_(static_cast<int>(voltage.branches.size())),
          treeSize_(treeSize),
          sign_(sign),
          report_(report),
          voltageForest_(treeSize + 1),
          currentForest_(treeSize + 1),
          stack_(treeSize),
          elements_(treeSize),
          inTree_(std::make_unique<bool[]>(edgeCount_)),
          scratchParent_(treeSize + 1),
          scratchVoltage_(treeSize),
          scratchCurrent_(treeSize) {}

    long long run() {
        // stack_[0..depth) holds the chosen edges (0-based); `j` is the next candidate at
        // position `depth`.
        int depth = 0;
        int j = 0;
        for (;;) {
            if (depth == treeSize_) {
                reportTree();
            } else if (const int chosen = nextCandidate(j, depth); chosen >= 0) {
                take(chosen, depth);
                ++depth;
                j = chosen + 1;
                continue;
            }
            // Backtrack: drop the last chosen edge and try the candidates after it.
            if (depth == 0) return count_;
            --depth;
            const int k = stack_[depth];
            release(k);
            j = k + 1;
        }
    }

  private:
    // The first edge from `first` on that can join the tree at position `depth`, or -1.
    // Candidates stop where too few edges remain, and as soon as the chosen edges and those
    // from the candidate on can no longer span one of the graphs: a later candidate has even
    // fewer edges to work with.
    int nextCandidate(int first, int depth) {
        const int last = edgeCount_ - (treeSize_ - depth);
        for (int j = first; j <= last; ++j) {
            if (!canSpan(voltageForest_, voltage_, j) || !canSpan(currentForest_, current_, j))
                return -1;
            const Branch v = voltage_[j];
            const Branch c = current_[j];
            if (voltageForest_.connected(v.first, v.second) ||
                currentForest_.connected(c.first, c.second))
                continue;
            return j;
        }
        return -1;
    }

    void take(int j, int depth) {
        voltageForest_.link(voltage_[j].first, voltage_[j].second);
        currentForest_.link(current_[j].first, current_[j].second);
        stack_[depth] = j;
        inTree_[j] = true;
    }

    void release(int j) {
        inTree_[j] = false;
        currentForest_.cut(current_[j].first, current_[j].second);
        voltageForest_.cut(voltage_[j].first, voltage_[j].second);
    }

    // Whether the forest's trees joined by edges[from..] form one component over the nodes
    // 0..treeSize.
    bool canSpan(const Forest& forest, const std::vector<Branch>& edges, int from) {
        std::vector<int>& parent = scratchParent_;
        const int nodes = treeSize_ + 1;
        int components = 0;
        for (int n = 0; n < nodes; ++n) {
            parent[n] = forest.label(n);
            components += parent[n] == n ? 1 : 0;
        }
        const auto find = [&](int x) {
            while (parent[x] != x)
                x = parent[x] = parent[parent[x]];
            return x;
        };
        for (int k = from; k < edgeCount_ && components > 1; ++k) {
            const int a = find(edges[k].first), b = find(edges[k].second);
            if (a == b) continue;
            parent[a] = b;
            --components;
        }
        return components == 1;
    }

    void reportTree() {
        for (int p = 0; p < treeSize_; ++p) {
            scratchVoltage_[p] = voltage_[stack_[p]];
            scratchCurrent_[p] = current_[stack_[p]];
            elements_[p] = stack_[p] + 1;
        }
        const int sign = sign_ * determinant_(scratchVoltage_) * determinant_(scratchCurrent_);
        ++count_;
        report_(CommonTree{
            {inTree_.get(), std::size_t(edgeCount_)}, {elements_.data(), elements_.size()}, sign});
    }

    const std::vector<Branch>& voltage_;
    const std::vector<Branch>& current_;
    int edgeCount_;
    int treeSize_;
    int sign_;
    const TreeCallback& report_;
    Forest voltageForest_;
    Forest currentForest_;
    std::vector<int> stack_;     // chosen edges, 0-based
    std::vector<int> elements_;  // the same as element numbers, for the report
    std::unique_ptr<bool[]> inTree_;
    std::vector<int> scratchParent_;
    std::vector<Branch> scratchVoltage_;
    std::vector<Branch> scratchCurrent_;
    TreeDeterminant determinant_;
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
