#include "core/fir/remez_exchange.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace quarnel::core::fir {
namespace {

constexpr int iterationLimit = 25;
constexpr double sentinelAbscissa = -2.0;
constexpr double closeness = 1E-06;
constexpr double endSearchFactor = 1.00001;
constexpr int strideDivisor = 15;
// The exchange has converged when the weighted error on the grid exceeds the levelled
// deviation nowhere by more than this fraction of the largest error (beyond rounding).
constexpr double convergenceTolerance = 1E-9;
// Iterations in a row whose deviation does not grow before the exchange gives up.
constexpr int stallLimit = 3;

// Vector lanes for the hot loop of the exchange. On x86-64 processors with AVX2 a second build
// of the hot function with 256-bit vectors is chosen at load time. No build contracts a
// multiply and an add into one rounding: every operation rounds on its own, so a design comes
// out the same, bit for bit, whatever the processor and the compiler (a fused multiply-add
// moves the taps in their 13th digit and can change the extremal set of a hard design).
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define QUARNEL_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#define QUARNEL_SEPARATE_ROUNDING __attribute__((optimize("fp-contract=off")))
#define QUARNEL_TARGETS 1
#else
#define QUARNEL_VECTOR_CLONES
#define QUARNEL_SEPARATE_ROUNDING
#endif

// Four doubles. The arrays they are read from and written to carry only the alignment of
// double, so every access goes through memcpy (unaligned vector moves): no alignment is
// assumed anywhere.
using Lanes = double __attribute__((vector_size(32)));

// The values pass by reference: a 32-byte vector passed by value would depend on the
// instruction set the caller was built for.
inline void loadLanes(Lanes& to, const double* from) {
    std::memcpy(&to, from, sizeof to);
}

// The sums of the barycentric formula over n points, sum by_j/(t - x_j) / sum beta_j/(t - x_j)
// with by_j = beta_j y_j. Nearly all the design time is spent here. Divisions are the slow
// part, so the terms go in groups of sixteen (four vectors of four) that share one
// division: with d_i = t - x_i, 1/d_a = d_b d_c d_d / (d_a d_b d_c d_d). The differences
// lie in [-2, 2] and only one of a group can be close to zero, so the product of four stays
// far from overflow and underflow; the quotients carry a few roundings more than plain
// division (a few units in the last place). At an abscissa of the set
// itself the formula divides by zero; the interpolant's value there is y(j).
QUARNEL_VECTOR_CLONES QUARNEL_SEPARATE_ROUNDING double barycentric(
    const double* x, const double* beta, const double* by, const double* y, int n, double t) {
    const Lanes tt = {t, t, t, t};
    Lanes num0 = {0, 0, 0, 0}, num1 = num0, den0 = num0, den1 = num0;
    int j = 0;
    Lanes x0, x1, x2, x3, b0, b1, b2, b3, w0, w1, w2, w3;
    for (; j + 16 <= n; j += 16) {
        loadLanes(x0, x + j);
        loadLanes(x1, x + j + 4);
        loadLanes(x2, x + j + 8);
        loadLanes(x3, x + j + 12);
        loadLanes(b0, by + j);
        loadLanes(b1, by + j + 4);
        loadLanes(b2, by + j + 8);
        loadLanes(b3, by + j + 12);
        loadLanes(w0, beta + j);
        loadLanes(w1, beta + j + 4);
        loadLanes(w2, beta + j + 8);
        loadLanes(w3, beta + j + 12);
        const Lanes d0 = tt - x0;
        const Lanes d1 = tt - x1;
        const Lanes d2 = tt - x2;
        const Lanes d3 = tt - x3;
        const Lanes p01 = d0 * d1;
        const Lanes p23 = d2 * d3;
        const Lanes inverse = 1.0 / (p01 * p23);
        const Lanes inverse01 = p23 * inverse;  // 1/(d0 d1)
        const Lanes inverse23 = p01 * inverse;  // 1/(d2 d3)
        const Lanes r0 = d1 * inverse01;
        const Lanes r1 = d0 * inverse01;
        const Lanes r2 = d3 * inverse23;
        const Lanes r3 = d2 * inverse23;
        num0 += b0 * r0;
        num1 += b1 * r1;
        num0 += b2 * r2;
        num1 += b3 * r3;
        den0 += w0 * r0;
        den1 += w1 * r1;
        den0 += w2 * r2;
        den1 += w3 * r3;
    }
    const Lanes num = num0 + num1;
    const Lanes den = den0 + den1;
    double numerator = (num[0] + num[1]) + (num[2] + num[3]);
    double denominator = (den[0] + den[1]) + (den[2] + den[3]);
    for (; j < n; ++j) {
        const double r = 1.0 / (t - x[j]);
        numerator += by[j] * r;
        denominator += beta[j] * r;
    }
    const double value = numerator / denominator;
    if (std::isfinite(value)) return value;
    for (j = 0; j < n; ++j) {
        if (t == x[j]) return y[j];
    }
    return value;
}

// The vector kernels below (the search's evaluations of the interpolant, the products of
// the interpolation weights, the inverse DFT) are templates on their vector type, as wide as
// the processor's registers: eight doubles with AVX-512, four with AVX2, two otherwise (a
// vector wider than the registers would spill). One build per instruction set is made and
// the one that fits the processor is chosen at the first call (vectorKernels()). The arrays
// carry only the alignment of double, so every vector access goes through memcpy.
using Lanes8 = double __attribute__((vector_size(64)));
using Lanes2 = double __attribute__((vector_size(16)));

template <class V>
constexpr int laneCount = static_cast<int>(sizeof(V) / sizeof(double));

// The helpers are inlined into each build: on their own they would be built for the
// baseline instruction set. Vectors pass by reference: by value their passing would depend
// on the instruction set of the caller.
#define QUARNEL_INLINE_MERGE [[gnu::always_inline]] QUARNEL_SEPARATE_ROUNDING inline
#define QUARNEL_INLINE_EXACT [[gnu::always_inline]] QUARNEL_SEPARATE_ROUNDING inline
#define QUARNEL_INLINE_LAMBDA __attribute__((always_inline))

template <class V>
[[gnu::always_inline]] inline void loadVector(V& to, const double* from) {
    std::memcpy(&to, from, sizeof to);
}

// The sum of the fractions num/prod and n/p, left in num/prod: (num p + n prod)/(prod p).
// Sums of terms b/d merge this way without a division. The numerators n (and the b below)
// may be vectors or one number for all lanes.
template <class V, class Numerator>
QUARNEL_INLINE_MERGE void addFraction(V& num, V& prod, const Numerator& n, const V& p) {
    num = num * p + n * prod;
    prod = prod * p;
}

// Four terms b_i/d_i merged in a tree, then added to the running fraction num/prod.
template <class V, class Numerator>
QUARNEL_INLINE_MERGE void addFourTerms(V& num, V& prod, const Numerator& b0, const V& d0,
                                       const Numerator& b1, const V& d1, const Numerator& b2,
                                       const V& d2, const Numerator& b3, const V& d3) {
    V n01 = b0 * d1 + b1 * d0, p01 = d0 * d1;
    const V n23 = b2 * d3 + b3 * d2, p23 = d2 * d3;
    addFraction(n01, p01, n23, p23);
    addFraction(num, prod, n01, p01);
}

// The sum of group(at, num, prod) over the groups at 0, step, 2 step, ... that fit below end,
// left in num/prod: the groups alternate between two running fractions, so that one group
// does not wait on the one before it. Returns where the groups end.
template <class V, class Group>
QUARNEL_INLINE_MERGE int addGroups(int end, int step, const Group& group, V& num, V& prod) {
    V numB = {}, prodB = V{} + 1.0;
    num = V{};
    prod = prodB;
    int j = 0;
    for (; j + 2 * step <= end; j += 2 * step) {
        group(j, num, prod);
        group(j + step, numB, prodB);
    }
    if (j + step <= end) {
        group(j, num, prod);
        j += step;
    }
    addFraction(num, prod, numB, prodB);
    return j;
}

// The lanes of v in the order of index (lane i takes lane index[i]).
template <class V, class Index>
[[gnu::always_inline]] inline void permute(V& result, const V& v, const Index& index) {
#if defined(__clang__)
    for (int i = 0; i < laneCount<V>; ++i)
        result[i] = v[index[i]];
#else
    result = __builtin_shuffle(v, index);
#endif
}

// The fractions of all lanes joined (lanes half a vector apart, then a quarter, ...), the sum
// ending in every lane.
template <class V>
QUARNEL_INLINE_MERGE void joinLanes(V& num, V& prod) {
    const auto join = [&](const auto& other) QUARNEL_INLINE_LAMBDA {
        V otherNum, otherProd;
        permute(otherNum, num, other);
        permute(otherProd, prod, other);
        addFraction(num, prod, otherNum, otherProd);
    };
    if constexpr (laneCount<V> == 8) {
        using Index = long long __attribute__((vector_size(64)));
        join(Index{4, 5, 6, 7, 0, 1, 2, 3});
        join(Index{2, 3, 0, 1, 6, 7, 4, 5});
        join(Index{1, 0, 3, 2, 5, 4, 7, 6});
    } else if constexpr (laneCount<V> == 4) {
        using Index = long long __attribute__((vector_size(32)));
        join(Index{2, 3, 0, 1});
        join(Index{1, 0, 3, 2});
    } else {
        using Index = long long __attribute__((vector_size(16)));
        join(Index{1, 0});
    }
}

// Whether a value of the Lagrange form can be trusted (see lagrangeValue): it is finite, and
// the product of all differences lies inside [1E-280, 1E280] (it is zero at an abscissa of
// the set). Otherwise the caller takes the barycentric form.
inline bool trustworthy(double value, double product) {
    const double size = std::fabs(product);
    return size >= 1E-280 && size <= 1E280 && std::isfinite(value);
}

// The interpolant in Lagrange form, R(t) = sum_j beta_j y_j prod_{k != j} d_k with
// d_k = 2 (t - x_k), for weights beta_j = 1 / prod_{k != j} 2 (x_j - x_k) as the single
// exchange forms them. Where the barycentric form divides once per term, this form needs no
// division at all: the fractions b_j/d_j merge (addFraction), and the merged numerator of
// the whole set is R(t). The differences lie in [-4, 4].
//
// The table (entries doubles, a multiple of 32) is read in vectors: lane l sums the entries
// l, l + L, l + 2L, ... (L lanes) in groups of four vectors (addGroups), then the lanes join.
// A padding entry gives d = 1 and b = 0: it changes nothing. A lane's product has every
// L-th difference of the set, spread over [-1, 1], and stays near 1 (below 4^129 for 513
// points, two lanes); an overflow anywhere would end in a value that is not finite.
// Returns whether the value can be trusted.
template <class V>
QUARNEL_INLINE_MERGE bool lagrangeValue(const double* twiceX, const double* live, const double* by,
                                        int entries, double t, double& value) {
    constexpr int lanes = laneCount<V>;
    const V tt = V{} + 2.0 * t;
    const auto term = [&](int at, V& b, V& d) QUARNEL_INLINE_LAMBDA {
        V x, m;
        loadVector(x, twiceX + at);
        loadVector(m, live + at);
        loadVector(b, by + at);
        d = m * tt - x;
    };
    const auto group = [&](int at, V& n, V& p) QUARNEL_INLINE_LAMBDA {
        V b0, d0, b1, d1, b2, d2, b3, d3;
        term(at, b0, d0);
        term(at + lanes, b1, d1);
        term(at + 2 * lanes, b2, d2);
        term(at + 3 * lanes, b3, d3);
        addFourTerms(n, p, b0, d0, b1, d1, b2, d2, b3, d3);
    };
    V num, prod;
    addGroups(entries, 4 * lanes, group, num, prod);
    joinLanes(num, prod);
    value = num[0];
    return trustworthy(num[0], prod[0]);
}

// The same Lagrange form at L abscissae at once, one per lane (for a run of grid points the
// search is about to scan): the entries of the set are taken in turn, four at a time
// (addGroups), the rest one by one. The table holds the entries in a strided order (see
// SearchNodes), so that every running product is one of differences spread over the whole
// set and stays far inside the range of double.
template <class V>
QUARNEL_INLINE_MERGE void lagrangeValues(const double* twiceX, const double* by, int n,
                                         const double* t, double* values, bool* valid) {
    V tt;
    loadVector(tt, t);
    tt = 2.0 * tt;
    const auto group = [&](int at, V& num, V& prod) QUARNEL_INLINE_LAMBDA {
        addFourTerms(num, prod, by[at], tt - twiceX[at], by[at + 1], tt - twiceX[at + 1],
                     by[at + 2], tt - twiceX[at + 2], by[at + 3], tt - twiceX[at + 3]);
    };
    V num, prod;
    for (int j = addGroups(n, 4, group, num, prod); j < n; ++j)
        addFraction(num, prod, by[j], tt - twiceX[j]);
    for (int i = 0; i < laneCount<V>; ++i) {
        values[i] = num[i];
        valid[i] = trustworthy(num[i], prod[i]);
    }
}

// product[k] = 2 product[k] (x[k] - xj) for k in [from, to): one factor of the products of
// the interpolation weights, the same operations in the same order for every k (whatever
// the vector width, every product comes out the same).
template <class V>
QUARNEL_INLINE_EXACT void multiplyDifferences(double* product, const double* x, int from, int to,
                                              double xj) {
    constexpr int lanes = laneCount<V>;
    const V xx = V{} + xj;
    int k = from;
    for (; k + lanes <= to; k += lanes) {
        V p, xk;
        loadVector(p, product + k);
        loadVector(xk, x + k);
        p = 2.0 * p * (xk - xx);
        std::memcpy(product + k, &p, sizeof p);
    }
    for (; k < to; ++k)
        product[k] = 2.0 * product[k] * (x[k] - xj);
}

// The sums of the inverse DFT of the coefficient recovery, alpha(j) = a(1) + 2 sum_k a(k+1)
// cos(k (j-1) 2 pi / C) for j = 1..r (1-based arrays), with the angle step 2 pi / C. The
// cosines of the multiples of one angle come from the rotation recurrence, accurate to a few
// ulps. Each recurrence waits on its previous step, so eight of them (eight j, one per lane
// of two or four vectors) advance together; the operations are rounded one by one (no fused
// multiply-add), so every j takes the same operations in the same order as alone.
template <class V>
QUARNEL_INLINE_EXACT void inverseDft(const double* a, int r, double angleStep, double* alpha) {
    constexpr int lanes = laneCount<V>;
    constexpr int vectors = 8 / lanes;
    for (int first = 1; first <= r; first += 8) {
        V cosAngle[vectors], sinAngle[vectors], cosK[vectors], sinK[vectors], sum[vectors];
        for (int v = 0; v < vectors; ++v) {
            for (int i = 0; i < lanes; ++i) {
                const double angle = (first + v * lanes + i - 1) * angleStep;
                cosAngle[v][i] = std::cos(angle);
                sinAngle[v][i] = std::sin(angle);
            }
            cosK[v] = V{} + 1.0;
            sinK[v] = V{};
            sum[v] = V{};
        }
        for (int k = 1; k <= r - 1; ++k) {
            for (int v = 0; v < vectors; ++v) {
                const V nextCos = cosK[v] * cosAngle[v] - sinK[v] * sinAngle[v];
                sinK[v] = sinK[v] * cosAngle[v] + cosK[v] * sinAngle[v];
                cosK[v] = nextCos;
                sum[v] += a[k + 1] * cosK[v];
            }
        }
        for (int i = 0; i < std::min(8, r - first + 1); ++i)
            alpha[first + i] = 2.0 * sum[i / lanes][i % lanes] + a[1];
    }
}

// One build of the kernels: the functions the exchange calls through VectorKernels.
#define QUARNEL_KERNEL_BUILD(SUFFIX, TARGET, V)                                                 \
    TARGET QUARNEL_SEPARATE_ROUNDING bool lagrangeValue##SUFFIX(                               \
        const double* twiceX, const double* live, const double* by, int entries, double t,      \
        double& value) {                                                                        \
        return lagrangeValue<V>(twiceX, live, by, entries, t, value);                           \
    }                                                                                           \
    TARGET QUARNEL_SEPARATE_ROUNDING void lagrangeValues##SUFFIX(                              \
        const double* twiceX, const double* by, int n, const double* t, double* values,         \
        bool* valid) {                                                                          \
        lagrangeValues<V>(twiceX, by, n, t, values, valid);                                     \
    }                                                                                           \
    TARGET QUARNEL_SEPARATE_ROUNDING void multiplyDifferences##SUFFIX(                          \
        double* product, const double* x, int from, int to, double xj) {                        \
        multiplyDifferences<V>(product, x, from, to, xj);                                       \
    }                                                                                           \
    TARGET QUARNEL_SEPARATE_ROUNDING void inverseDft##SUFFIX(const double* a, int r,            \
                                                             double angleStep, double* alpha) { \
        inverseDft<V>(a, r, angleStep, alpha);                                                  \
    }

struct VectorKernels {
    bool (*lagrangeValue)(const double*, const double*, const double*, int, double, double&);
    void (*lagrangeValues)(const double*, const double*, int, const double*, double*, bool*);
    int valuesAtOnce;  // abscissae per call of lagrangeValues
    void (*multiplyDifferences)(double*, const double*, int, int, double);
    void (*inverseDft)(const double*, int, double, double*);
};

QUARNEL_KERNEL_BUILD(Baseline, , Lanes2)
#if defined(QUARNEL_TARGETS)
QUARNEL_KERNEL_BUILD(Avx2, __attribute__((target("arch=x86-64-v3"))), Lanes)
QUARNEL_KERNEL_BUILD(Avx512, __attribute__((target("arch=x86-64-v4"))), Lanes8)
#endif

#define QUARNEL_KERNELS(SUFFIX, LANES)                                                     \
    VectorKernels {                                                                        \
        lagrangeValue##SUFFIX, lagrangeValues##SUFFIX, LANES, multiplyDifferences##SUFFIX, \
            inverseDft##SUFFIX                                                             \
    }

// The build a caller of remezExchangeOnLanes chose for this thread, or none.
thread_local const VectorKernels* chosenKernels = nullptr;

const VectorKernels& vectorKernels() {
    if (chosenKernels) return *chosenKernels;
    static const VectorKernels kernels = [] {
#if defined(QUARNEL_TARGETS)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("x86-64-v4")) return QUARNEL_KERNELS(Avx512, 8);
        if (__builtin_cpu_supports("x86-64-v3")) return QUARNEL_KERNELS(Avx2, 4);
#endif
        return QUARNEL_KERNELS(Baseline, 2);
    }();
    return kernels;
}

// The build of the given width, or none where this build or the processor lacks it.
const VectorKernels* kernelsOfWidth(int lanes) {
    static const VectorKernels baseline = QUARNEL_KERNELS(Baseline, 2);
#if defined(QUARNEL_TARGETS)
    static const VectorKernels avx2 = QUARNEL_KERNELS(Avx2, 4);
    static const VectorKernels avx512 = QUARNEL_KERNELS(Avx512, 8);
    __builtin_cpu_init();
    if (lanes == 8 && __builtin_cpu_supports("x86-64-v4")) return &avx512;
    if (lanes == 4 && __builtin_cpu_supports("x86-64-v3")) return &avx2;
#endif
    return lanes == 2 ? &baseline : nullptr;
}

// The extremal set as the search for extrema evaluates it: the doubled abscissae, a 1 for
// every entry of the set (0 for padding) and beta_j y_j, padded to a whole number of
// thirty-two entries, in the layouts of lagrangeValue and lagrangeValues, and the set itself
// for the barycentric form.
class SearchNodes {
  public:
    static constexpr int block = 32;

    void assign(const double* x, const double* beta, const double* by, const double* y, int n) {
        n_ = n;
        padded_ = (n + block - 1) / block * block;
        twiceX_.assign(static_cast<std::size_t>(padded_), -1.0);
        live_.assign(static_cast<std::size_t>(padded_), 0.0);
        paddedBy_.assign(static_cast<std::size_t>(padded_), 0.0);
        for (int j = 0; j < n; ++j) {
            twiceX_[static_cast<std::size_t>(j)] = 2.0 * x[j];
            live_[static_cast<std::size_t>(j)] = 1.0;
            paddedBy_[static_cast<std::size_t>(j)] = by[j];
        }
        x_ = x;
        beta_ = beta;
        by_ = by;
        y_ = y;
        // The strided order of lagrangeValues: 0, 16, 32, ..., then 1, 17, ...
        stridedX_.clear();
        stridedBy_.clear();
        for (int first = 0; first < std::min(n, stride); ++first) {
            for (int j = first; j < n; j += stride) {
                stridedX_.push_back(2.0 * x[j]);
                stridedBy_.push_back(by[j]);
            }
        }
    }

    double value(double t) const {
        double value = 0;
        if (vectorKernels().lagrangeValue(twiceX_.data(), live_.data(), paddedBy_.data(), padded_,
                                          t, value))
            return value;
        return barycentric(x_, beta_, by_, y_, n_, t);
    }

    // The values at m <= 8 abscissae, in as many passes over the set as the vectors need.
    void values(const double* t, int m, double* out) const {
        const VectorKernels& kernels = vectorKernels();
        double lanes[8], found[8];
        bool valid[8];
        for (int first = 0; first < m; first += kernels.valuesAtOnce) {
            for (int i = 0; i < kernels.valuesAtOnce; ++i)
                lanes[i] = t[std::min(first + i, m - 1)];
            kernels.lagrangeValues(stridedX_.data(), stridedBy_.data(), n_, lanes, found, valid);
            for (int i = 0; i < kernels.valuesAtOnce && first + i < m; ++i) {
                out[first + i] =
                    valid[i] ? found[i] : barycentric(x_, beta_, by_, y_, n_, t[first + i]);
            }
        }
    }

  private:
    static constexpr int stride = 16;
    int n_ = 0, padded_ = 0;
    std::vector<double> twiceX_, live_, paddedBy_;
    std::vector<double> stridedX_, stridedBy_;
    // The set itself (owned by the exchange, unchanged while the search runs).
    const double *x_ = nullptr, *beta_ = nullptr, *by_ = nullptr, *y_ = nullptr;
};

// The abscissa map of the coefficient recovery: u = aa x + bb stretches the used part of
// [-1, 1] onto the whole interval when the grid does not cover 0..0.5 (off otherwise).
struct AbscissaMap {
    bool off = true;
    double aa = 0;
    double bb = 0;
};

// The map for a grid from firstF to lastF (fractions of fs); off when the grid nearly covers
// 0..0.5 or for r <= 3.
AbscissaMap abscissaMap(double firstF, double lastF, int r) {
    AbscissaMap map;
    map.off = (firstF < 0.01 && lastF > 0.49) || r <= 3;
    if (!map.off) {
        const double u0 = std::cos(twoPiTen * firstF);
        const double u1 = std::cos(twoPiTen * lastF);
        map.aa = 2.0 / (u0 - u1);
        map.bb = -(u0 + u1) / (u0 - u1);
    }
    return map;
}

// The cosine-series coefficients alpha(1..r+2) (returned from index 0) from the samples
// a(1..r) of the interpolant at the abscissae cos(2 pi (j - 1)/(2r - 1)) (or their images
// under the map): an inverse DFT, then, with the map on, the polynomial in the mapped
// variable converted back.
std::vector<double> cosineSeries(const std::vector<double>& a, int r, AbscissaMap map) {
    const double cn = 2.0 * r - 1.0;
    const bool mapOff = map.off;
    double aa = map.aa;
    double bb = map.bb;
    std::vector<double> alpha(static_cast<std::size_t>(r) + 3);
    vectorKernels().inverseDft(a.data(), r, twoPiTen / cn, alpha.data());
    for (int j = 2; j <= r; ++j)
        alpha[j] = 2.0 * alpha[j] / cn;
    alpha[1] = alpha[1] / cn;

    if (!mapOff) {
        // Back from the mapped abscissa u = aa*x + bb to x: the series is re-expanded by the
        // Chebyshev recurrence T(k+1) = 2 u T(k) - T(k-1) (the program's P and Q arrays).
        std::vector<double> pp(static_cast<std::size_t>(r) + 2);
        std::vector<double> qq(static_cast<std::size_t>(r) + 2);
        std::vector<double> tmp(static_cast<std::size_t>(r) + 2);
        const int nm1 = r - 1;
        pp[1] = 2.0 * alpha[r] * bb + alpha[nm1];
        pp[2] = 2.0 * aa * alpha[r];
        qq[1] = alpha[r - 2] - alpha[r];
        for (int jj = 2; jj <= nm1; ++jj) {
            if (jj == nm1) {
                aa *= 0.5;
                bb *= 0.5;
            }
            pp[jj + 1] = 0.0;
            for (int k = 1; k <= jj; ++k) {
                tmp[k] = pp[k];
                pp[k] = 2.0 * bb * tmp[k];
            }
            pp[2] += tmp[1] * 2.0 * aa;
            for (int k = 1; k <= jj - 1; ++k)
                pp[k] += qq[k] + aa * tmp[k + 1];
            for (int k = 3; k <= jj + 1; ++k)
                pp[k] += aa * tmp[k - 1];
            if (jj != nm1) {
                for (int k = 1; k <= jj; ++k)
                    qq[k] = -tmp[k];
                qq[1] += alpha[r - 1 - jj];
            }
        }
        for (int jj = 1; jj <= r; ++jj)
            alpha[jj] = pp[jj];
    }
    if (r <= 3) {
        alpha[r + 1] = 0.0;
        alpha[r + 2] = 0.0;
    }
    return std::vector<double>(alpha.begin() + 1, alpha.end());
}

// The values shifted to 1-based indexing (index 0 unused), as the exchanges use them.
std::vector<double> oneBased(const std::vector<double>& values) {
    std::vector<double> shifted(values.size() + 1);
    std::copy(values.begin(), values.end(), shifted.begin() + 1);
    return shifted;
}

// Starting set ext[1..q] on the 1-based grid frequency[1..g]: the grid points nearest the
// given frequencies (ascending, q of them), moved apart where two fall on one point; without
// them, q points equally spaced over the grid, the last on its end. The grid lays its points
// equally in frequency, so that set is spread over the bands in proportion to their widths.
void startingSet(const std::vector<double>& frequency, int g, int q,
                 const std::vector<double>& start, std::vector<int>& ext) {
    if (static_cast<int>(start.size()) == q && g >= q) {
        int at = 1;
        for (int j = 1; j <= q; ++j) {
            while (at < g && std::fabs(frequency[at + 1] - start[j - 1]) <=
                                 std::fabs(frequency[at] - start[j - 1]))
                ++at;
            ext[j] = at;
        }
        // Strictly ascending, inside 1..g.
        for (int j = 2; j <= q; ++j)
            ext[j] = std::max(ext[j], ext[j - 1] + 1);
        ext[q] = std::min(ext[q], g);
        for (int j = q - 1; j >= 1; --j)
            ext[j] = std::min(ext[j], ext[j + 1] - 1);
        return;
    }
    const int r = q - 1;
    const double spacing = static_cast<double>(g - 1) / r;
    for (int j = 1; j <= r; ++j)
        ext[j] = static_cast<int>((j - 1) * spacing + 1.0);
    ext[q] = g;
}

// What both exchanges hold, on 1-based arrays as the published program has them (index 0
// unused): the grid 1..G (frequency, desired value, weight and the abscissa cos(2 pi f) of
// every point), the extremal set ext[1..q] with room for the sentinel ext[q + 1], and the
// interpolation data of the set: abscissae x, weights beta, values y and beta(j) y(j).
struct ExchangeState {
    ExchangeState(const DenseGrid& grid, int r, const std::vector<double>& start)
        : r_(r),
          q_(r + 1),
          g_(static_cast<int>(grid.frequency.size())),
          frequency_(oneBased(grid.frequency)),
          desired_(oneBased(grid.desired)),
          weight_(oneBased(grid.weight)),
          gridCos_(static_cast<std::size_t>(g_) + 1),
          ext_(static_cast<std::size_t>(q_) + 2),
          x_(static_cast<std::size_t>(q_) + 2),
          beta_(static_cast<std::size_t>(q_) + 2),
          y_(static_cast<std::size_t>(q_) + 2),
          betaY_(static_cast<std::size_t>(q_) + 2) {
        for (int g = 1; g <= g_; ++g)
            gridCos_[g] = std::cos(twoPiTen * frequency_[g]);
        startingSet(frequency_, g_, q_, start, ext_);
    }

    int r_, q_, g_;
    std::vector<double> frequency_, desired_, weight_, gridCos_;
    std::vector<int> ext_;
    std::vector<double> x_, beta_, y_;
    std::vector<double> betaY_;  // beta(j) y(j)
};

// The single exchange of the published program, fast on the designs it finishes: each
// iteration moves every extremal frequency to the neighbouring extremum of the error by a
// local search and looks beyond the ends. It works on 1-based arrays as that program does:
// index 0 is unused, so the extremal set is ext[1..q] with the sentinel ext[q + 1], and the
// grid is 1..G.
class SingleExchange : private ExchangeState {
  public:
    SingleExchange(const DenseGrid& grid, int r, const std::vector<double>& start)
        : ExchangeState(grid, r, start),
          errorCache_(static_cast<std::size_t>(g_) + 1),
          errorStamp_(static_cast<std::size_t>(g_) + 1, 0) {}

    RemezSolution run();

  private:
    void interpolationWeights();
    double interpolate(double t) const;
    double weightedError(int l);
    void scanAhead(int l, int direction, int end);
    void evaluateTogether(const int* points, int m);
    void evaluateNeighbours();
    bool searchExtremals(int nu);
    std::vector<double> recoverCoefficients();

    double deviation_ = 0;
    // The weighted error of a grid point is needed several times during one search; it is
    // kept for the iteration that computed it (stamp = iteration number).
    std::vector<double> errorCache_;
    std::vector<int> errorStamp_;
    int iteration_ = 0;
    SearchNodes nodes_;  // the set as the search evaluates it
};

// beta(k) = 1 / prod_{j != k} 2 (x(k) - x(j)). The factor 2 and the interleaved order of
// the product (passes over j = l, l + M, l + 2M, ...) keep the partial products inside the
// floating-point range for long filters. Every product takes its factors in that order; the
// loops run over k innermost so that the q products advance together (and vectorise).
void SingleExchange::interpolationWeights() {
    const int stride = (r_ - 1) / strideDivisor + 1;
    const VectorKernels& kernels = vectorKernels();
    double* product = beta_.data();
    const double* x = x_.data();
    for (int k = 1; k <= q_; ++k)
        product[k] = 1.0;
    for (int l = 1; l <= stride; ++l) {
        for (int j = l; j <= q_; j += stride) {
            const double xj = x[j];
            kernels.multiplyDifferences(product, x, 1, j, xj);
            kernels.multiplyDifferences(product, x, j + 1, q_ + 1, xj);
        }
    }
    for (int k = 1; k <= q_; ++k)
        product[k] = 1.0 / product[k];
}

// Barycentric form of the Lagrange interpolant through (x(j), y(j)), j = 1..q, at the
// abscissa t = cos(2 pi f): sum c_j y_j / sum c_j with c_j = beta_j / (t - x_j).
double SingleExchange::interpolate(double t) const {
    return barycentric(x_.data() + 1, beta_.data() + 1, betaY_.data() + 1, y_.data() + 1, q_, t);
}

// The search is about to scan the grid from l in steps of `direction` short of `end` until
// it finds a larger error: the next points not yet known are evaluated together, eight at a
// time. Fewer than five cost more together than one by one.
void SingleExchange::scanAhead(int l, int direction, int end) {
    if (errorStamp_[static_cast<std::size_t>(l)] == iteration_) return;
    int points[8];
    int m = 0;
    for (; l != end && m < 8; l += direction) {
        if (errorStamp_[static_cast<std::size_t>(l)] != iteration_) points[m++] = l;
    }
    if (m < 5) return;
    evaluateTogether(points, m);
}

// The weighted error at the m <= 8 grid points given, in one pass over the set.
void SingleExchange::evaluateTogether(const int* points, int m) {
    double t[8], values[8];
    for (int i = 0; i < m; ++i)
        t[i] = gridCos_[static_cast<std::size_t>(points[i])];
    nodes_.values(t, m, values);
    for (int i = 0; i < m; ++i) {
        const auto index = static_cast<std::size_t>(points[i]);
        errorCache_[index] = (values[i] - desired_[index]) * weight_[index];
        errorStamp_[index] = iteration_;
    }
}

// The neighbours of the extremal frequencies, ext(j) - 1 and ext(j) + 1, which the search
// reads nearly always (steps A and C), evaluated before it starts, eight at a time.
void SingleExchange::evaluateNeighbours() {
    int points[8];
    int m = 0;
    const auto add = [&](int l) {
        points[m++] = l;
        if (m == 8) {
            evaluateTogether(points, m);
            m = 0;
        }
    };
    for (int j = 1; j <= q_; ++j) {
        if (ext_[j] - 1 >= 1 && (j == 1 || ext_[j] - 1 > ext_[j - 1])) add(ext_[j] - 1);
        if (ext_[j] + 1 <= g_ && (j == q_ || ext_[j] + 1 < ext_[j + 1])) add(ext_[j] + 1);
    }
    if (m > 0) evaluateTogether(points, m);
}

double SingleExchange::weightedError(int l) {
    const auto index = static_cast<std::size_t>(l);
    if (errorStamp_[index] != iteration_) {
        errorCache_[index] = (nodes_.value(gridCos_[index]) - desired_[index]) * weight_[index];
        errorStamp_[index] = iteration_;
    }
    return errorCache_[index];
}

// One pass of the exchange: moves every extremal frequency to the local extremum of the
// weighted error next to it, then looks beyond the first and the last one for an extremum
// larger than those at the ends. Returns true when the extremal set is final.
//
// The labels follow the published program: A picks the next extremum, B climbs upward from
// it, C looks below it, C2 descends, D and E decide when nothing better was found, F to K
// search beyond the ends and rotate the set.
bool SingleExchange::searchExtremals(int nu) {
    enum class Step { A, B, BDone, C, C2, D, E, F, G, H, I, J, K };
    int changes = 0;  // number of extremal frequencies moved
    int lower = 0;    // the new position of the previous extremal frequency
    int sigma = -nu;
    int j = 1;
    int kFirst = ext_[1];
    int kLast = ext_[q_];
    int upper = 0;
    int l = 0;
    double c = 0;
    double cFirst = 0;
    double cEnd = 0;
    int sigmaSaved = 0;
    int endState = 0;
    const auto better = [&](int at, double& error) {
        error = weightedError(at);
        return sigma * error - c > 0.0;
    };
    double error = 0;

    Step step = Step::A;
    for (;;) {
        switch (step) {
            case Step::A:
                if (j == q_ + 1) cEnd = c;
                if (j >= q_ + 1) {
                    step = Step::F;
                    break;
                }
                upper = ext_[j + 1];
                l = ext_[j] + 1;
                sigma = -sigma;
                if (j == 2) cFirst = c;
                c = deviation_;
                if (l < upper && better(l, error)) {
                    c = sigma * error;
                    step = Step::B;
                } else {
                    step = Step::C;
                }
                break;
            case Step::B:
                for (++l; l < upper && better(l, error); ++l)
                    c = sigma * error;
                step = Step::BDone;
                break;
            case Step::BDone:
                ext_[j] = l - 1;
                ++j;
                lower = l - 1;
                ++changes;
                step = Step::A;
                break;
            case Step::C:
                l = ext_[j];
                step = Step::E;
                for (;;) {
                    --l;
                    if (l <= lower) {
                        step = Step::D;
                        break;
                    }
                    if (changes == 0) scanAhead(l, -1, lower);
                    if (better(l, error)) {
                        c = sigma * error;
                        step = Step::C2;
                        break;
                    }
                    if (changes > 0) break;  // to E
                }
                break;
            case Step::C2:
                for (--l; l > lower && better(l, error); --l)
                    c = sigma * error;
                lower = ext_[j];
                ext_[j] = l + 1;
                ++j;
                ++changes;
                step = Step::A;
                break;
            case Step::D:
                l = ext_[j] + 1;
                if (changes > 0) {
                    step = Step::BDone;
                    break;
                }
                step = Step::E;
                for (;;) {
                    ++l;
                    if (l >= upper) break;  // to E
                    scanAhead(l, 1, upper);
                    if (better(l, error)) {
                        c = sigma * error;
                        step = Step::B;
                        break;
                    }
                }
                break;
            case Step::E:
                lower = ext_[j];
                ++j;
                step = Step::A;
                break;
            case Step::F:
                if (j > q_ + 1) {
                    step = Step::H;
                    break;
                }
                kFirst = std::min(kFirst, ext_[1]);
                kLast = std::max(kLast, ext_[q_]);
                sigmaSaved = sigma;
                sigma = -nu;
                c = endSearchFactor * cEnd;
                upper = kFirst;
                step = Step::G;
                endState = 6;
                for (l = 1; l < kFirst; ++l) {
                    scanAhead(l, 1, kFirst);
                    if (better(l, error)) {
                        c = sigma * error;
                        j = q_ + 1;
                        endState = 1;
                        step = Step::B;
                        break;
                    }
                }
                break;
            case Step::H:
                if (endState > 9) {
                    step = Step::J;
                    break;
                }
                cFirst = std::max(cFirst, c);
                kFirst = ext_[q_ + 1];
                step = Step::G;
                break;
            case Step::G:
                lower = kLast;
                sigma = -sigmaSaved;
                c = endSearchFactor * cFirst;
                step = Step::I;
                for (l = g_; l > lower; --l) {
                    scanAhead(l, -1, lower);
                    if (better(l, error)) {
                        j = q_ + 1;
                        c = sigma * error;
                        endState += 10;
                        step = Step::C2;
                        break;
                    }
                }
                break;
            case Step::I:
                if (endState == 6) {
                    step = Step::K;
                    break;
                }
                for (int i = 1; i <= r_; ++i)
                    ext_[q_ + 1 - i] = ext_[q_ - i];
                ext_[1] = kFirst;
                return false;
            case Step::J: {
                const int kept = ext_[q_ + 1];
                for (int i = 1; i <= r_; ++i)
                    ext_[i] = ext_[i + 1];
                ext_[q_] = kept;
                return false;
            }
            case Step::K:
                return changes == 0;
        }
    }
}

// Coefficients of the cosine series from the interpolant: sample it at the abscissae
// cos(2 pi (j - 1)/(2r - 1)), j = 1..r (or at their images under the abscissa map), then
// an inverse DFT; with the map on, the polynomial in the mapped variable is converted back.
std::vector<double> SingleExchange::recoverCoefficients() {
    const double cn = 2.0 * r_ - 1.0;
    const double step = 1.0 / cn;
    x_[q_ + 1] = sentinelAbscissa;
    const AbscissaMap map = abscissaMap(frequency_[1], frequency_[g_], r_);
    const bool mapOff = map.off;
    const double aa = map.aa;
    const double bb = map.bb;

    std::vector<double> a(static_cast<std::size_t>(r_) + 2);
    int p = 1;
    for (int j = 1; j <= r_; ++j) {
        double t = std::cos(twoPiTen * ((j - 1) * step));
        if (!mapOff) t = (t - bb) / aa;
        double te = x_[p];
        while (t <= te && te - t >= closeness) {
            ++p;
            te = x_[p];
        }
        // The sample is the interpolated value itself when t is an extremal abscissa, else
        // the interpolant evaluated at t (the published program evaluates it at the
        // frequency acos(t)/(2 pi), whose cosine is t).
        a[j] = std::fabs(t - te) < closeness ? y_[p] : interpolate(t);
        if (p > 1) --p;
    }

    return cosineSeries(a, r_, map);
}

RemezSolution SingleExchange::run() {
    RemezSolution solution;
    double previous = -1.0;
    for (;;) {
        ext_[q_ + 1] = g_ + 1;
        ++iteration_;
        if (iteration_ > iterationLimit) {
            solution.outcome = RemezOutcome::IterationLimit;
            break;
        }
        for (int j = 1; j <= q_; ++j)
            x_[j] = gridCos_[ext_[j]];
        interpolationWeights();

        double num = 0;
        double den = 0;
        double sign = 1.0;
        for (int j = 1; j <= q_; ++j) {
            const int l = ext_[j];
            num += beta_[j] * desired_[l];
            den += sign * beta_[j] / weight_[l];
            sign = -sign;
        }
        double dev = num / den;
        solution.iterationDeviations.push_back(dev);

        const int nu = dev > 0.0 ? -1 : 1;
        dev = -nu * dev;
        deviation_ = dev;
        double k = nu;
        for (int j = 1; j <= q_; ++j) {
            const int l = ext_[j];
            y_[j] = desired_[l] + k * dev / weight_[l];
            betaY_[j] = beta_[j] * y_[j];
            k = -k;
        }
        if (!(dev > previous)) {
            solution.outcome = RemezOutcome::StoppedImproving;
            break;
        }
        previous = dev;
        nodes_.assign(x_.data() + 1, beta_.data() + 1, betaY_.data() + 1, y_.data() + 1, q_);
        evaluateNeighbours();
        if (searchExtremals(nu)) {
            solution.outcome = RemezOutcome::Converged;
            break;
        }
    }
    solution.iterations = iteration_;
    solution.deviation = deviation_;
    for (int j = 1; j <= q_; ++j)
        solution.extremalFrequencies.push_back(frequency_[ext_[j]]);
    solution.alpha = recoverCoefficients();
    return solution;
}

// The multiple exchange, for the designs the single exchange does not finish (long filters,
// narrow transition bands, heavy weights). Same 1-based arrays. Each iteration levels the
// error on the current set (barycentric interpolation with weights and deviation in long
// double), evaluates the weighted error on the whole grid,
// and replaces the set at once by the alternating local extrema of that error (the
// multiple exchange): every extremum at least as large as the levelled deviation is a
// candidate, neighbours of one sign keep the larger, and the set is cut to r + 1 points by
// dropping the smallest ones (at an end alone, inside in pairs, so that the signs keep
// alternating). The largest error is always kept, so the deviation grows from iteration to
// iteration until it meets the largest error.
class MultipleExchange : private ExchangeState {
  public:
    MultipleExchange(const DenseGrid& grid, int r, const std::vector<double>& start)
        : ExchangeState(grid, r, start),
          error_(static_cast<std::size_t>(g_) + 1),
          bandStart_(static_cast<std::size_t>(g_) + 2, 0) {
        for (int first : grid.bandStart)
            bandStart_[static_cast<std::size_t>(first) + 1] = 1;
        bandStart_[1] = 1;
        bandStart_[static_cast<std::size_t>(g_) + 1] = 1;
    }

    RemezSolution run();

  private:
    bool level();
    struct GridScan {
        double largest = 0;  // largest |E(g)|
        double excess = 0;   // largest |E(g)| - deviation - rounding level at g
    };
    GridScan gridErrors();
    bool exchange();
    double interpolate(double t) const;
    std::vector<double> recoverCoefficients();

    std::vector<double> error_;             // weighted error at every grid point
    std::vector<unsigned char> bandStart_;  // 1 where a band begins (and one past the end)
    double signedDeviation_ = 0;            // as the interpolation formula gives it
    double deviation_ = 0;                  // its magnitude
};

// Interpolation weights beta(k) = 1 / prod_{j != k} 2 (x(k) - x(j)), the levelled deviation
// delta = sum beta d / sum (-1)^j beta / w and the interpolated values y(j) = d + (+-)delta/w.
// The products run over up to 513 factors and the sums cancel heavily for long filters, so
// they are formed in long double, whose wide exponent range also removes any overflow; the
// weights are then scaled to a largest magnitude of 1 (the formulas are homogeneous in beta).
// Returns false when the set cannot be interpolated (two equal abscissae).
bool MultipleExchange::level() {
    std::vector<long double> product(static_cast<std::size_t>(q_) + 1, 1.0L);
    for (int j = 1; j <= q_; ++j)
        x_[j] = gridCos_[ext_[j]];
    for (int k = 1; k <= q_; ++k) {
        const long double xk = x_[k];
        long double p = 1.0L;
        for (int j = 1; j <= q_; ++j) {
            if (j != k) p *= 2.0L * (xk - static_cast<long double>(x_[j]));
        }
        product[k] = p;
    }
    long double largest = 0;
    for (int k = 1; k <= q_; ++k) {
        if (product[k] == 0.0L) return false;
        product[k] = 1.0L / product[k];
        largest = std::max(largest, std::fabs(product[k]));
    }
    long double num = 0, den = 0, sign = 1;
    for (int j = 1; j <= q_; ++j) {
        product[j] /= largest;
        const int l = ext_[j];
        num += product[j] * desired_[l];
        den += sign * product[j] / weight_[l];
        sign = -sign;
    }
    // The interpolant goes through the first r points only: a polynomial of degree r - 1, the
    // cosine series itself, whatever rounding left of the levelling at the last point. Its
    // weights follow from those of all q points by taking the factor of x(q) off again.
    long double largestR = 0;
    for (int j = 1; j < q_; ++j) {
        product[j] *= 2.0L * (static_cast<long double>(x_[j]) - x_[q_]);
        largestR = std::max(largestR, std::fabs(product[j]));
    }
    for (int j = 1; j < q_; ++j)
        beta_[j] = static_cast<double>(product[j] / largestR);
    const long double dev = num / den;
    if (!std::isfinite(static_cast<double>(dev))) return false;
    signedDeviation_ = static_cast<double>(dev);
    // The error at the first point has the sign nu = -sign(delta); then it alternates.
    const long double nu = dev > 0 ? -1.0L : 1.0L;
    const long double magnitude = std::fabs(dev);
    deviation_ = static_cast<double>(magnitude);
    long double k = nu;
    for (int j = 1; j <= q_; ++j) {
        const int l = ext_[j];
        y_[j] = static_cast<double>(desired_[l] + k * magnitude / weight_[l]);
        if (j < q_) betaY_[j] = beta_[j] * y_[j];
        k = -k;
    }
    return true;
}

// Barycentric form of the Lagrange interpolant through (x(j), y(j)), j = 1..r, at the
// abscissa t = cos(2 pi f): sum c_j y_j / sum c_j with c_j = beta_j / (t - x_j).
double MultipleExchange::interpolate(double t) const {
    return barycentric(x_.data() + 1, beta_.data() + 1, betaY_.data() + 1, y_.data() + 1, r_, t);
}

// The weighted error E(g) = (R(g) - d(g)) w(g) at every grid point. Returns its largest
// magnitude and the largest excess of |E(g)| over the deviation beyond what rounding alone
// can put into E(g): 4096 sqrt(r + 1) units in the last place of the largest interpolated
// value (the rounding of the weights and of the sums, grown by the interpolant's Lebesgue
// constant, as measured on long designs), times w(g). Below that level no exchange can tell one set
// from another, so a design whose optimum lies deeper (a long filter with wide transition bands) is
// finished there.
MultipleExchange::GridScan MultipleExchange::gridErrors() {
    double biggest = 0;
    for (int j = 1; j <= q_; ++j)
        biggest = std::max(biggest, std::fabs(y_[j]));
    const double noise = 4096.0 * std::numeric_limits<double>::epsilon() *
                         std::sqrt(static_cast<double>(q_)) * biggest;
    GridScan scan;
    for (int g = 1; g <= g_; ++g) {
        const double e = (interpolate(gridCos_[g]) - desired_[g]) * weight_[g];
        error_[g] = e;
        if (!std::isfinite(e)) {
            scan.largest = scan.excess = std::numeric_limits<double>::infinity();
            return scan;
        }
        scan.largest = std::max(scan.largest, std::fabs(e));
        scan.excess = std::max(scan.excess, std::fabs(e) - deviation_ - noise * weight_[g]);
    }
    return scan;
}

// Replaces the set by r + 1 alternating extrema of the grid error (see the class comment).
// Returns false when the error has fewer alternations than that: rounding has taken over.
bool MultipleExchange::exchange() {
    struct Extremum {
        int at;
        double error;
    };
    const auto collect = [&](double threshold) {
        std::vector<Extremum> found;
        for (int g = 1; g <= g_; ++g) {
            const double e = error_[g];
            if (e == 0 || std::fabs(e) < threshold) continue;
            const bool hasLeft = !bandStart_[g];
            const bool hasRight = !bandStart_[g + 1];
            bool extremum = false;
            if (e > 0) {
                extremum = (!hasLeft || e >= error_[g - 1]) && (!hasRight || e > error_[g + 1]);
            } else {
                extremum = (!hasLeft || e <= error_[g - 1]) && (!hasRight || e < error_[g + 1]);
            }
            if (!extremum) continue;
            if (!found.empty() && (found.back().error > 0) == (e > 0)) {
                if (std::fabs(e) > std::fabs(found.back().error)) found.back() = {g, e};
            } else {
                found.push_back({g, e});
            }
        }
        return found;
    };
    std::vector<Extremum> set = collect(deviation_);
    if (static_cast<int>(set.size()) < q_) set = collect(0);
    if (static_cast<int>(set.size()) < q_) return false;

    while (static_cast<int>(set.size()) > q_) {
        const std::size_t last = set.size() - 1;
        if (static_cast<int>(set.size()) == q_ + 1) {
            set.erase(std::fabs(set.front().error) < std::fabs(set.back().error) ? set.begin()
                                                                                 : set.end() - 1);
            continue;
        }
        std::size_t smallest = 0;
        for (std::size_t i = 1; i <= last; ++i) {
            if (std::fabs(set[i].error) < std::fabs(set[smallest].error)) smallest = i;
        }
        if (smallest == 0 || smallest == last) {
            set.erase(set.begin() + static_cast<std::ptrdiff_t>(smallest));
            continue;
        }
        // Inside: drop it with its smaller neighbour; the points around the pair alternate.
        const std::size_t first =
            std::fabs(set[smallest - 1].error) < std::fabs(set[smallest + 1].error) ? smallest - 1
                                                                                    : smallest;
        set.erase(set.begin() + static_cast<std::ptrdiff_t>(first),
                  set.begin() + static_cast<std::ptrdiff_t>(first) + 2);
    }
    for (int j = 1; j <= q_; ++j)
        ext_[j] = set[static_cast<std::size_t>(j - 1)].at;
    return true;
}

// Coefficients of the cosine series from the interpolant: sample it at the abscissae
// cos(2 pi (j - 1)/(2r - 1)), j = 1..r (or at their images under the abscissa map), then
// an inverse DFT; with the map on, the polynomial in the mapped variable is converted back.
std::vector<double> MultipleExchange::recoverCoefficients() {
    const double cn = 2.0 * r_ - 1.0;
    const double step = 1.0 / cn;
    const AbscissaMap map = abscissaMap(frequency_[1], frequency_[g_], r_);
    const bool mapOff = map.off;
    const double aa = map.aa;
    const double bb = map.bb;

    // Samples of the interpolant. Between the bands (where the set has no points) the
    // barycentric sums cancel to a small part of their terms, so the samples are formed in
    // long double; an abscissa of the set gives its own value. No sample is snapped to a
    // nearby extremal value: for long filters abscissae within 1E-6 of each other still
    // differ in value by much more than the ripple.
    std::vector<double> a(static_cast<std::size_t>(r_) + 2);
    for (int j = 1; j <= r_; ++j) {
        double t = std::cos(twoPiTen * ((j - 1) * step));
        if (!mapOff) t = (t - bb) / aa;
        long double num = 0, den = 0;
        int node = 0;
        for (int k = 1; k <= r_ && node == 0; ++k) {
            const long double d = static_cast<long double>(t) - x_[k];
            if (d == 0) {
                node = k;
                break;
            }
            num += betaY_[k] / d;
            den += beta_[k] / d;
        }
        a[j] = node ? y_[node] : static_cast<double>(num / den);
    }

    return cosineSeries(a, r_, map);
}

RemezSolution MultipleExchange::run() {
    RemezSolution solution;
    solution.outcome = RemezOutcome::IterationLimit;
    // The set whose interpolant had the smallest largest error, kept for a design that stops
    // without converging.
    std::vector<int> bestSet;
    double bestError = std::numeric_limits<double>::infinity();
    double previous = -1.0;
    int stalls = 0;
    int iteration = 0;
    for (;;) {
        ++iteration;
        if (iteration > iterationLimit) break;
        if (!level()) {
            solution.outcome = RemezOutcome::StoppedImproving;
            break;
        }
        solution.iterationDeviations.push_back(signedDeviation_);
        const GridScan scan = gridErrors();
        if (scan.largest < bestError) {
            bestError = scan.largest;
            bestSet.assign(ext_.begin(), ext_.end());
        }
        if (!std::isfinite(scan.largest)) {
            solution.outcome = RemezOutcome::StoppedImproving;
            break;
        }
        if (scan.excess <= convergenceTolerance * scan.largest) {
            solution.outcome = RemezOutcome::Converged;
            break;
        }
        if (!(deviation_ > previous)) {
            if (++stalls >= stallLimit) {
                solution.outcome = RemezOutcome::StoppedImproving;
                break;
            }
        } else {
            stalls = 0;
        }
        previous = std::max(previous, deviation_);
        const std::vector<int> before(ext_.begin(), ext_.end());
        if (!exchange()) {
            solution.outcome = RemezOutcome::StoppedImproving;
            break;
        }
        if (ext_ == before) {
            solution.outcome = RemezOutcome::Converged;
            break;
        }
    }
    solution.iterations = iteration;
    if (solution.outcome != RemezOutcome::Converged && !bestSet.empty() && bestSet != ext_) {
        ext_ = bestSet;
        level();
    }
    solution.deviation = deviation_;
    for (int j = 1; j <= q_; ++j)
        solution.extremalFrequencies.push_back(frequency_[ext_[j]]);
    if (bestSet.empty()) {
        // Not even the first set could be levelled: there is no interpolant to sample.
        solution.alpha.assign(static_cast<std::size_t>(r_) + 2, 0.0);
    } else {
        solution.alpha = recoverCoefficients();
    }
    return solution;
}

}  // namespace

DenseGrid denseGrid(const RemezProblem& problem) {
    DenseGrid grid;
    const int r = distinctCoefficients(problem.taps);
    const double delta = 0.5 / (problem.gridDensity * r);
    for (const auto& band : problem.bands) {
        grid.bandStart.push_back(static_cast<int>(grid.frequency.size()));
        double f = band.lower;
        for (;;) {
            grid.frequency.push_back(f);
            grid.desired.push_back(band.desired);
            grid.weight.push_back(band.weight);
            f += delta;
            if (f > band.upper) break;
        }
        grid.frequency.back() = band.upper;
    }
    if (problem.taps % 2 == 0) {
        if (!grid.frequency.empty() && grid.frequency.back() > 0.5 - delta) {
            grid.frequency.pop_back();
            grid.desired.pop_back();
            grid.weight.pop_back();
        }
        for (std::size_t g = 0; g < grid.frequency.size(); ++g) {
            const double change = std::cos(piTen * grid.frequency[g]);
            grid.desired[g] /= change;
            grid.weight[g] *= change;
        }
    }
    return grid;
}

std::vector<double> impulseFromAlpha(const std::vector<double>& alpha, int taps) {
    const int r = distinctCoefficients(taps);
    const int q = r + 1;
    // 1-based view of alpha, as in the series formulas.
    const auto at = [&](int i) { return alpha[static_cast<std::size_t>(i - 1)]; };
    std::vector<double> half(static_cast<std::size_t>(r));
    if (taps % 2 == 1) {
        for (int j = 1; j <= r - 1; ++j)
            half[j - 1] = 0.5 * at(q - j);
        half[r - 1] = at(1);
    } else {
        half[0] = 0.25 * at(r);
        for (int j = 2; j <= r - 1; ++j)
            half[j - 1] = 0.25 * (at(q - j) + at(r + 2 - j));
        half[r - 1] = 0.5 * at(1) + 0.25 * at(2);
    }
    std::vector<double> h(static_cast<std::size_t>(taps));
    for (int n = 0; n < r; ++n) {
        h[n] = half[n];
        h[taps - 1 - n] = half[n];
    }
    return h;
}

namespace {

// Filters above this number of distinct coefficients start from the extremal set of a filter
// of half the length.
constexpr int scalingThreshold = 48;

// The extremal set of a shorter design stretched to r + 1 points (reference scaling, after
// S.-I. Filip): the optimal extremal frequencies move smoothly with the length, so each band
// receives its share of the shorter set's points scaled to the new count, placed by linear
// interpolation between the shorter set's frequencies in that band.
std::vector<double> scaledExtremals(const RemezProblem& problem, const std::vector<double>& shorter,
                                    int count) {
    const std::size_t bands = problem.bands.size();
    std::vector<std::vector<double>> perBand(bands);
    for (double f : shorter) {
        for (std::size_t b = 0; b < bands; ++b) {
            if (f >= problem.bands[b].lower - 1E-12 && f <= problem.bands[b].upper + 1E-12) {
                perBand[b].push_back(f);
                break;
            }
        }
    }
    std::size_t total = 0;
    for (const auto& band : perBand)
        total += band.size();
    if (total < 2) return {};
    // Shares in proportion, rounded, the remainder to the band with the most points.
    std::vector<int> share(bands, 0);
    int given = 0;
    std::size_t largest = 0;
    for (std::size_t b = 0; b < bands; ++b) {
        share[b] = static_cast<int>(std::lround(static_cast<double>(perBand[b].size()) * count /
                                                static_cast<double>(total)));
        given += share[b];
        if (perBand[b].size() > perBand[largest].size()) largest = b;
    }
    share[largest] += count - given;
    std::vector<double> result;
    for (std::size_t b = 0; b < bands; ++b) {
        const auto& old = perBand[b];
        const int m = share[b];
        if (m <= 0) continue;
        if (old.empty()) {
            // No old point here: spread the share evenly over the band.
            const auto& band = problem.bands[b];
            for (int i = 0; i < m; ++i)
                result.push_back(band.lower + (band.upper - band.lower) * (i + 0.5) / m);
            continue;
        }
        for (int i = 0; i < m; ++i) {
            const double u =
                m == 1 ? 0.0
                       : static_cast<double>(i) * static_cast<double>(old.size() - 1) / (m - 1);
            const auto k = static_cast<std::size_t>(u);
            const double frac = u - static_cast<double>(k);
            const double f = k + 1 < old.size() ? old[k] + frac * (old[k + 1] - old[k]) : old[k];
            result.push_back(f);
        }
    }
    return result;
}

// The problem of a filter of about half the length, with the same parity.
RemezProblem halfLength(const RemezProblem& problem) {
    RemezProblem half = problem;
    half.taps = problem.taps / 2;
    if (half.taps % 2 != problem.taps % 2) ++half.taps;
    return half;
}

// The level below which no exchange in double precision can level the weighted error: the
// taps carry rounding errors of about 1E-16 of the gain each, and the interpolant through
// the extremal set amplifies the rounding of its values far more between the bands.
double roundingFloor(const DenseGrid& grid) {
    double weight = 0;
    double gain = 1;
    for (std::size_t g = 0; g < grid.weight.size(); ++g) {
        weight = std::max(weight, grid.weight[g]);
        gain = std::max(gain, std::fabs(grid.desired[g]));
    }
    return 1E-12 * weight * gain;
}

// The largest weighted error of the cosine series alpha(1..) (stored from index 0, the
// amplitude of a filter of the given length, or its part Q(f) for even lengths) over the
// grid. Clenshaw's recurrence in x = cos(2 pi f).
double largestGridError(const DenseGrid& grid, const std::vector<double>& alpha, int terms) {
    double largest = 0;
    for (std::size_t g = 0; g < grid.frequency.size(); ++g) {
        const double x = std::cos(twoPiTen * grid.frequency[g]);
        double b1 = 0;
        double b2 = 0;
        for (int k = terms - 1; k >= 1; --k) {
            const double b0 = alpha[static_cast<std::size_t>(k)] + 2.0 * x * b1 - b2;
            b2 = b1;
            b1 = b0;
        }
        const double value = alpha[0] + x * b1 - b2;
        const double error = std::fabs(value - grid.desired[g]) * grid.weight[g];
        if (!(error <= largest)) largest = error;  // a NaN is the largest error
    }
    return largest;
}

// A design whose optimum lies below the rounding floor (a filter several times longer than
// its bands need): no exchange at this length can level the error, yet a shorter optimum
// already meets the weights far beyond any use. That design, centred in the requested length
// (its cosine series padded with zero terms, the same response), is the result when its
// realised taps reach its deviation on the whole grid of this length (the shorter design runs
// on a grid of the same spacing, so the two grids nearly coincide; its own coefficient
// recovery adds rounding of a small part of its deviation). The deviation reported is the
// largest weighted error of those taps on this grid.
bool adoptShorterDesign(const DenseGrid& grid, int r, const RemezSolution& shorter,
                        RemezSolution& solution) {
    if (shorter.outcome != RemezOutcome::Converged) return false;
    std::vector<double> alpha = shorter.alpha;
    alpha.resize(static_cast<std::size_t>(r) + 2, 0.0);
    const double realised = largestGridError(grid, alpha, r);
    if (!(realised <= 2.0 * shorter.deviation)) return false;
    solution = shorter;
    solution.alpha = std::move(alpha);
    solution.deviation = realised;
    return true;
}

// The single exchange first: on the designs it finishes it is the fastest and follows the
// published program step by step. Where it stops without converging, the multiple exchange
// starts again, from the scaled extremal set of a half-length design when the filter is long.
// Where that too fails with a deviation below the rounding floor, the half-length design
// (when it converged) is the filter.
RemezSolution solve(const RemezProblem& problem) {
    const int r = distinctCoefficients(problem.taps);
    const DenseGrid grid = denseGrid(problem);
    RemezSolution solution = SingleExchange(grid, r, {}).run();
    if (solution.outcome != RemezOutcome::Converged) {
        std::vector<double> start;
        if (r > scalingThreshold)
            start = scaledExtremals(problem, solve(halfLength(problem)).extremalFrequencies, r + 1);
        solution = MultipleExchange(grid, r, start).run();
        double reached = 0;
        for (double deviation : solution.iterationDeviations)
            reached = std::max(reached, std::fabs(deviation));
        if (solution.outcome != RemezOutcome::Converged && problem.taps >= 6 &&
            reached < roundingFloor(grid)) {
            RemezProblem half = halfLength(problem);
            half.gridDensity = 2 * problem.gridDensity;
            adoptShorterDesign(grid, r, solve(half), solution);
        }
    }
    solution.taps = impulseFromAlpha(solution.alpha, problem.taps);
    // Degenerate weights (0 or infinite) can leave numbers that are not finite; such a
    // design did not converge, whatever the exchange concluded, and carries zero taps.
    bool finite = std::isfinite(solution.deviation);
    for (double h : solution.taps)
        finite = finite && std::isfinite(h);
    if (!finite) {
        solution.outcome = RemezOutcome::StoppedImproving;
        solution.deviation = 0;
        std::fill(solution.alpha.begin(), solution.alpha.end(), 0.0);
        std::fill(solution.taps.begin(), solution.taps.end(), 0.0);
    }
    return solution;
}

}  // namespace

RemezSolution remezExchange(const RemezProblem& problem) {
    return solve(problem);
}

std::optional<RemezSolution> remezExchangeOnLanes(const RemezProblem& problem, int lanes) {
    const VectorKernels* kernels = kernelsOfWidth(lanes);
    if (!kernels) return std::nullopt;
    struct Choice {
        explicit Choice(const VectorKernels* k) { chosenKernels = k; }
        ~Choice() { chosenKernels = nullptr; }
    } choice(kernels);
    return solve(problem);
}

}  // namespace quarnel::core::fir
