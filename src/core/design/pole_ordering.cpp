#include "core/design/pole_ordering.h"

#include <cmath>
#include <utility>

namespace quarnel::core::design {

double poleQuality(Complex pole) {
    return std::abs(pole) / (2.0 * std::abs(pole.real()));
}

namespace {

// Exchange sort by ascending Q. Its order among equal and nearly equal qualities is the one
// the sections have always been formed in, so it is kept rather than replaced by std::sort;
// the qualities are computed once and travel with their poles.
void sortByQuality(std::vector<Complex>& poles) {
    const std::size_t n = poles.size();
    std::vector<double> quality(n);
    for (std::size_t i = 0; i < n; ++i)
        quality[i] = poleQuality(poles[i]);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t w = i + 1; w < n; ++w) {
            if (quality[i] > quality[w]) {
                std::swap(poles[i], poles[w]);
                std::swap(quality[i], quality[w]);
            }
        }
    }
}

void clearNearlyRealPoles(std::vector<Complex>& poles) {
    for (auto& p : poles) {
        if (p == Complex(0, 0)) continue;
        if (std::abs(p.imag()) < 1e-6 * std::abs(p.real())) p = Complex(p.real(), 0.0);
    }
}

// Distance of `candidate` from the conjugate of `pole`.
double conjugateDistance(Complex candidate, Complex pole) {
    return std::abs(candidate.imag() + pole.imag()) + std::abs(candidate.real() - pole.real());
}

void placeConjugatesAdjacent(std::vector<Complex>& poles) {
    const int n = static_cast<int>(poles.size());
    if (n < 3) return;
    // 1-based positions, as the pairs are counted: pairs start at M, M + 2, ...
    auto pole = [&poles](int position) -> Complex& { return poles[position - 1]; };
    int m = 1;
    for (const auto& p : poles) {
        if (p.imag() == 0) ++m;
    }
    // Up to n - 2 passes; a pass that exchanges nothing leaves the list as every later pass
    // would, so the passes stop there (one or two passes suffice for the ordered lists the
    // approximation produces, which keeps the placement O(n^2)).
    for (int pass = 0; pass < n - 2; ++pass) {
        bool exchanged = false;
        for (int first = m; first <= n - 2; first += 2) {
            const Complex anchor = pole(first);
            double partnerDistance = conjugateDistance(pole(first + 1), anchor);
            for (int g = first; g <= n - 2; ++g) {
                const double distance = conjugateDistance(pole(g + 2), anchor);
                if (distance < partnerDistance) {
                    std::swap(pole(first + 1), pole(g + 2));
                    partnerDistance = distance;
                    exchanged = true;
                }
            }
        }
        if (!exchanged) break;
    }
}

void clearTinyZeroParts(std::vector<Complex>& zeros) {
    for (auto& z : zeros) {
        if (z == Complex(0, 0)) continue;
        if (std::abs(z.imag()) * 1e-6 > std::abs(z.real())) z = Complex(0.0, z.imag());
        if (std::abs(z.real()) * 1e-6 > std::abs(z.imag())) z = Complex(z.real(), 0.0);
    }
}

void matchZerosToPoles(std::vector<Complex>& zeros, const std::vector<Complex>& poles) {
    const int nz = static_cast<int>(zeros.size());
    int m = nz % 2;
    for (int g = static_cast<int>(poles.size()); g >= 1; --g, ++m) {
        const int t = nz - m;
        if (t < 1) continue;
        const double target = poles[g - 1].imag();
        int best = t;
        double bestDistance = std::abs(zeros[t - 1].imag() - target);
        for (int j = 1; j < t; ++j) {
            const double distance = std::abs(zeros[j - 1].imag() - target);
            if (distance < bestDistance) {
                best = j;
                bestDistance = distance;
            }
        }
        std::swap(zeros[best - 1], zeros[t - 1]);
    }
}

}  // namespace

PoleZeroSet orderPolesAndZeros(PoleZeroSet pz) {
    sortByQuality(pz.poles);
    clearNearlyRealPoles(pz.poles);
    placeConjugatesAdjacent(pz.poles);
    clearTinyZeroParts(pz.zeros);
    matchZerosToPoles(pz.zeros, pz.poles);
    return pz;
}

}  // namespace quarnel::core::design
