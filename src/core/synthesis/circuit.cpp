/*
 * Builds the Element records a Circuit holds, and writes a node or a value as netlist text. Every
 * two-terminal factory goes through twoTerminal, which sets kind, the two nodes in from-to order,
 * value and form on a default Element, so the name stays empty, the phase Clock and finalField 1.
 */
#include "core/synthesis/circuit.h"

#include "core/common/number_text.h"

namespace quarnel::core::synthesis {
namespace {

Element twoTerminal(ElementKind kind, NetNode from, NetNode to, double value, ValueForm form) {
    Element element;
    element.kind = kind;
    element.nodes = {from, to};
    element.value = value;
    element.form = form;
    return element;
}

}  // namespace

std::string nodeText(const NetNode& node) {
    // A literal node goes through fieldText and any other through numberText, so the same node
    // number can print in two forms.
    return node.literal ? fieldText(node.number) : numberText(node.number);
}

std::string valueText(const Element& element) {
    // Single-form values go through singleText, so they are written at float precision.
    return element.form == ValueForm::Single ? singleText(element.value)
                                             : numberText(element.value);
}

Element resistor(NetNode from, NetNode to, double ohms, ValueForm form) {
    return twoTerminal(ElementKind::Resistor, from, to, ohms, form);
}
Element capacitor(NetNode from, NetNode to, double farads, ValueForm form) {
    return twoTerminal(ElementKind::Capacitor, from, to, farads, form);
}
Element inductor(NetNode from, NetNode to, double henries, ValueForm form) {
    return twoTerminal(ElementKind::Inductor, from, to, henries, form);
}

Element opAmp(const OpAmpNodes& nodes) {
    Element element;
    element.kind = ElementKind::OpAmp;
    // The node order is fixed: readers find each pin by its index in this list.
    element.nodes = {nodes.nonInverting, nodes.inverting, nodes.output, nodes.reference};
    element.value = nodes.gain;
    element.finalField = nodes.finalField;
    return element;
}

Element switchElement(NetNode from, NetNode to, ClockPhase phase) {
    // A switch carries value 0, and only its phase tells one switch from another.
    Element element = twoTerminal(ElementKind::Switch, from, to, 0, ValueForm::Double);
    element.phase = phase;
    return element;
}

Element scCapacitor(NetNode from, NetNode to, double picofarads) {
    // Switched-capacitor values are always written at single precision.
    return twoTerminal(ElementKind::ScCapacitor, from, to, picofarads, ValueForm::Single);
}

}  // namespace quarnel::core::synthesis
