// A small modified nodal analysis of circuit elements for the tests: the complex voltage gain
// from node 1 (driven by 1 V) to a chosen node at one angular frequency. R, C and L elements
// are admittances; op-amps are voltage-controlled voltage sources of their open-loop gain, as
// a simulator models them.
#pragma once

#include <algorithm>
#include <complex>
#include <cstdlib>
#include <vector>

#include "core/synthesis/circuit.h"

namespace quarnel::test {

// V(output) / V(1) at `omega` rad/s.
inline std::complex<double> nodalGain(const std::vector<core::synthesis::Element>& elements,
                                      int output, double omega) {
    using C = std::complex<double>;
    using core::synthesis::ElementKind;
    int nodes = output;
    int sources = 1;  // the input source
    for (const auto& e : elements) {
        for (const auto& node : e.nodes)
            nodes = std::max(nodes, static_cast<int>(node.number));
        if (e.kind == ElementKind::OpAmp) ++sources;
    }
    const int size = nodes + sources;
    std::vector<std::vector<C>> a(size, std::vector<C>(size + 1, 0.0));
    const auto stamp = [&a](int i, int j, C y) {
        if (i > 0) a[i - 1][i - 1] += y;
        if (j > 0) a[j - 1][j - 1] += y;
        if (i > 0 && j > 0) {
            a[i - 1][j - 1] -= y;
            a[j - 1][i - 1] -= y;
        }
    };
    int row = nodes;
    const auto source = [&a, &row](int plus, int minus) {
        if (plus > 0) a[plus - 1][row] += 1.0, a[row][plus - 1] += 1.0;
        if (minus > 0) a[minus - 1][row] -= 1.0, a[row][minus - 1] -= 1.0;
    };
    source(1, 0);
    a[row][size] = 1.0;
    ++row;
    for (const auto& e : elements) {
        const auto n = [&e](std::size_t k) { return static_cast<int>(e.nodes[k].number); };
        switch (e.kind) {
            case ElementKind::Resistor:
                stamp(n(0), n(1), 1.0 / e.value);
                break;
            case ElementKind::Capacitor:
                stamp(n(0), n(1), C(0, omega * e.value));
                break;
            case ElementKind::Inductor:
                stamp(n(0), n(1), C(0, -1.0 / (omega * e.value)));
                break;
            case ElementKind::OpAmp:
                // V(out) - V(ref) - gain·(V(in+) - V(in-)) = 0
                source(n(2), n(3));
                if (n(0) > 0) a[row][n(0) - 1] -= e.value;
                if (n(1) > 0) a[row][n(1) - 1] += e.value;
                ++row;
                break;
            case ElementKind::Switch:
            case ElementKind::ScCapacitor:
                break;  // sampled-data elements have no continuous-time admittance
        }
    }
    for (int c = 0; c < size; ++c) {  // Gaussian elimination with partial pivoting
        int pivot = c;
        for (int i = c + 1; i < size; ++i)
            if (std::abs(a[i][c]) > std::abs(a[pivot][c])) pivot = i;
        std::swap(a[c], a[pivot]);
        for (int i = 0; i < size; ++i) {
            if (i == c || a[i][c] == 0.0) continue;
            const C f = a[i][c] / a[c][c];
            for (int j = c; j <= size; ++j)
                a[i][j] -= f * a[c][j];
        }
    }
    return a[output - 1][size] / a[output - 1][output - 1];
}

}  // namespace quarnel::test
