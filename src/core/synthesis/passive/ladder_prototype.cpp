#include "core/synthesis/passive/ladder_prototype.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"
#include "core/common/pi.h"

namespace quarnel::core::synthesis::passive {
namespace {

// A source resistance of zero (an ideal voltage source) is computed as this, ohms.
constexpr double zeroSource = 0.1;

}  // namespace

LadderPrototype ladderPrototype(const LadderRequest& request) {
    LadderPrototype result;
    const int n = std::max(1, request.n);
    const bool tcheby = request.family == Family::Tchebyscheff;
    double rsource = request.rsource;
    double rout = request.rout;
    int dual1 = request.dual1;

    // 1. An open load takes a shunt capacitor at its end; a voltage source a series element.
    if (rout >= infiniteLoad) dual1 = 0;
    if (rsource == 0) {
        dual1 = 1;
        rsource = zeroSource;
    }

    // 2.-3. Termination factor K2 = 4R/(R+1)^2, the available power reaching the load at the
    // frequency of least loss; R is taken >= 1 from here on.
    double r = rout / rsource;
    double k2 = 4 * r / ((r + 1) * (r + 1));
    const bool inverted = r < 1;
    if (inverted) r = 1 / r;

    // 4.-6. Parameters of the element formulas.
    std::vector<double> a(n + 1);
    for (int k = 1; k <= n; ++k)
        a[k] = std::sin((2 * k - 1) * piTen / (2 * n));
    double x = 1;
    double y = 0;
    if (!tcheby) {
        y = std::pow(std::max(0.0, 1 - k2), 1.0 / (2 * n));
    } else {
        const double w = std::pow(10.0, request.rippleDb / 10);
        const double e = std::sqrt(w - 1);
        const double b = std::log(1 / e + std::sqrt(1 / (e * e) + 1));
        x = std::sinh(b / n);
        if (n % 2 == 0) {
            // The even-order response is down by the ripple at zero frequency.
            k2 *= w;
            if (k2 > 1) {
                result.reportLines.push_back(
                    " Filter is not realizable with ROUT =" + singleText(rout) + " ohms");
                k2 = 1;
                const double cothHalf = 1 + 2 / (std::exp(b) - 1);
                r = cothHalf * cothHalf;
                rout = inverted ? rsource / r : rsource * r;
                result.reportLines.push_back(" Value of ROUT, before transforms, is" +
                                             numberText(rout) + " ohms");
            }
        }
        y = std::sinh(std::asinh(std::sqrt(std::max(0.0, 1 - k2)) / e) / n);
    }

    // 7. Element values from the end of the reference termination.
    std::vector<double> g(n + 1);
    g[1] = 2 * a[1] / (x - y);
    for (int k = 2; k <= n; ++k) {
        const double t = (k - 1) * piTen / n;
        double b = x * x + y * y - 2 * x * y * std::cos(t);
        if (tcheby) b += std::sin(t) * std::sin(t);
        g[k] = 4 * a[k - 1] * a[k] / (b * g[k - 1]);
    }

    // 8. Order from the source and the reference resistance.
    // Reversed: g(1) sits at the load end and the values are referred to the load.
    bool reversed = false;
    const auto choose = [&](bool fromLoad) {
        reversed = fromLoad;
        result.rref = fromLoad ? rout : rsource;
    };
    if (dual1 == 0 && rout > rsource) choose(true);
    if (dual1 == 1 && rout >= rsource) choose(false);
    if (dual1 == 0 && rsource >= rout) choose(false);
    if (dual1 == 1 && rsource > rout) choose(true);
    for (int k = 1; k <= n; ++k)
        result.elements.push_back(reversed ? g[n + 1 - k] : g[k]);

    // 9. Even orders: the termination ratio decides the first branch. The Tchebyscheff
    // placement rule counts from the other end, hence the inversion.
    if (n % 2 == 0) {
        if (dual1 == 1 && rout > rsource) dual1 = 0;
        if (dual1 == 0 && rsource > rout) dual1 = 1;
        if (tcheby) dual1 = dual1 == 0 ? 1 : 0;
    }

    result.rsource = rsource;
    result.rout = rout;
    result.dual1 = dual1;
    return result;
}

}  // namespace quarnel::core::synthesis::passive
