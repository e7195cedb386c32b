"""The polynomial root finder and the Tchebyscheff generator against numpy and sympy.

* `quarnel-cli roots C0,C1,...` on random real polynomials of order 1 to 40 is compared with
  numpy.roots (eigenvalues of the companion matrix). Where a root is well conditioned (its
  condition number times the rounding unit below 1e-9) and numpy's own root is accurate
  (|p(r)| within 1e-12 of the size of the terms that cancel at r) the two agree within 1e-6
  relative. Otherwise the comparison falls back to our root's backward error, which must be
  1e-10 or less: near-multiple roots are ill conditioned, and numpy.roots is backward stable
  only relative to the largest coefficient, so when the roots span several decades its small
  roots can be off by 1e-5 while ours make p vanish to rounding level.
* `quarnel-cli tcheb KIND N` for the four kinds and N = 1..40 is compared with
  numpy.polynomial.chebyshev.cheb2poly (first kind), sympy's chebyshevu_poly (second kind)
  and the identities V_n = U_n - U_(n-1), W_n = U_n + U_(n-1) (Mason and Handscomb,
  "Chebyshev Polynomials", §1.3) for the third and fourth kinds.
"""
import numpy as np
import pytest
import sympy
from numpy.polynomial import chebyshev

EPS = np.finfo(float).eps


def run_roots(run_program, coefficients):
    result = run_program("quarnel-cli", ["roots", ",".join(repr(float(c)) for c in coefficients)])
    assert result.returncode == 0, result.stderr
    roots = []
    for line in result.stdout.splitlines():
        re, im = line.split()
        roots.append(complex(float(re), float(im)))
    return np.array(roots), result.stderr


def term_size(coefficients, r):
    """Σ|c_k|·|r|^k: the size of the terms that cancel at a root."""
    return np.polyval(np.abs(coefficients[::-1]), abs(r))


def backward_error(coefficients, r):
    """|p(r)| relative to the size of the terms that cancel at r."""
    return abs(np.polyval(coefficients[::-1], r)) / term_size(coefficients, r)


def condition(coefficients, r):
    """Relative condition number of the simple root r of Σ c_k x^k."""
    slope = np.polyval(np.polyder(coefficients[::-1]), r)
    return term_size(coefficients, r) / (max(abs(r), 1e-300) * max(abs(slope), 1e-300))


def match(found, expected):
    """Pairs every expected root with a distinct found root, nearest first."""
    found = list(found)
    pairs = []
    for e in sorted(expected, key=lambda z: (z.real, z.imag)):
        i = int(np.argmin([abs(f - e) for f in found]))
        pairs.append((found.pop(i), e))
    return pairs


def polynomials():
    rng = np.random.default_rng(20)
    cases = []
    for n in range(1, 41):
        # Gaussian coefficients: roots gather near the unit circle.
        cases.append((f"gaussian-{n}", rng.standard_normal(n + 1)))
        # Roots of magnitudes 1e-3..1e3 in conjugate pairs: the scaling must cope with them.
        roots = []
        for _ in range(n // 2):
            r = 10 ** rng.uniform(-3, 3) * np.exp(1j * rng.uniform(0, np.pi))
            roots += [r, np.conj(r)]
        if n % 2:
            roots.append(rng.choice([-1, 1]) * 10 ** rng.uniform(-3, 3))
        cases.append((f"spread-{n}", np.real(np.poly(roots))[::-1] * rng.uniform(0.5, 5)))
    return cases


@pytest.mark.parametrize("name,coefficients", polynomials(), ids=lambda v: v if isinstance(v, str) else "")
def test_roots_agree_with_numpy(run_program, name, coefficients):
    found, stderr = run_roots(run_program, coefficients)
    n = len(coefficients) - 1
    assert len(found) == n
    expected = np.roots(coefficients[::-1])
    for ours, theirs in match(found, expected):
        kappa = condition(coefficients, theirs)
        if kappa * EPS < 1e-9 and backward_error(coefficients, theirs) <= 1e-12:
            assert abs(ours - theirs) <= 1e-6 * max(abs(theirs), 1e-300), (ours, theirs, kappa)
        else:
            residual = backward_error(coefficients, ours)
            assert residual <= 1e-10, (ours, theirs, kappa, residual)
    assert stderr == ""


def test_root_zero_and_trailing_zeros(run_program):
    found, _ = run_roots(run_program, [0.0, 6.0, -5.0, 1.0, 0.0, 0.0])  # x(x - 2)(x - 3)
    assert found[0] == 0
    assert sorted(found.real) == pytest.approx([0.0, 2.0, 3.0], abs=1e-12)


def parse_polynomial(text):
    """Coefficients (index = power) from the generator's text: terms "c * w^ k" and a constant."""
    tokens = text.split()
    coefficients = {}
    i = 0
    while i < len(tokens):
        if tokens[i] == "+":
            i += 1
            continue
        value = float(tokens[i])
        if i + 1 < len(tokens) and tokens[i + 1] == "*":
            assert tokens[i + 2] == "w^"
            coefficients[int(tokens[i + 3])] = value
            i += 4
        else:
            coefficients[0] = value
            i += 1
    out = np.zeros(max(coefficients) + 1)
    for k, v in coefficients.items():
        out[k] = v
    return out


def expected_tchebyscheff(kind, n):
    x = sympy.Symbol("x")

    def u(m):
        if m < 0:
            return np.zeros(1)
        return np.array([float(c) for c in sympy.Poly(sympy.chebyshevu_poly(m, x), x).all_coeffs()[::-1]])

    def add(a, b, sign):
        out = np.zeros(max(len(a), len(b)))
        out[: len(a)] += a
        out[: len(b)] += sign * b
        return out

    if kind == "first":
        return chebyshev.cheb2poly([0] * n + [1])
    if kind == "second":
        return u(n)
    if kind == "third":
        return add(u(n), u(n - 1), -1)
    return add(u(n), u(n - 1), +1)


@pytest.mark.parametrize("kind", ["first", "second", "third", "fourth"])
def test_tchebyscheff_polynomials_of_every_order(run_program, kind):
    for n in range(1, 41):
        result = run_program("quarnel-cli", ["tcheb", kind, str(n)])
        assert result.returncode == 0, result.stderr
        ours = parse_polynomial(result.stdout)
        theirs = expected_tchebyscheff(kind, n)
        # Integer coefficients below 2^53: exact.
        assert len(ours) == n + 1, (kind, n)
        assert np.array_equal(ours, theirs), (kind, n, ours, theirs)


@pytest.mark.parametrize("n", [3, 8, 15, 22])
def test_tchebyscheff_roots_are_the_cosines(run_program, n):
    result = run_program("quarnel-cli", ["tcheb", "first", str(n), "--roots"])
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()[1:]
    found = np.array([complex(float(a), float(b)) for a, b in (line.split() for line in lines)])
    expected = np.cos((2 * np.arange(1, n + 1) - 1) * np.pi / (2 * n))
    for ours, theirs in match(found, expected):
        assert abs(ours - theirs) <= 1e-8, (ours, theirs)
