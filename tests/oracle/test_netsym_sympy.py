"""netsym against an independent symbolic nodal analysis.

For each circuit the cards are fed to netsym and its coefficient table a_i / b_i is
compared with V(out)/V(in) that sympy derives by modified nodal analysis of the same
circuit (input: an ideal 1 V source from the input node to ground). Both fractions are
compared by cross-multiplication, which is blind to scale and to common factors, and, where
the degrees agree, coefficient by coefficient after normalising to the leading denominator
coefficient. The printed term counts are compared with the number of common spanning trees
found by brute force over all element subsets of the two-graph model.

netsym prints seven significant digits, so the tolerance is 1e-5 relative to the size of
the terms that make up each compared coefficient.
"""
import itertools
import re

import pytest
import sympy as sp

S = sp.symbols("s")
TOLERANCE = 1e-5


# ---------------------------------------------------------------------------------------
# Circuits: (name, cards, input node, output node). Element tuples:
#   ("R"|"G"|"C"|"L", name, n1, n2, value)
#   ("V"|"H"|"K"|"J", name, ni1, ni2, no1, no2, value)
#   ("A", name, ni1, ni2, no1, no2)
# Values are exact rationals so that sympy's side carries no rounding.
# ---------------------------------------------------------------------------------------
R = sp.Rational

CIRCUITS = [
    ("rc_ladder_3", [
        ("R", "R1", 1, 2, R(1)), ("C", "C1", 2, 0, R(1, 2)),
        ("R", "R2", 2, 3, R(2)), ("C", "C2", 3, 0, R(1, 3)),
        ("R", "R3", 3, 4, R(3)), ("C", "C3", 4, 0, R(1, 5)),
    ], 1, 4),
    ("lc_ladder_5_doubly_terminated", [
        ("R", "RS", 1, 2, R(1)), ("C", "C1", 2, 0, R(618, 1000)),
        ("L", "L2", 2, 3, R(1618, 1000)), ("C", "C3", 3, 0, R(2)),
        ("L", "L4", 3, 4, R(1618, 1000)), ("C", "C5", 4, 0, R(618, 1000)),
        ("R", "RL", 4, 0, R(1)),
    ], 1, 4),
    ("bridged_t_notch", [
        ("C", "C1", 1, 2, R(1)), ("C", "C2", 2, 3, R(1)),
        ("R", "R1", 2, 0, R(1, 4)), ("R", "R2", 1, 3, R(4)),
        ("R", "RL", 3, 0, R(100)),
    ], 1, 3),
    ("rlc_realistic_values", [
        ("R", "R1", 1, 2, R(1000)), ("L", "L1", 2, 3, R(1, 100)),
        ("C", "C1", 3, 0, R(1, 10**7)), ("R", "R2", 3, 0, R(4700)),
    ], 1, 3),
    ("mfb_lowpass_opamp", [
        ("R", "R1", 1, 2, R(1)), ("R", "R2", 2, 4, R(1)), ("R", "R3", 2, 3, R(1, 2)),
        ("C", "C1", 2, 0, R(2)), ("C", "C2", 3, 4, R(1, 4)),
        ("A", "A1", 3, 0, 4, 0),
    ], 1, 4),
    ("sallen_key_follower_opamp", [
        ("R", "R1", 1, 2, R(1)), ("R", "R2", 2, 3, R(1)),
        ("C", "C1", 2, 4, R(2)), ("C", "C2", 3, 0, R(1, 2)),
        ("A", "A1", 3, 4, 4, 0),
    ], 1, 4),
    ("sallen_key_vcvs_gain", [
        ("R", "R1", 1, 2, R(1)), ("R", "R2", 2, 3, R(1)),
        ("C", "C1", 2, 4, R(1)), ("C", "C2", 3, 0, R(1)),
        ("K", "K1", 3, 0, 4, 0, R(3, 2)),
    ], 1, 4),
    ("non_inverting_amplifier", [
        ("R", "R1", 2, 0, R(1)), ("R", "R2", 2, 3, R(9)), ("C", "C1", 2, 3, R(1, 10)),
        ("A", "A1", 1, 2, 3, 0),
    ], 1, 3),
    ("tow_thomas_three_opamps", [
        ("R", "R1", 1, 2, R(1)), ("C", "C1", 2, 3, R(1)), ("R", "RQ", 2, 3, R(5)),
        ("R", "R2", 3, 4, R(1)), ("C", "C2", 4, 5, R(1)),
        ("R", "R3", 5, 7, R(1)), ("R", "R4", 7, 6, R(1)), ("R", "R5", 6, 2, R(1)),
        ("A", "A1", 2, 0, 3, 0), ("A", "A2", 4, 0, 5, 0), ("A", "A3", 7, 0, 6, 0),
    ], 1, 5),
    ("vccs_transconductance_stage", [
        ("R", "R1", 1, 2, R(1)), ("C", "C1", 2, 0, R(1)),
        ("V", "V1", 2, 0, 3, 0, R(5)), ("R", "R2", 3, 0, R(2)), ("C", "C2", 3, 0, R(1, 3)),
    ], 1, 3),
    ("vccs_floating_output", [
        ("R", "R1", 1, 2, R(2)), ("G", "G1", 2, 0, R(1, 2)),
        ("V", "V1", 1, 2, 3, 4, R(3)), ("R", "R2", 3, 4, R(1)), ("C", "C2", 4, 0, R(1)),
        ("R", "R3", 3, 0, R(7)),
    ], 1, 3),
    ("ccvs_transresistance_stage", [
        ("R", "R1", 1, 2, R(2)), ("C", "C1", 1, 2, R(1, 2)),
        ("H", "H1", 2, 0, 3, 0, R(7)), ("R", "R3", 3, 4, R(1)), ("C", "C3", 4, 0, R(1)),
    ], 1, 4),
    ("vcvs_buffered_rc", [
        ("R", "R1", 1, 2, R(1)), ("C", "C1", 2, 0, R(1)),
        ("K", "K1", 2, 0, 3, 0, R(4)), ("R", "R2", 3, 4, R(1)), ("L", "L2", 4, 0, R(1, 2)),
    ], 1, 4),
    ("cccs_current_gain_stage", [
        ("R", "R1", 1, 2, R(1)), ("L", "L1", 1, 2, R(1, 3)),
        ("J", "J1", 2, 0, 3, 0, R(6)), ("R", "R3", 3, 0, R(1)), ("C", "C3", 3, 0, R(1, 2)),
    ], 1, 3),
    ("every_controlled_source", [
        ("R", "R1", 1, 2, R(1)), ("C", "C1", 2, 0, R(1)),
        ("K", "K1", 2, 0, 3, 0, R(2)), ("R", "R2", 3, 4, R(1)),
        ("J", "J1", 4, 0, 5, 0, R(3)), ("R", "R5", 5, 0, R(1)), ("C", "C5", 5, 0, R(1, 2)),
        ("V", "V1", 5, 0, 6, 0, R(1, 2)), ("R", "R6", 6, 7, R(1)),
        ("H", "H1", 7, 0, 8, 0, R(2)), ("R", "R8", 8, 0, R(3)),
    ], 1, 8),
    # Beyond 24 elements and with node numbers above 40.
    ("bank_of_26_elements_on_node_45",
     [("R", f"R{k}", 1, 45, R(k)) for k in range(1, 14)]
     + [("C", f"C{k}", 45, 0, R(1, k)) for k in range(1, 14)], 1, 45),
    ("non_inverting_amplifier_nodes_above_forty", [
        ("R", "R1", 77, 0, R(1)), ("R", "R2", 77, 99, R(9)), ("C", "C1", 77, 99, R(1, 10)),
        ("A", "A1", 1, 77, 99, 0),
    ], 1, 99),
    ("vcvs_chain_nodes_above_forty",
     [card for k in range(4) for card in (
         ("K", f"K{k}", 1 if k == 0 else 200 + k, 0, 300 + k, 0, R(k + 2, k + 1)),
         ("R", f"RA{k}", 300 + k, 201 + k, R(1)),
         ("C", f"CB{k}", 201 + k, 0, R(1, k + 1)))], 1, 204),
]


def card_text(cards, inp, out):
    lines = []
    for card in cards:
        kind, name, *rest = card
        fields = [str(x) for x in rest[:-1]] + [sp.N(rest[-1], 17).__format__(".16e")] \
            if kind != "A" else [str(x) for x in rest]
        lines.append(" ".join([name] + fields))
    lines += [f"I {inp}", f"O {out}", "END"]
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------
# Modified nodal analysis with sympy
# ---------------------------------------------------------------------------------------
def nodal_transfer(cards, inp, out):
    nodes = sorted({n for c in cards for n in c[2:6] if isinstance(n, int)} | {inp, out})
    nodes = [n for n in nodes if n != 0]
    index = {n: k for k, n in enumerate(nodes)}
    extra = []  # names of the additional current unknowns

    def new_current(label):
        extra.append(label)
        return len(nodes) + len(extra) - 1

    rows = []  # (list of (unknown, coefficient)) = rhs; KCL rows are accumulated separately
    kcl = {n: {} for n in nodes}
    constraints = []

    def add(row, unknown, coefficient):
        row[unknown] = row.get(unknown, 0) + coefficient

    def voltage_terms(p, n, factor=1):
        terms = {}
        if p != 0:
            add(terms, index[p], factor)
        if n != 0:
            add(terms, index[n], -factor)
        return terms

    def current_leaving(node, unknown_terms):
        if node == 0:
            return
        for u, c in unknown_terms.items():
            add(kcl[node], u, c)

    def branch_current(p, n, terms):
        current_leaving(p, terms)
        current_leaving(n, {u: -c for u, c in terms.items()})

    def scaled(terms, factor):
        return {u: c * factor for u, c in terms.items()}

    sense = {}
    for card in cards:
        kind = card[0]
        if kind in "RGCL":
            _, _, a, b, v = card
            y = {"R": 1 / v, "G": v, "C": S * v, "L": 1 / (S * v)}[kind]
            branch_current(a, b, voltage_terms(a, b, y))
        elif kind in "HJ":
            # ideal current sensor: a short from ni1 to ni2 carrying the controlling current
            _, name, ni1, ni2, _, _, _ = card
            i = new_current("sense " + name)
            branch_current(ni1, ni2, {i: 1})
            constraints.append((voltage_terms(ni1, ni2), 0))
            sense[name] = i
    for card in cards:
        kind = card[0]
        if kind == "V":
            _, _, ni1, ni2, no1, no2, g = card
            branch_current(no1, no2, voltage_terms(ni1, ni2, g))
        elif kind == "K":
            _, name, ni1, ni2, no1, no2, k = card
            i = new_current(name)
            branch_current(no1, no2, {i: 1})
            row = voltage_terms(no1, no2)
            for u, c in voltage_terms(ni1, ni2, -k).items():
                add(row, u, c)
            constraints.append((row, 0))
        elif kind == "H":
            _, name, ni1, ni2, no1, no2, r = card
            i = new_current(name)
            branch_current(no1, no2, {i: 1})
            row = voltage_terms(no1, no2)
            add(row, sense[name], -r)
            constraints.append((row, 0))
        elif kind == "J":
            _, name, ni1, ni2, no1, no2, beta = card
            branch_current(no1, no2, {sense[name]: beta})
        elif kind == "A":
            _, name, ni1, ni2, no1, no2 = card
            i = new_current(name)
            branch_current(no1, no2, {i: 1})
            constraints.append((voltage_terms(ni1, ni2), 0))
    source = new_current("input source")
    branch_current(inp, 0, {source: 1})
    constraints.append((voltage_terms(inp, 0), 1))

    size = len(nodes) + len(extra)
    matrix = sp.zeros(size, size)
    rhs = sp.zeros(size, 1)
    all_rows = [(kcl[n], 0) for n in nodes] + constraints
    assert len(all_rows) == size
    for r, (terms, value) in enumerate(all_rows):
        for u, c in terms.items():
            matrix[r, u] += c
        rhs[r] = value
    solution = matrix.LUsolve(rhs)
    h = sp.cancel(sp.together(solution[index[out]]))
    p, q = sp.fraction(h)
    return [float(c) for c in sp.Poly(p, S).all_coeffs()[::-1]], \
        [float(c) for c in sp.Poly(q, S).all_coeffs()[::-1]]


# ---------------------------------------------------------------------------------------
# Common spanning trees of the two-graph model, by brute force
# ---------------------------------------------------------------------------------------
def two_graph_model(cards, inp, out):
    """Edges (voltage, current) per element and nullor pairs, as netsym models the cards."""
    edges, nullators, norators = [], [], []
    internal = 40
    for card in cards:
        kind = card[0]
        if kind in "RGCL":
            _, _, a, b, _ = card
            edges.append(((a, b), (a, b)))
            continue
        _, _, ni1, ni2, no1, no2 = card[:6]
        if kind == "V":
            edges.append(((ni1, ni2), (no1, no2)))
        elif kind == "H":
            edges.append(((no1, no2), (ni1, ni2)))
            nullators.append((ni1, ni2)), norators.append((no1, no2))
        elif kind == "K":
            a = ("internal", internal)
            internal -= 1
            edges += [((ni1, ni2), (no2, a)), ((a, no2), (a, no2))]
            nullators.append((no1, a)), norators.append((no1, no2))
        elif kind == "J":
            a = ("internal", internal)
            internal -= 1
            edges += [((a, no2), (ni1, ni2)), ((a, no2), (a, no2))]
            nullators.append((ni1, ni2)), norators.append((no1, a))
        elif kind == "A":
            nullators.append((ni1, ni2)), norators.append((no1, no2))
    return edges, nullators, norators


class Partition:
    def __init__(self, items):
        self.parent = {x: x for x in items}

    def find(self, x):
        while self.parent[x] != x:
            x = self.parent[x]
        return x

    def union(self, a, b):
        ra, rb = self.find(a), self.find(b)
        if ra == rb:
            return False
        self.parent[ra] = rb
        return True


def count_common_trees(cards, inp, out, numerator):
    edges, nullators, norators = two_graph_model(cards, inp, out)
    nodes = {0, inp, out} | {n for e in edges for g in e for n in g} \
        | {n for p in nullators + norators for n in p}
    voltage, current = Partition(nodes), Partition(nodes)
    for a, b in nullators:
        voltage.union(a, b)
    for a, b in norators:
        current.union(a, b)
    current.union(inp, 0)
    voltage.union(out if numerator else inp, 0)
    v_classes = {voltage.find(n) for n in nodes}
    c_classes = {current.find(n) for n in nodes}
    if len(v_classes) != len(c_classes):
        return 0
    tree_size = len(v_classes) - 1
    count = 0
    for subset in itertools.combinations(range(len(edges)), tree_size):
        v_forest, c_forest = Partition(v_classes), Partition(c_classes)
        if all(v_forest.union(voltage.find(edges[k][0][0]), voltage.find(edges[k][0][1]))
               and c_forest.union(current.find(edges[k][1][0]), current.find(edges[k][1][1]))
               for k in subset):
            count += 1
    return count


# ---------------------------------------------------------------------------------------
# netsym's output
# ---------------------------------------------------------------------------------------
def parse_netsym(stdout):
    counts = [int(x) for x in re.findall(r"^Number of terms = (\d+)$", stdout, re.M)]
    table = re.findall(r"^a(\d+) = +(\S+)    b\d+ = +(\S+)$", stdout, re.M)
    a = [float(x) for _, x, _ in table]
    b = [float(y) for _, _, y in table]
    return counts, a, b


def trim(poly):
    poly = list(poly)
    while len(poly) > 1 and poly[-1] == 0.0:
        poly.pop()
    return poly


def convolve(x, y):
    out = [0.0] * (len(x) + len(y) - 1)
    scale = [0.0] * len(out)
    for i, xi in enumerate(x):
        for j, yj in enumerate(y):
            out[i + j] += xi * yj
            scale[i + j] += abs(xi * yj)
    return out, scale


def assert_same_fraction(a, b, p, q):
    """a/b == p/q: cross products agree within the rounding of the printed table."""
    a, b, p, q = trim(a), trim(b), trim(p), trim(q)
    aq, aq_scale = convolve(a, q)
    bp, bp_scale = convolve(b, p)
    size = max(len(aq), len(bp))
    aq += [0.0] * (size - len(aq))
    bp += [0.0] * (size - len(bp))
    aq_scale += [0.0] * (size - len(aq_scale))
    bp_scale += [0.0] * (size - len(bp_scale))
    for k in range(size):
        bound = TOLERANCE * (aq_scale[k] + bp_scale[k]) + 1e-300
        assert abs(aq[k] - bp[k]) <= bound, f"cross products differ at s^{k}: {aq[k]} vs {bp[k]}"
    if len(b) == len(q):
        # same degree: compare the normalised coefficient tables term by term
        na = [x / b[-1] for x in a]
        np_ = [x / q[-1] for x in p]
        nb = [x / b[-1] for x in b]
        nq = [x / q[-1] for x in q]
        assert nb == pytest.approx(nq, rel=TOLERANCE, abs=TOLERANCE * max(map(abs, nq)))
        size = max(len(na), len(np_))
        na += [0.0] * (size - len(na))
        np_ += [0.0] * (size - len(np_))
        assert na == pytest.approx(np_, rel=TOLERANCE, abs=TOLERANCE * max(map(abs, np_)))


@pytest.mark.parametrize("name,cards,inp,out", CIRCUITS, ids=[c[0] for c in CIRCUITS])
def test_coefficients_match_nodal_analysis(run_program, name, cards, inp, out):
    result = run_program("netsym", [], input=card_text(cards, inp, out))
    assert result.returncode == 0, result.stdout
    counts, a, b = parse_netsym(result.stdout)
    assert len(counts) == 2 and a and b, result.stdout
    p, q = nodal_transfer(cards, inp, out)
    assert_same_fraction(a, b, p, q)


@pytest.mark.parametrize("name,cards,inp,out", CIRCUITS, ids=[c[0] for c in CIRCUITS])
def test_term_counts_are_common_spanning_tree_counts(run_program, name, cards, inp, out):
    result = run_program("netsym", [], input=card_text(cards, inp, out))
    counts, _, _ = parse_netsym(result.stdout)
    assert counts == [count_common_trees(cards, inp, out, numerator=True),
                      count_common_trees(cards, inp, out, numerator=False)]
