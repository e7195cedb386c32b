#include "core/synthesis/passive/permutation_synthesis.h"

#include <algorithm>
#include <cmath>

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/common/polynomial.h"
#include "core/common/text_lines.h"
#include "core/results/analogpz.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/write_together.h"

namespace quarnel::core::synthesis::passive {
namespace {

using Complex = std::complex<double>;
using Poly = std::vector<double>;

Poly multiply(const Poly& a, const Poly& b) {
    Poly c(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            c[i + j] += a[i] * b[j];
    return c;
}

// p(−s) from p(s).
Poly mirrored(Poly p) {
    for (std::size_t i = 1; i < p.size(); i += 2)
        p[i] = -p[i];
    return p;
}

Poly minus(Poly a, const Poly& b, double scale) {
    if (a.size() < b.size()) a.resize(b.size(), 0);
    for (std::size_t i = 0; i < b.size(); ++i)
        a[i] -= scale * b[i];
    return a;
}

Poly plus(Poly a, const Poly& b) {
    return minus(std::move(a), b, -1);
}

// A polynomial held by its roots (and a unit leading coefficient): Π (s − r). Products stay
// accurate to a few rounding units at any point, where the expanded coefficients of a
// high-order function whose roots crowd the passband edge cancel to a few digits there.
struct Factored {
    std::vector<Complex> roots;

    // The value and the slope at s (product rule, no division by s − r).
    RootFunctionPoint at(Complex s) const {
        RootFunctionPoint p{1.0, 0.0, 1.0};
        for (const Complex r : roots) {
            p.slope = p.slope * (s - r) + p.value;
            p.value *= s - r;
        }
        p.termSize = std::abs(p.value);
        return p;
    }
};

// a·f(s) − b·g(s) with its slope, and the size of the two products it subtracts.
RootFunctionPoint difference(const RootFunctionPoint& f, Complex a, const RootFunctionPoint& g,
                             Complex b) {
    return {a * f.value - b * g.value, a * f.slope - b * g.slope,
            std::abs(a * f.value) + std::abs(b * g.value)};
}

// The left-half-plane roots of the reflection polynomial
//     V(s) = E(s)E(−s) − 4q/(1+q)²·P(s)P(−s)/k.
// With the characteristic polynomial F of the elliptic function, E(s)E(−s) =
// F(s)F(−s) + P(s)P(−s)/k, so V = F(s)F(−s) + ρ²/k·P(s)P(−s) with ρ = (1 − q)/(1 + q). F is
// odd or even and P even, so V factors into g(s) = F(s) − σ·ρ/√k·P(s) (σ = 1 for odd F, j
// for even F) and its mirror: every root r of g gives the roots r and −r* of V, one of them
// in the left half-plane. Working on g halves the degree and avoids the products of degree
// 2n, whose expanded coefficients lose the roots near the jω axis at high orders. The roots
// of g are refined together on its factored form, started from the poles of E (the same
// construction with ρ = 1) on the side where g with ρ = 1 vanishes, real parts scaled by ρ.
std::vector<Complex> reflectionRoots(const Factored& e, const Factored& f, const Factored& p,
                                     double k, double rho, bool oddOrder) {
    const Complex sigma = oddOrder ? Complex(1, 0) : Complex(0, 1);
    const auto g = [&](double level) {
        return [&, level](Complex s) { return difference(f.at(s), 1.0, p.at(s), sigma * level); };
    };
    const auto atPoles = g(1 / std::sqrt(k));
    std::vector<Complex> roots;
    for (const Complex pole : e.roots) {
        const Complex mirror = -std::conj(pole);
        const bool mirrored = std::abs(atPoles(mirror).value) < std::abs(atPoles(pole).value);
        const Complex start = mirrored ? mirror : pole;
        roots.emplace_back(rho * start.real(), start.imag());
    }
    // Distinct starts: a real pole and a pair scaled towards the axis stay apart, but guard
    // against exact coincidences all the same.
    for (std::size_t i = 0; i < roots.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (roots[i] == roots[j]) roots[i] += Complex(0, 1e-9 * (1 + std::abs(roots[i])));
    refineRootsTogether(g(rho / std::sqrt(k)), roots, 500);
    for (Complex& r : roots)
        if (r.real() > 0) r = -std::conj(r);
    return roots;
}

// "c s^k" terms joined by `joiner`.
std::string expandedText(const Poly& p, const std::string& joiner = "+") {
    std::string text;
    for (std::size_t i = p.size(); i-- > 0;) {
        if (!text.empty()) text += joiner;
        text += singleText(p[i]) + " s^" + std::to_string(i);
    }
    return text;
}

}  // namespace

PermutationResult amstutz(const PermutationInput& input, const workfiles::UnitSettings& units,
                          const TransformState& state) {
    PermutationResult out;
    const design::Design& t = input.prototype;
    auto& eq = out.equations;
    auto& poly = out.polynomials;
    const double r = t.terminationOrFs;

    // Terminations: a source below a hundredth of the load is raised to it.
    double r2 = engineeringValue(input.r2Text);
    double r1 = engineeringValue(input.r1Text);
    if (!std::isfinite(r2) || r2 <= 0) r2 = r;
    if (!std::isfinite(r1) || 0.01 * r2 > r1) r1 = r2 / 100;
    if (r1 > r2) out.messages.emplace_back(r1AboveR2Message);
    eq.r1 = fieldSingle(r1);
    eq.r2 = fieldSingle(r2);
    const double q = r1 / r;
    poly.q = q;

    if (t.kind != Kind::Passive) {
        out.messages.emplace_back(notPassiveMessage);
        out.stopped = true;
        return out;
    }

    // The traps: one per conjugate pair of zeros, in the order of the list.
    std::vector<double> traps;
    for (const auto& z : t.zeros)
        if (z.imag() > 0) traps.push_back(z.imag());
    const double x = t.frequencyScale;
    const bool oddOrder = t.order() % 2 == 1;

    eq.zeroCount = fieldText(static_cast<double>(t.zeros.size()));
    eq.poleCount = fieldText(static_cast<double>(t.poles.size()));
    for (const auto& z : t.zeros)
        eq.zeros += singleText(z.real()) + "     " + singleText(z.imag()) + "\r\n";
    for (const auto& p : t.poles) {
        std::string re = singleText(p.real());
        re.resize(std::max<std::size_t>(re.size(), 15), ' ');
        eq.poles += re + singleText(p.imag()) + "\r\n";
    }
    eq.wx = singleText(x);

    // P(s), E(s), F(s) and their products with the mirrored polynomials.
    poly.p = {1};
    poly.f = oddOrder ? Poly{0, 1} : Poly{0, 0, 1};
    for (std::size_t i = 0; i < traps.size(); ++i) {
        const double wz = traps[i];
        const double c = std::pow(x / wz, 2);
        poly.p = multiply(poly.p, {wz * wz, 0, 1});
        poly.f = multiply(poly.f, {c, 0, 1});
        eq.pFactored += (i == 0 ? "(s^2 + " : "*(s^2 + ") + singleText(wz * wz) + ") ";
        eq.fFactored += (i == 0 ? "(s^2 + " : "*(s^2 + ") + singleText(c) + ") ";
        eq.ffFactored += (i == 0 ? " (w^4 + " : "*(w^4 + ") + singleText(-2 * c) + "* w^2" + "+" +
                         singleText(c * c) + " ) ";
        eq.ppFactored += (i == 0 ? " (w^4 +" : "*(w^4 +") + singleText(-2 * wz * wz) + "* w^2" +
                         " + " + singleText(std::pow(wz, 4)) + ") ";
    }
    eq.fFactored += oddOrder ? "*( s ) " : "*(s^2)";
    eq.ffFactored += oddOrder ? "*( w^2 ) " : "*(w^4) ";
    poly.e = results::expandRoots(t.poles, 1);
    bool firstPair = true;
    for (const auto& p : t.poles) {
        const double a = -p.real(), b = p.imag();
        if (b == 0) {
            eq.eFactored += "(s + " + singleText(a) + ") ";
            eq.eeFactored += "(w^2" + std::string("+") + singleText(a * a) + ")";
        } else if (b > 0) {
            eq.eFactored += (firstPair ? "(s^2 + " + singleText(2 * a) + "* s + "
                                       : "*(s^2 + " + singleText(2 * a) + " *s + ") +
                            singleText(a * a + b * b) + ") ";
            eq.eeFactored += (firstPair ? " (w^4 + " : "*(w^4 + ") +
                             singleText(2 * a * a - 2 * b * b) + "* w^2" + "+" +
                             singleText(std::pow(a * a + b * b, 2)) + " ) ";
            firstPair = false;
        }
    }
    poly.pp = multiply(poly.p, mirrored(poly.p));
    poly.ee = multiply(poly.e, mirrored(poly.e));
    for (double& c : poly.ee)
        if (std::abs(c) < 0.001) c = 0;
    poly.ff = multiply(poly.f, mirrored(poly.f));
    eq.fExpanded = expandedText(poly.f);
    eq.ffExpanded = expandedText(poly.ff);
    eq.ppExpanded = expandedText(poly.pp);
    eq.eExpanded = expandedText(poly.e);
    eq.eeExpanded = expandedText(poly.ee);

    // k and the reflection polynomial. k = P(0)²/E(0)² from the polynomials themselves: the
    // display's rounding of E(s)E(−s) must not reach it.
    poly.k = std::pow(poly.p[0] / poly.e[0], 2);
    eq.b = singleText(poly.k);
    poly.v = minus(poly.ee, poly.pp, 4 * q / ((1 + q) * (1 + q)) / poly.k);
    eq.mm = expandedText(poly.v);
    // The reflection zeros: F's with equal terminations, otherwise the left-half-plane roots
    // of V. The extraction works on these roots, not on expanded coefficients.
    Factored eFactors{t.poles}, pFactors, fFactors;
    fFactors.roots.assign(oddOrder ? 1 : 2, Complex(0));
    for (const double wz : traps) {
        pFactors.roots.insert(pFactors.roots.end(), {Complex(0, wz), Complex(0, -wz)});
        fFactors.roots.insert(fFactors.roots.end(), {Complex(0, x / wz), Complex(0, -x / wz)});
    }
    Factored mFactors;
    if (q == 1) {
        mFactors = fFactors;
        poly.m = poly.f;
        eq.roots = "";
    } else {
        const double rho = std::abs(1 - q) / (1 + q);
        mFactors.roots = reflectionRoots(eFactors, fFactors, pFactors, poly.k, rho, oddOrder);
        // V's roots: each reflection zero and its mirror image in the jω axis.
        for (const Complex r : mFactors.roots)
            poly.roots.insert(poly.roots.end(), {r, -std::conj(r)});
        eq.roots = " THE ROOTS ARE\r\n     REAL            IMAGINARY\r\n";
        for (const auto& root : poly.roots)
            eq.roots += singleText(root.real()) + "     " + singleText(root.imag()) + "\r\n";
        poly.m = results::expandRoots(mFactors.roots, 1);
        for (double& c : poly.m)
            if (std::abs(c) < 1e-6) c = 0;
    }
    eq.m = expandedText(poly.m);

    // Input impedance.
    poly.n = plus(poly.e, poly.m);
    for (double& c : poly.n)
        c *= q;
    poly.d = minus(poly.e, poly.m, 1);
    const std::string zinnum = expandedText(poly.n, " + ");
    const std::string zinden = expandedText(poly.d, " + ");
    eq.zin = zinnum + "\r\n" + std::string(std::max(zinnum.size(), zinden.size()) + 1, '-') +
             "\r\n" + zinden;

    // Trap order: odd places ascending, even places descending, the pseudo-infinite trap last.
    const int total = static_cast<int>(traps.size()) + 1;
    const double infiniteTrap = total < 4 ? 100 : total <= 5 ? 20 : 10;
    std::vector<double> order;
    for (std::size_t i = 0; i < traps.size(); i += 2)
        order.push_back(traps[i]);
    for (std::size_t i = traps.size() - traps.size() % 2; i >= 2; i -= 2)
        order.push_back(traps[i - 1]);
    order.push_back(infiniteTrap);
    out.trapOrder = order;
    for (double w : order)
        eq.extractionOrder.push_back(fieldSingle(w));

    // Extraction: the reactance and its slope at each trap, then the recursion that removes
    // the traps one after another.
    // Zin = q(E + M)/(E − M) at jω from the factored E and M, and its slope
    // Zin' = 2q(E M' − M E')/(E − M)² (exact, where a difference quotient loses half the
    // digits of X next to a pole of the reactance).
    const auto impedance = [&](double w) {
        const Complex s(0, w);
        const RootFunctionPoint ev = eFactors.at(s), mv = mFactors.at(s);
        const Complex d = ev.value - mv.value;
        return std::pair{q * (ev.value + mv.value) / d,
                         2 * q * (ev.value * mv.slope - mv.value * ev.slope) / (d * d)};
    };
    const auto reactance = [&](double w) { return impedance(w).first.imag(); };
    // dX/dω = Re Zin'(jω).
    const auto reactanceSlope = [&](double w) { return impedance(w).second.real(); };
    const int tn = total;
    std::vector<std::vector<double>> A(tn + 1, std::vector<double>(tn + 1, 0)), S = A;
    for (int i = 1; i <= tn; ++i) {
        const double w = order[i - 1];
        const double xw = reactance(w);
        A[1][i] = xw / w;
        const double slope = reactanceSlope(w);
        S[1][i] = ((slope - A[1][i]) / 2) * w * w;
    }
    for (int j = 2; j <= tn; ++j) {
        const double wj = order[j - 2];
        for (int k = j; k <= tn; ++k) {
            const double wk = order[k - 1];
            const double dA = A[j - 1][j - 1] - A[j - 1][k];
            const double u = 1 / (dA / ((1 / (wk * wk) - 1 / (wj * wj)) * S[j - 1][j - 1]) - 1);
            A[j][k] = dA * u;
            S[j][k] = u * u * S[j - 1][k] - (u + 1) * (u + 1) * S[j - 1][j - 1];
        }
    }

    // Denormalised lowpass ladder.
    const double w1 = t.denorm;
    TrapLadder& lad = out.lowpass;
    for (int i = 1; i <= tn; ++i) {
        const double w = order[i - 1];
        lad.seriesL.push_back(A[i][i] * r / w1);
        if (A[i][i] < 0) out.negativeSeriesInductor = true;
        if (i < tn) {
            lad.trapC.push_back(1 / S[i][i] / (r * w1));
            lad.trapL.push_back(S[i][i] / (w * w) * r / w1);
        } else if (!oddOrder) {
            lad.lastShuntC = 1 / S[i][i] / (r * w1);
        }
    }

    // "uneven.cir": the lowpass ladder as a simulator deck.
    // The lowpass edge (Hz); band designs have none in the file, their lowpass ladder is
    // normalised to f1.
    const double fc = t.lowpassF1 > 0 ? t.lowpassF1 : t.fl;
    auto& u = out.unevenCir;
    u.push_back(".Width OUT = 80");
    u.push_back(".AC LIN  1000 " + singleText(2 * fc / 1000) + numberText(2 * fc));
    u.push_back("VIN 1 0 AC 1");
    u.push_back("R1 1 2 " + numberText(q * r));
    int m = 2, index = 1;
    for (int i = 0; i < tn; ++i) {
        u.push_back("L" + std::to_string(index++) + " " + std::to_string(m) + " " +
                    std::to_string(m + 1) + " " + numberText(lad.seriesL[i]));
        if (i + 1 < tn) {
            u.push_back("C" + std::to_string(index++) + " " + std::to_string(m + 1) + " " +
                        std::to_string(m + 9) + " " + numberText(lad.trapC[i]));
            u.push_back("L" + std::to_string(index++) + " " + std::to_string(m + 9) + " 0 " +
                        numberText(lad.trapL[i]));
        } else if (!oddOrder) {
            u.push_back("C" + std::to_string(index++) + " " + std::to_string(m + 1) + " 0 " +
                        numberText(lad.lastShuntC));
        }
        m += 1;
    }
    u.push_back("R2 " + std::to_string(m) + " 0 " + numberText(r));
    u.push_back(".PRINT AC VM(" + std::to_string(m) + " )");
    u.push_back(".PROBE VM(" + std::to_string(m) + ")");
    u.push_back(".END");

    // The ladder in the band.
    out.ladder = trapLadderCircuit(t, lad, q, units, state);
    if (out.ladder.report.find(" -") != std::string::npos) {
        out.ladder.message = permutationNegativeMessage;
        out.messages.emplace_back(permutationNegativeMessage);
    } else {
        out.ladder.message.reset();
    }

    // "synthesis.cir": the band ladder, named by letter and running index, with 1E+09 ohm
    // beside every capacitor to ground.
    auto& sc = out.synthesisCir;
    const bool twoEdges = hasTwoEdges(t.band);
    const double top = twoEdges ? 2 * t.fh : 2 * fc;
    sc.push_back(".Width OUT = 80");
    sc.push_back(".AC LIN  1000 " + singleText(top / 1000) + numberText(top));
    sc.push_back("VIN 1 0 AC 1");
    int load = 0;
    int n = 1;
    for (const auto& el : out.ladder.circuit.elements) {
        const char letter = el.kind == ElementKind::Inductor    ? 'L'
                            : el.kind == ElementKind::Capacitor ? 'C'
                                                                : 'R';
        const std::string a = fieldText(el.nodes[0].number), b = fieldText(el.nodes[1].number);
        sc.push_back(std::string(1, letter) + std::to_string(n++) + " " + a + " " + b + " " +
                     valueText(el));
        if (el.kind == ElementKind::Capacitor && el.nodes[1].number == 0)
            sc.push_back("R" + std::to_string(n++) + " " + a + " 0 " + " 1000000000");
        load = std::max(load, static_cast<int>(el.nodes[0].number));
    }
    sc.push_back(".PRINT AC VM(" + std::to_string(load) + " )");
    sc.push_back(".PROBE VM(" + std::to_string(load) + ")");
    sc.push_back(".END");
    return out;
}

PermutationResult runAmstutz(const workfiles::WorkFolder& folder, const PermutationInput& input,
                             const workfiles::UnitSettings& units, const TransformState& state) {
    PermutationResult result = amstutz(input, units, state);
    if (result.stopped) return result;
    if (nonFiniteNumberLine(joinLines(result.ladder.defaultNet)) != 0) {
        result.ladder.failure =
            "The permutation synthesis gives element values that are not finite numbers for "
            "these terminations.";
        return result;
    }
    folder.ensureExists();
    workfiles::writeTogether(folder, [&](const workfiles::WorkFolder& files) {
        DefaultNetFile(files, result.ladder.circuit.comment).append(result.ladder.circuit.elements);
        files.writeLines("uneven.cir", result.unevenCir);
        files.writeFile(files.filesDir() / "synthesis.cir", joinLines(result.synthesisCir));
    });
    return result;
}

}  // namespace quarnel::core::synthesis::passive
