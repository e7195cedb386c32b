/*
 * Builds the reduced graph pairs for the two sums of the transfer function and turns each common
 * spanning tree into a term. The reductions copy the network's graphs and merge a node into X.
 * accumulateTerms hands one reduction to commonSpanningTrees, forms each tree's term, adds its
 * coefficient into the sum for its power and raises the order. formTerm and appendTermText also
 * come in forms that fill an existing Term or string, so that one of each serves every tree.
 */
#include "netsym/transfer_function.h"

namespace quarnel::netsym {

namespace {

int treeSizeOf(const Network& network) {
    // Merging I (or O) into X leaves nodeCount - 1 nodes, and a spanning tree of those has one
    // edge fewer. Example: 4 nodes, 3 after the merge, so 2-edge trees. commonSpanningTrees finds
    // no tree unless the reduced graphs have exactly that node count.
    return network.nodeCount - 2;
}

}  // namespace

ReducedGraphs denominatorReduction(const Network& network) {
    ReducedGraphs r{network.voltage, network.current, 1, treeSizeOf(network)};
    mergeNodes(r.current, r.current.nodeI, r.current.nodeX);
    mergeNodes(r.voltage, r.voltage.nodeI, r.voltage.nodeX);
    return r;
}

ReducedGraphs numeratorReduction(const Network& network) {
    // The cofactor sign (-1)^(I+O) belongs to the columns, i.e. to the voltage graph's nodes.
    const int sign = (network.voltage.nodeI + network.voltage.nodeO) % 2 != 0 ? -1 : 1;
    ReducedGraphs r{network.voltage, network.current, sign, treeSizeOf(network)};
    mergeNodes(r.current, r.current.nodeI, r.current.nodeX);
    mergeNodes(r.voltage, r.voltage.nodeO, r.voltage.nodeX);
    return r;
}

Term formTerm(const std::vector<Element>& elements, const CommonTree& tree) {
    Term term;
    formTerm(elements, tree, term);
    return term;
}

void formTerm(const std::vector<Element>& elements, const CommonTree& tree, Term& term) {
    term.sign = tree.sign;
    term.power = 0;
    term.printed.clear();
    double product = 1.0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const ElementKind kind = elements[k].kind;
        const bool impedance = kind == ElementKind::Resistor || kind == ElementKind::Inductor;
        // Example: a resistor inside the tree is skipped, and one outside multiplies in (impedance
        // multiplied through). A capacitor or conductance contributes when it is inside the tree,
        // and an inductor when it is outside.
        if (tree.inTree[k] == impedance) continue;
        if (kind == ElementKind::Capacitor || kind == ElementKind::Inductor) ++term.power;
        // Unit elements never raise the power either, since they are neither capacitors nor
        // inductors.
        if (kind == ElementKind::Unit) continue;
        product *= elements[k].value;
        term.printed.push_back(static_cast<int>(k));
    }
    // When no element contributes, the product stays 1 and the coefficient is just the sign.
    term.coefficient = term.sign * product;
}

std::string termText(const Term& term, const std::vector<Element>& elements) {
    std::string text;
    appendTermText(text, term, elements);
    return text;
}

void appendTermText(std::string& text, const Term& term, const std::vector<Element>& elements) {
    text += term.sign < 0 ? "- " : "+ ";
    for (int k : term.printed) {
        text += elements[k].name;
        text += " * ";
    }
    text += "s^";
    text += std::to_string(term.power);
    text += '\n';
}

long long accumulateTerms(const Network& network, const ReducedGraphs& reduced,
                          std::vector<double>& sums, int& order,
                          const std::function<void(const Term&)>& onTerm) {
    // A term's power is at most the element count, so elements + 1 slots suffice; the array is
    // never shrunk, and sums already in it are kept.
    if (sums.size() < network.elements.size() + 1) sums.resize(network.elements.size() + 1, 0.0);
    return commonSpanningTrees(reduced.voltage, reduced.current, reduced.treeSize, reduced.sign,
                               [&, term = Term{}](const CommonTree& tree) mutable {
                                   formTerm(network.elements, tree, term);
                                   sums[term.power] += term.coefficient;
                                   if (term.power > order) order = term.power;
                                   // The same Term is overwritten by the next tree, so onTerm must
                                   // copy anything it keeps.
                                   if (onTerm) onTerm(term);
                               });
}

}  // namespace quarnel::netsym
