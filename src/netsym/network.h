// The network model netsym analyses: an element table, a voltage graph and a current graph
// with one edge per element, and the nullors (nullator/norator pairs) of ideal amplifiers
// and controlled sources, which are merged away before analysis.
//
// Controlled sources enter the model as admittance-like elements whose voltage edge and
// current edge differ, plus nullors where a port must be ideal (Chen, "Applied Graph
// Theory", two-graph method):
//   V (VCCS, g)  : element (conductance g) with voltage edge (ni1, ni2), current edge (no1, no2)
//   H (CCVS, r)  : element (impedance r) with voltage edge (no1, no2), current edge (ni1, ni2),
//                  nullator (ni1, ni2), norator (no1, no2)
//   K (VCVS, k)  : internal node a; element (conductance k) voltage (ni1, ni2) current (no2, a),
//                  unit element voltage (a, no2) current (a, no2), nullator (no1, a),
//                  norator (no1, no2)
//   J (CCCS, b)  : internal node a; unit element voltage (a, no2) current (ni1, ni2),
//                  element (conductance b) voltage (a, no2) current (a, no2),
//                  nullator (ni1, ni2), norator (no1, a)
//   A (op-amp)   : nullator (ni1, ni2), norator (no1, no2)
#pragma once

#include <string>
#include <vector>

#include "netsym/graph.h"

namespace quarnel::netsym {

// How an element's value enters a term (the numbers are the element table's kind codes).
enum class ElementKind {
    Resistor = 0,     // value is an impedance (resistors, transresistances), ohms
    Capacitor = 1,    // farads; admittance s*C
    Inductor = 2,     // henries; impedance s*L
    Conductance = 3,  // value is an admittance (conductances, transconductances, gains)
    Unit = 4,         // admittance 1 inside controlled-source models; never printed
};

struct Element {
    std::string name;  // as typed on the card, at most 8 characters
    double value = 0.0;
    ElementKind kind = ElementKind::Resistor;
};

// Frequency sweep of the response table, in Hz: f = fstart, then f = f * fmul + fadd while
// f <= fend. A table holds at most kMaxSweepPoints frequencies (ten per decade over a
// thousand decades).
inline constexpr int kMaxSweepPoints = 10000;

struct Sweep {
    double fstart = 0.0;
    double fend = 0.0;
    double fadd = 0.0;
    double fmul = 1.0;
};

// Internal nodes are handed out as -1, -2, ...: card nodes are never negative.
inline constexpr int kFirstInternalNode = 0;
inline constexpr int kMaxInternalNodes = kMaxElements;

struct Network {
    std::vector<Element> elements;  // element k at index k - 1, input order
    Graph voltage;
    Graph current;
    std::vector<Branch> nullators;  // one nullator and one norator per ideal port
    std::vector<Branch> norators;
    int internalNode = kFirstInternalNode;  // the last internal node handed out
    int nodeCount = 0;                      // after renumbering and nullor merging
    Sweep sweep;
    bool timing = false;  // print the enumeration time
};

// Hands out the next internal node (-1, -2, ...); a request beyond kMaxInternalNodes is fatal.
int findNode(Network& network);

// Adds an element with its voltage-graph and current-graph edges (beyond kMaxElements fatal).
void addElement(Network& network, Element element, Branch voltageEdge, Branch currentEdge);

// Renumbers all nodes densely in order of first appearance (voltage graph X, I, O and edges,
// then the current graph the same way, then nullators and norators) and sets the node count.
void renumberNodes(Network& network);

// Merges every nullator in the voltage graph and every norator in the current graph, in
// input order, and empties both lists. The remaining pairs follow each merge's renumbering.
// Lists of different lengths are fatal.
void makeNullors(Network& network);

// Deletes, from the last element to the first, every element that cannot take part in a
// common spanning tree: a self-loop in either graph, or a current edge joining I and X.
void deleteDeadElements(Network& network);

// The three steps above, in order: the network as the analysis sees it.
void finishNetwork(Network& network);

}  // namespace quarnel::netsym
