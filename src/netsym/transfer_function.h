// The transfer function V(O)/V(I) of a network as sums of signed element products, one per
// common spanning tree (two-graph method). With the input a voltage source between I and the
// reference X and Y the node admittance matrix (rows: current-graph nodes, columns:
// voltage-graph nodes), Cramer's rule gives
//   denominator = minor of Y without row I and column I: I merged with X in both graphs;
//   numerator   = (-1)^(I+O) * minor without row I and column O: I merged with X in the
//                 current graph, O merged with X in the voltage graph.
// Impedance-valued elements (resistors, inductors) are multiplied through, so they appear in
// the terms of the trees that leave them out.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "netsym/network.h"
#include "netsym/spanning_trees.h"

namespace quarnel::netsym {

// The two graphs after the reduction for one sum, with the sum's sign and tree size.
struct ReducedGraphs {
    Graph voltage;
    Graph current;
    int sign = 1;
    int treeSize = 0;
};

ReducedGraphs numeratorReduction(const Network& network);
ReducedGraphs denominatorReduction(const Network& network);

// One term of a sum: sign * (product of the printed elements' values) * s^power.
struct Term {
    int sign = 1;
    int power = 0;
    double coefficient = 0.0;  // sign times the product of the printed values
    std::vector<int> printed;  // 0-based element indices, in element order
};

// The term of one common spanning tree: element k contributes when its membership in the
// tree differs from "its kind is resistor or inductor"; contributing capacitors and
// inductors raise the power of s, and every contributing element except unit elements
// multiplies the coefficient and is printed.
Term formTerm(const std::vector<Element>& elements, const CommonTree& tree);
// The same into an existing term, reusing its storage.
void formTerm(const std::vector<Element>& elements, const CommonTree& tree, Term& term);

// "+ " or "- ", then "name * " per printed element, then "s^" and the power, and "\n".
std::string termText(const Term& term, const std::vector<Element>& elements);
void appendTermText(std::string& text, const Term& term, const std::vector<Element>& elements);

// Coefficients per power of s, a[i] numerator and b[i] denominator, with the term counts and
// the highest power met in either sum. Both arrays hold at least powers 0..order (a sum grows
// its array to the highest power it meets; a power no term reached reads 0).
struct CoefficientTable {
    std::vector<double> numerator = std::vector<double>(1, 0.0);
    std::vector<double> denominator = std::vector<double>(1, 0.0);
    long long numeratorTerms = 0;
    long long denominatorTerms = 0;
    int order = 0;
};

// Enumerates one sum, adding every term's coefficient to `sums` (grown to the number of
// elements + 1 powers, the most a tree can reach) and passing each term to `onTerm` (which
// may be empty). Raises `order` to the highest power met. Returns the number of terms.
long long accumulateTerms(const Network& network, const ReducedGraphs& reduced,
                          std::vector<double>& sums, int& order,
                          const std::function<void(const Term&)>& onTerm);

}  // namespace quarnel::netsym
