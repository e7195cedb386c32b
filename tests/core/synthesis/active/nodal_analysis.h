// A small modified nodal analysis of DEFAULT.NET records for the tests: the complex voltage
// gain from node 1 (driven by 1 V) to a chosen node at one angular frequency. R, C and L
// records are admittances; op-amp records are voltage-controlled voltage sources of their
// written gain, as a simulator models them.
#pragma once

#include <complex>
#include <cstdlib>
#include <vector>

#include "core/synthesis/netlist.h"

namespace quarnel::test {

inline std::vector<core::synthesis::ParsedRecord> parsedRecords(
    const std::vector<core::synthesis::NetRecord>& records) {
    std::vector<std::string> lines{";"};
    for (const auto& r : records) {
        const auto two = core::synthesis::recordLines(r);
        lines.insert(lines.end(), two.begin(), two.end());
    }
    return core::synthesis::parseDefaultNet(lines).records;
}

// V(output) / V(1) at `omega` rad/s.
inline std::complex<double> nodalGain(const std::vector<core::synthesis::ParsedRecord>& records,
                                      int output, double omega) {
    using C = std::complex<double>;
    int nodes = output;
    int sources = 1;  // the input source
    for (const auto& r : records) {
        for (std::size_t k = 0; k < (r.letter == 'O' ? 4u : 2u); ++k)
            nodes = std::max(nodes, static_cast<int>(r.fields[k]));
        if (r.letter == 'O') ++sources;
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
    for (const auto& r : records) {
        const auto n = [&r](std::size_t k) { return static_cast<int>(r.fields[k]); };
        if (r.letter == 'R') stamp(n(0), n(1), 1.0 / r.fields[2]);
        if (r.letter == 'C') stamp(n(0), n(1), C(0, omega * r.fields[2]));
        if (r.letter == 'L') stamp(n(0), n(1), C(0, -1.0 / (omega * r.fields[2])));
        if (r.letter == 'O') {
            // V(out) - V(ref) - gain·(V(in+) - V(in-)) = 0
            source(n(2), n(3));
            if (n(0) > 0) a[row][n(0) - 1] -= r.fields[4];
            if (n(1) > 0) a[row][n(1) - 1] += r.fields[4];
            ++row;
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
