/*
 * Expands a rational function N(s)/D(s), given as coefficient vectors indexed by power of s, into
 * partial fractions and optionally into its impulse or step response over time. inverseLaplace
 * trims and validates the orders and the time, writes the report header and, for a step,
 * multiplies D by s before handing over to partialFractions. That function takes given poles or
 * polynomialRoots, pairs conjugates, clears noise parts, merges multiple roots, builds one term
 * per distinct root or conjugate pair and finds their coefficients by solving a collocation system
 * on the real axis. With normalized poles every printed value is lifted by omegaN, and time
 * samples come from expansionTimeValue at omegaN·t. laplaceInputFromFile prepares the input and
 * laplaceResultOutOfRange checks the finished result.
 */
#include "core/analysis/inverse_laplace.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"
#include "core/common/polynomial.h"
#include "core/common/text_columns.h"
#include "core/common/text_lines.h"
#include "core/results/analogpz.h"

namespace quarnel::core::analysis {

using Complex = std::complex<double>;

namespace {

// Numerically found copies of an m-fold root scatter by about ε^(1/m) of its size (6e-6 for a
// triple root); roots that agree to this relative distance are one multiple root.
constexpr double multipleRootTolerance = 1e-4;
// A part this much smaller than the other one of the same root is rounding noise.
constexpr double partNoise = 1e-6;
// Magnitude below which the final pivot of solve adds a warning to its messages.
constexpr double smallPivot = 1e-10;

// Factorial as a double; n of 0 or 1 gives 1.
double factorial(int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i)
        f *= i;
    return f;
}

// Relative test with an absolute floor near zero: e.g. 2 and 2.00015 differ by 1.5e-4, within
// 1e-4·2 = 2e-4, so they are one root.
bool sameRoot(Complex x, Complex y) {
    return std::abs(x - y) <= multipleRootTolerance * std::max(1.0, std::abs(x));
}

// Each complex root followed by the root nearest its conjugate (a bubble pass per length).
void pairConjugates(std::vector<Complex>& r) {
    // Zero exactly when w is the conjugate of v: equal real parts and imaginary parts that cancel.
    const auto distance = [](Complex v, Complex w) {
        return std::fabs(v.real() - w.real()) + std::fabs(v.imag() + w.imag());
    };
    const int m = static_cast<int>(r.size());
    // At each position v, later entries up to `length` are swapped into v + 1 when closer to the
    // conjugate of r[v]; repeating with shorter lengths lets every root up to the last three
    // settle its partner.
    for (int length = m; length >= 3; --length) {
        for (int v = 0; v <= length - 3; ++v) {
            for (int j = v; j <= length - 3; ++j) {
                if (distance(r[v], r[j + 2]) < distance(r[v], r[v + 1])) std::swap(r[v + 1], r[j + 2]);
            }
        }
    }
}

void cleanParts(std::vector<Complex>& roots) {
    for (auto& r : roots) {
        if (r == Complex(0)) continue;
        double re = r.real(), im = r.imag();
        // The real part is tested first, so for 1e-9 + 2i it becomes 0; the imaginary test then
        // compares against the already zeroed real part.
        if (std::fabs(re) < partNoise * std::fabs(im)) re = 0;
        if (std::fabs(im) < partNoise * std::fabs(re)) im = 0;
        r = {re, im};
    }
}

// Copies of a multiple root are replaced by their mean, which is accurate where the single
// copies are not; conjugate clusters stay conjugate.
void settleMultipleRoots(std::vector<Complex>& roots) {
    // Groups are formed around the first unsettled root: a root joins only if it is near roots[i]
    // itself, so grouping is not chained through intermediate roots.
    std::vector<bool> done(roots.size(), false);
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (done[i]) continue;
        std::vector<std::size_t> group{i};
        for (std::size_t j = i + 1; j < roots.size(); ++j)
            if (!done[j] && sameRoot(roots[i], roots[j])) group.push_back(j);
        Complex mean = 0;
        for (auto g : group)
            mean += roots[g];
        mean /= static_cast<double>(group.size());
        for (auto g : group) {
            roots[g] = mean;
            done[g] = true;
        }
    }
}

// Basis values of one term at a real sample point.
double quadraticOf(const ExpansionTerm& t, double s) {
    // (s − σ)² + ω², the product of (s − r) and (s − r̄); for real s it is positive whenever ω is
    // not zero.
    const double sigma = t.root.real(), omega = t.root.imag();
    return s * s - 2 * sigma * s + sigma * sigma + omega * omega;
}

// Sums the expansion at a real s, excluding any direct term.
double expansionValue(const std::vector<ExpansionTerm>& terms, double s) {
    double e = 0;
    for (const auto& t : terms) {
        if (t.quadratic) {
            e += (t.b * s + t.c) / std::pow(quadraticOf(t, s), t.exponent);
        } else {
            e += t.a / std::pow(s - t.root.real(), t.exponent);
        }
    }
    return e;
}

struct Solution {
    std::vector<double> x;
    std::vector<std::string> messages;
};

// Gaussian elimination, pivoting on the largest entry of the current row among the
// remaining columns (the unknowns are renumbered accordingly).
Solution solve(std::vector<std::vector<double>> m, std::vector<double> rhs) {
    const std::size_t n = rhs.size();
    std::vector<std::size_t> column(n);
    for (std::size_t j = 0; j < n; ++j)
        column[j] = j;
    Solution out;
    out.x.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t best = i;
        // The column swap is applied to every row and recorded in `column`, which maps the solved
        // values back to their unknowns at the end.
        for (std::size_t j = i + 1; j < n; ++j)
            if (std::fabs(m[i][j]) > std::fabs(m[i][best])) best = j;
        if (best != i) {
            for (auto& row : m)
                std::swap(row[i], row[best]);
            std::swap(column[i], column[best]);
        }
        const double pivot = m[i][i];
        // A zero or non-finite pivot stops the elimination; `x` stays all zeros and only the
        // message is returned.
        if (pivot == 0 || !std::isfinite(pivot)) {
            out.messages.push_back("THERE IS NO UNIQUE SOLUTION");
            return out;
        }
        // Only the last pivot is checked against smallPivot; the warning does not stop the
        // solution.
        if (i + 1 == n && std::fabs(pivot) < smallPivot) {
            out.messages.push_back("THE DETERMINATE IS LESS THAN 1E-10");
            out.messages.push_back(" THE SOLUTION MAY NOT BE VALID");
        }
        for (std::size_t r = i + 1; r < n; ++r) {
            const double f = m[r][i] / pivot;
            if (f == 0) continue;
            // Starting at column i suffices because the columns before it are already zero in the
            // rows below.
            for (std::size_t j = i; j < n; ++j)
                m[r][j] -= f * m[i][j];
            rhs[r] -= f * rhs[i];
        }
    }
    std::vector<double> y(n);
    for (std::size_t i = n; i-- > 0;) {
        double sum = rhs[i];
        for (std::size_t j = i + 1; j < n; ++j)
            sum -= m[i][j] * y[j];
        y[i] = sum / m[i][i];
    }
    for (std::size_t i = 0; i < n; ++i)
        out.x[column[i]] = y[i];
    return out;
}

// Time function of one term: a·τ^(m−1)/(m−1)!·e^(στ) for a real root; for a pair, the inverse
// transform of (b·s + c) over the quadratic, using k = c + σb. Quadratic terms with an exponent
// above 2 contribute 0.
double termTimeValue(const ExpansionTerm& t, double tau) {
    const double sigma = t.root.real();
    if (!t.quadratic) {
        return t.a * std::pow(tau, t.exponent - 1) / factorial(t.exponent - 1) *
               std::exp(sigma * tau);
    }
    const double omega = t.root.imag();
    const double e = std::exp(sigma * tau);
    const double k = t.c + sigma * t.b;
    if (t.exponent == 1) return e * (t.b * std::cos(omega * tau) + k / omega * std::sin(omega * tau));
    if (t.exponent == 2) {
        return t.b / (2 * omega) * tau * e * std::sin(omega * tau) +
               k / (2 * omega * omega * omega) * e *
                   (std::sin(omega * tau) - omega * tau * std::cos(omega * tau));
    }
    return 0;
}

// Report values in single precision; a negative zero reads as 0.
std::string s(double v) {
    return singleText(v == 0 ? 0.0 : v);
}

}  // namespace

// Coefficients are stored lowest power first, so zero highest-power entries are popped from the
// back; an all-zero vector becomes empty.
std::vector<double> trimLeadingZeros(std::vector<double> c) {
    while (!c.empty() && c.back() == 0)
        c.pop_back();
    return c;
}

// Checks run in this order and the first failure is returned; e.g. n = 13 with d = 12 reports the
// order comparison, not the limit of 12.
std::optional<LaplaceMessage> validateLaplaceOrders(int n, int d) {
    if (n < 0) return LaplaceMessage{"Numerator Order Cannot Be Negative", LaplaceField::NumeratorOrder};
    if (d < 0) return LaplaceMessage{"Denorder Order Cannot Be Negative", LaplaceField::DenominatorOrder};
    if (n > d)
        return LaplaceMessage{"Numerator Order Cannot Be Greater Than Denominator Order",
                              LaplaceField::NumeratorOrder};
    if (n > laplaceMaximumOrder)
        return LaplaceMessage{"Numerator Order Cannot Be Greater Than 12", LaplaceField::NumeratorOrder};
    if (d > laplaceMaximumOrder)
        return LaplaceMessage{"Denominator Order Cannot Be Greater Than 12",
                              LaplaceField::DenominatorOrder};
    return std::nullopt;
}

// Needs a non-empty denominator; `a` and `b` are lowest power first, and given poles replace root
// finding.
PartialFractions partialFractions(std::vector<double> a, const std::vector<double>& b,
                                  const std::optional<std::vector<Complex>>& poles) {
    PartialFractions pf;
    const std::size_t d = b.size() - 1;
    // Direct term: N = K·D + (N − K·D), the remainder of lower order.
    if (a.size() == b.size()) {
        const double k = a.back() / b.back();
        pf.directTerm = k;
        for (std::size_t i = 0; i < b.size(); ++i)
            a[i] -= k * b[i];
        a.pop_back();
    }
    pf.scale = rootScale(b);
    pf.roots = poles ? *poles : polynomialRoots(b);
    // Pairing first makes conjugates adjacent; parts are cleaned before merging and again after,
    // so averaging does not revive tiny real or imaginary noise.
    pairConjugates(pf.roots);
    cleanParts(pf.roots);
    settleMultipleRoots(pf.roots);
    cleanParts(pf.roots);
    // Exponents: equal roots from each root's own position to the end.
    for (std::size_t i = 0; i < pf.roots.size(); ++i) {
        int m = 0;
        for (std::size_t j = i; j < pf.roots.size(); ++j)
            if (pf.roots[j] == pf.roots[i]) ++m;
        pf.exponents.push_back(m);
    }
    for (std::size_t i = 0; i < pf.roots.size(); ++i) {
        ExpansionTerm t;
        t.root = pf.roots[i];
        t.exponent = pf.exponents[i];
        // A complex root takes the following entry as its conjugate and is stored with a positive
        // imaginary part; the term has two unknowns, b and c.
        if (pf.roots[i].imag() != 0 && i + 1 < pf.roots.size()) {
            t.quadratic = true;
            t.root = {pf.roots[i].real(), std::fabs(pf.roots[i].imag())};
            ++i;  // its conjugate
        }
        pf.terms.push_back(t);
    }
    // Multiplying out the roots with the leading denominator coefficient (1 if zero) lets the
    // report show how well the roots reproduce D.
    pf.reconstructedDenominator = results::expandRoots(pf.roots, b[d] != 0 ? b[d] : 1.0);
    // Collocation on the real axis.
    std::size_t unknowns = 0;
    for (const auto& t : pf.terms)
        unknowns += t.quadratic ? 2 : 1;
    std::vector<std::vector<double>> m;
    std::vector<double> rhs, points;
    // One equation per unknown at real points scale·(1 + q/10); e.g. scale 2 with three unknowns
    // samples s = 2.2, 2.4, 2.6, each row holding the basis values and the right side N/D there.
    for (std::size_t q = 1; q <= unknowns; ++q) {
        const double sq = pf.scale * (1.0 + q / 10.0);
        points.push_back(sq);
        std::vector<double> row;
        for (const auto& t : pf.terms) {
            if (t.quadratic) {
                const double qm = std::pow(quadraticOf(t, sq), t.exponent);
                row.push_back(sq / qm);
                row.push_back(1.0 / qm);
            } else {
                row.push_back(1.0 / std::pow(sq - t.root.real(), t.exponent));
            }
        }
        m.push_back(row);
        rhs.push_back(polynomialValue(a, sq).real() / polynomialValue(b, sq).real());
    }
    // On a failed solve the coefficients stay zero and the messages go into the report.
    const auto solution = solve(m, rhs);
    pf.solveMessages = solution.messages;
    std::size_t u = 0;
    for (auto& t : pf.terms) {
        if (t.quadratic) {
            t.b = solution.x[u++];
            t.c = solution.x[u++];
        } else {
            t.a = solution.x[u++];
        }
    }
    // Sums |f − e| / |e + f| over the collocation points, skipping points where e + f is zero, and
    // reports it as a percentage.
    double error = 0;
    for (std::size_t q = 0; q < points.size(); ++q) {
        const double e = expansionValue(pf.terms, points[q]);
        const double f = rhs[q];
        if (e + f != 0) error += std::fabs((f - e) / (e + f));
    }
    pf.errorPercent = 100 * error;
    return pf;
}

// Sum of the term time functions; the direct term, an impulse at t = 0, is not included.
double expansionTimeValue(const PartialFractions& pf, double tau) {
    double y = 0;
    for (const auto& t : pf.terms)
        y += termTimeValue(t, tau);
    return y;
}

// q runs through 1, 2, 5 steps from 1e-10 (at most 1000 steps) until it reaches omegaN; e.g.
// omegaN = 3 stops near q = 5 and gives about 20 seconds.
double defaultLaplaceTime(double omegaN) {
    double q = 1e-10;
    const double factors[] = {2, 2.5, 2};
    for (int i = 0; q < omegaN && i < 1000; ++i)
        q *= factors[i % 3];
    return 100 / q;
}

InverseLaplaceResult inverseLaplace(const LaplaceInput& in) {
    InverseLaplaceResult r;
    const auto a = trimLeadingZeros(in.numerator);
    auto b = trimLeadingZeros(in.denominator);
    r.numeratorOrder = static_cast<int>(a.size()) - 1;
    r.denominatorOrder = static_cast<int>(b.size()) - 1;
    // The failure is stored and tested in one step, so the returned result carries the message.
    if ((r.failure = validateLaplaceOrders(r.numeratorOrder, r.denominatorOrder))) return r;
    // Written as a negated comparison so a NaN time is also refused.
    if (in.mode != LaplaceMode::Expansion && !(in.time <= laplaceLongestTime)) {
        r.failure = LaplaceMessage{"Time In Seconds Must Be 1E+15 Or Less", LaplaceField::Time};
        return r;
    }
    // A nonpositive or non-finite omegaN falls back to 1, leaving values unscaled.
    const double wn = in.omegaN > 0 && std::isfinite(in.omegaN) ? in.omegaN : 1.0;
    const bool step = in.mode == LaplaceMode::Step;
    const bool transform = in.mode != LaplaceMode::Expansion;
    const bool normalized = in.poles.has_value();
    auto& rep = r.report;
    rep.push_back("         Partial Fraction Expansion / Inverse Laplace Transforms");
    rep.push_back(in.mode == LaplaceMode::Impulse ? "Impulse Response Calculation"
                  : step                          ? "Step Response Calculation"
                                                  : "Partial Fraction Expansion ");
    rep.push_back("The Degree of the Numerator = " + numberText(r.numeratorOrder));
    rep.push_back("The Degree of the Denominator = " + numberText(r.denominatorOrder));
    rep.push_back("");
    const std::string norm = normalized ? "NORMALIZED" : "";
    rep.push_back(" The " + norm + " Numerator Coefficients Are");
    for (std::size_t k = 0; k < a.size(); ++k)
        rep.push_back(" S^" + numberText(double(k)) + "   " + s(a[k]));
    rep.push_back(" The " + norm + " Denominator Coefficients Are");
    for (std::size_t k = 0; k < b.size(); ++k)
        rep.push_back(" S^" + numberText(double(k)) + "   " + s(b[k]));
    // A step response is the impulse response of N/(s·D).
    std::optional<std::vector<Complex>> poles = in.poles;
    // Inserting 0 at the lowest power multiplies D by s; given poles gain the matching pole at 0.
    if (step) {
        b.insert(b.begin(), 0.0);
        if (poles) poles->push_back(0.0);
    }
    // Time values are evaluated at omegaN·t and multiplied by `front`: omegaN for an impulse
    // response, 1 for a step.
    r.front = step ? 1.0 : wn;
    r.expansion = partialFractions(a, b, poles);
    const auto& pf = r.expansion;
    rep.push_back(" The Poles Are");
    rep.push_back("    Real       Imaginary");
    for (const auto& root : pf.roots)
        rep.push_back(padToColumn(s(wn * root.real()), 17) + s(wn * root.imag()));
    rep.push_back("THE DENOMINATOR TERMS IN THE PARTIAL FRACTION EXPANSION ARE");
    if (pf.directTerm) rep.push_back(" 1");
    for (const auto& t : pf.terms) {
        const std::string power = " ) ^ " + numberText(t.exponent);
        if (t.quadratic) {
            const double sigma = t.root.real(), omega = t.root.imag();
            // Printed as s² − 2σΩn·s + Ωn²(σ² + ω²), the quadratic of the pair scaled back to s.
            const std::string q = "S^2   + " + s(-wn * 2 * sigma) + " S  +" +
                                  s(wn * wn * (sigma * sigma + omega * omega));
            rep.push_back(t.exponent > 1 ? "( " + q + power : q);
        } else {
            const std::string q = "S + " + s(-wn * t.root.real());
            rep.push_back(t.exponent > 1 ? "( " + q + power : q);
        }
    }
    rep.push_back("THE RECONSTRUCTED DENOMINATOR COEFFICIENTS ARE");
    for (std::size_t k = 0; k < pf.reconstructedDenominator.size(); ++k)
        rep.push_back(padToColumn(s(pf.reconstructedDenominator[k]), 17) + " S^" +
                      numberText(double(k)));
    for (const auto& message : pf.solveMessages)
        rep.push_back(message);
    // Coefficients in s: A/(p − r)^m = Ωn^m·A/(s − Ωn·r)^m, and likewise for the quadratics.
    rep.push_back("THE RESPECTIVE RESIDUES ARE ");
    if (pf.directTerm) rep.push_back(s(*pf.directTerm));
    for (const auto& t : pf.terms) {
        if (t.quadratic) {
            // For exponent 1 this gives b·Ωn and c·Ωn², matching the quadratic printed above.
            const double lift = std::pow(wn, 2 * t.exponent - 1);
            rep.push_back(s(lift * t.b) + "S + " + s(lift * wn * t.c));
        } else {
            rep.push_back(s(std::pow(wn, t.exponent) * t.a));
        }
    }
    rep.push_back("THE ERROR IN THE PARTIAL FRACTION EXPANSION IS " + s(pf.errorPercent) + " %");
    // Expansion mode ends after the residues and error, with no time or samples.
    if (!transform) return r;
    // A time of 0 or less is replaced by the default derived from omegaN.
    r.time = in.time > 0 ? in.time : defaultLaplaceTime(wn);
    rep.push_back("Time In Seconds For Time Domain Evaluation = " + s(r.time));
    rep.push_back("THE TIME DOMAIN FUNCTION FOR  t > 0  IS ");
    if (pf.directTerm) rep.push_back(s(*pf.directTerm) + " * UNIT IMPULSE");
    const double f = r.front;
    for (const auto& t : pf.terms) {
        const double sigma = wn * t.root.real();
        const std::string decay = "*e^(" + s(sigma) + "*t)";
        if (!t.quadratic) {
            if (t.exponent == 1) {
                rep.push_back(s(f * t.a) + decay);
            } else {
                // The t^(m−1) coefficient gains Ωn^(m−1) from rescaling normalized time, and
                // 1/(m−1)! from the inverse transform.
                const double coefficient =
                    f * std::pow(wn, t.exponent - 1) * t.a / factorial(t.exponent - 1);
                rep.push_back(s(coefficient) + "*t^(" + numberText(t.exponent - 1) + ")" + decay);
            }
            continue;
        }
        const double omega = t.root.imag();
        const std::string w = s(wn * omega);
        // Same k = c + σb as in termTimeValue, so printed formula and samples agree.
        const double k = t.c + t.root.real() * t.b;
        if (t.exponent == 1) {
            rep.push_back(s(f * t.b) + decay + "*COS(" + w + "*t)");
            rep.push_back("+" + s(f * k / omega) + decay + "*SIN(" + w + "*t)");
        } else if (t.exponent == 2) {
            rep.push_back(s(f * wn * t.b / (2 * omega)) + "t*e^(" + s(sigma) + "*t)" + "*SIN(" + w +
                          "*t)");
            rep.push_back("+" + s(f * k / (2 * omega * omega * omega)));
            rep.push_back("e^(" + s(sigma) + "*t)*[SIN(" + w + "*t)-" + w + "*t*COS(" + w + "*t)]");
        } else {
            rep.push_back(
                " ERROR - MULTIPLE COMPLEX ROOTS WITH MULTIPLICITY GREATER THAN TWO ARE NOT "
                "ALLOWED.");
        }
    }
    rep.push_back(std::string("TIME IN SECONDS    ") + (step ? "STEP" : "IMPULSE") +
                  " RESPONSE IN VOLTS");
    // Samples step by time/100 from 0; e.g. time 20 gives 0, 0.2, 0.4, …, each evaluated at
    // normalized time omegaN·t.
    for (int i = 0; i < laplaceSamples; ++i) {
        const double t = i * r.time / 100;
        const double y = f * expansionTimeValue(pf, i * wn * r.time / 100);
        r.times.push_back(t);
        r.samples.push_back(y);
        rep.push_back(padToColumn(s(t), 25) + s(y));
    }
    return r;
}

// Digital files are refused with a message; a pole-zero section switches to normalized input with
// its omegaN and poles.
LaplaceFileData laplaceInputFromFile(const workfiles::TransferFunctionFile& file) {
    LaplaceFileData data;
    if (file.digital) {
        data.refusal = laplaceDigitalFileMessage;
        return data;
    }
    data.input.numerator = file.numerator;
    data.input.denominator = file.denominator;
    if (file.poleZero) {
        data.normalized = true;
        data.input.omegaN = file.poleZero->omegaN;
        data.input.poles = file.poleZero->poles;
    }
    return data;
}

std::optional<LaplaceMessage> laplaceResultOutOfRange(const InverseLaplaceResult& result) {
    // The result is in range when nonFiniteNumberLine finds no line in the joined report (returns
    // 0) and every sample is finite; otherwise the message is tied to the numerator order field.
    bool finite = nonFiniteNumberLine(joinLines(result.report)) == 0;
    for (const double v : result.samples)
        finite = finite && std::isfinite(v);
    if (finite) return std::nullopt;
    return LaplaceMessage{"The Response Is Out Of Range: Scale The Numerator Or Denominator "
                          "Coefficients",
                          LaplaceField::NumeratorOrder};
}

}  // namespace quarnel::core::analysis
