// A circuit as the synthesis steps make it: a comment naming the design and the ordered list
// of its elements. The netlist files (DEFAULT.NET, the simulator circuit file, the
// standard-value copy of a circuit file) and the tests' nodal analysis are writers and
// readers of this type; text is made only at those edges.
#pragma once

#include <string>
#include <vector>

namespace quarnel::core::synthesis {

inline constexpr double opAmpOpenLoopGain = 1000000;

// A node of an element. Node 0 is ground, node 1 the filter input. Netlists write a node in
// the number text form (" 3"), or, when the circuit names it by a literal (the ground "0" of
// a stage, the source nodes of a ladder), as the bare digits ("0", "2"). Every node this
// program makes is a whole number; a circuit file read back may name a node by any number.
struct NetNode {
    NetNode(int node) : number(node) {}  // NOLINT: nodes are plain numbers in the formulas
    static NetNode literalNode(int node) {
        NetNode n(node);
        n.literal = true;
        return n;
    }
    static NetNode fromNumber(double node, bool literal = false) {
        NetNode n(0);
        n.number = node;
        n.literal = literal;
        return n;
    }
    double number = 0;
    bool literal = false;
    bool operator==(const NetNode&) const = default;
};

inline const NetNode groundNode = NetNode::literalNode(0);

// The node text of the netlists: the bare digits for a literal, the number text form
// otherwise.
std::string nodeText(const NetNode& node);

enum class ElementKind {
    Resistor,     // nodes from, to; value in ohms
    Capacitor,    // nodes from, to; value in farads
    Inductor,     // nodes from, to; value in henries
    OpAmp,        // nodes non-inverting, inverting, output, reference; value the open-loop gain
    Switch,       // nodes from, to; closed on `phase`; no value
    ScCapacitor,  // capacitor of a switched-capacitor circuit: nodes from, to; value in
                  // picofarads (a capacitance ratio, may be negative)
};

// How a value is written: double precision (15 significant digits) or single precision
// (reduced to float, 7 digits; the passive ladder holds its elements so).
enum class ValueForm { Double, Single };

// The clock phase on which a switch of a switched-capacitor circuit is closed.
enum class ClockPhase { Clock, Complement };

struct Element {
    ElementKind kind = ElementKind::Resistor;
    std::vector<NetNode> nodes;  // in the order of the kind (see ElementKind)
    double value = 0;            // unit by kind
    ValueForm form = ValueForm::Double;
    ClockPhase phase = ClockPhase::Clock;  // switches only
    std::string name;  // the name a circuit file gave it ("R1"); empty for a made element
    // Op-amps: the last field of the DEFAULT.NET record, which no simulator reads: 1, or
    // opAmpInverterMark on a unity-gain inverter.
    double finalField = 1;
    bool operator==(const Element&) const = default;
};

// The value text of the netlists: the number text form in the element's precision.
std::string valueText(const Element& element);

Element resistor(NetNode from, NetNode to, double ohms, ValueForm form = ValueForm::Double);
Element capacitor(NetNode from, NetNode to, double farads, ValueForm form = ValueForm::Double);
Element inductor(NetNode from, NetNode to, double henries, ValueForm form = ValueForm::Double);

// The last field of the record of an amplifier of gain 1 used as a unity inverter.
inline constexpr double opAmpInverterMark = 1e-5;

// A voltage amplifier: V(output) − V(reference) = gain·(V(nonInverting) − V(inverting)).
// An amplifier whose output is ground and whose reference is a circuit node drives that node
// with the inverse sign: V(reference) = gain·(V(inverting) − V(nonInverting)).
struct OpAmpNodes {
    NetNode nonInverting;
    NetNode inverting;
    NetNode output;
    NetNode reference = groundNode;
    double gain = opAmpOpenLoopGain;
    double finalField = 1;
};
Element opAmp(const OpAmpNodes& nodes);

Element switchElement(NetNode from, NetNode to, ClockPhase phase);
Element scCapacitor(NetNode from, NetNode to, double picofarads);

struct Circuit {
    std::string comment;  // line 1 of DEFAULT.NET (";" and a text naming the design)
    std::vector<Element> elements;
    bool operator==(const Circuit&) const = default;
};

}  // namespace quarnel::core::synthesis
