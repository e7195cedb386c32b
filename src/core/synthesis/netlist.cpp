/*
 * Writes the DEFAULT.NET netlist, reads it back, and turns its elements into a SPICE-type circuit
 * file. Elements become two-line records. DefaultNetFile rewrites the whole file from its held
 * circuit in its constructor and after every append, rather than adding to the end.
 * parseDefaultNet reads the records back, checking letters, field counts and node ranges.
 * readSavedDesign pairs the parsed circuit with the design file so that circuitFileText and
 * saveCirFile can build the text through cirHeadingFor, cirLayoutFor and cirTextInLayout, which
 * finds the highest node first and then writes the elements in order.
 */
#include "core/synthesis/netlist.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "core/common/number_text.h"

namespace quarnel::core::synthesis {
namespace {

// The switch has no default, so switch and switched-capacitor kinds, and any value not listed,
// fall through to the throw.
char elementLetter(ElementKind kind) {
    switch (kind) {
        case ElementKind::Resistor:
            return 'R';
        case ElementKind::Capacitor:
            return 'C';
        case ElementKind::Inductor:
            return 'L';
        case ElementKind::OpAmp:
            return 'O';
        case ElementKind::Switch:
        case ElementKind::ScCapacitor:
            break;
    }
    throw std::logic_error("DEFAULT.NET holds no elements of a switched-capacitor circuit");
}

// An all-blank line gives an empty string, which is how parseDefaultNet recognises blank lines to
// skip.
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// Each comma ends a field and empty fields are kept: "1,2," gives "1", "2" and "". A line without
// a comma is one field; for the last field, comma is npos and substr runs to the end.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const auto comma = line.find(',', start);
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

// The kind of a record letter, and how many of its fields hold nodes.
struct RecordShape {
    ElementKind kind;
    std::size_t nodeCount;
};
// The letter must match exactly after trimming, so "r" is unknown. An op-amp's four node fields
// mean it needs at least five fields, the rest only three.
std::optional<RecordShape> recordShape(const std::string& letter) {
    if (letter == "R") return RecordShape{ElementKind::Resistor, 2};
    if (letter == "C") return RecordShape{ElementKind::Capacitor, 2};
    if (letter == "L") return RecordShape{ElementKind::Inductor, 2};
    if (letter == "O") return RecordShape{ElementKind::OpAmp, 4};
    return std::nullopt;
}

// Why a node field cannot be converted: not a whole number in 0..maxNetNode. Empty when the
// node is sound.
std::string nodeProblem(double node) {
    // A NaN fails the last comparison, since floor(NaN) != NaN, so it is refused too. 2.5, -1 and
    // maxNetNode + 1 are all refused.
    if (node < 0 || node > maxNetNode || node != std::floor(node)) {
        return "node " + fieldText(node) + " is not a whole number from 0 to " +
               std::to_string(maxNetNode);
    }
    return {};
}

// Any code other than 0..2, negative ones included, reads as elliptic. Unlike netlistFamilyText,
// these texts omit "TYPE".
std::string cirFamilyText(int familyCode) {
    switch (familyCode) {
        case 0:
            return " BUTTERWORTH ";
        case 1:
            return " TCHEBYSCHEFF I ";
        case 2:
            return " TCHEBYSCHEFF II ";
        default:
            return " ELLIPTIC ";
    }
}

// A node already checked (a whole number in 0..maxNetNode).
int nodeOf(const NetNode& node) {
    // The cast truncates, which is exact only because nodeProblem already refused fractions and
    // values out of range.
    return static_cast<int>(node.number);
}

// The design and circuit a synthesis left in the folder (TFILE and DEFAULT.NET), or why they
// cannot be read.
struct SavedDesign {
    std::optional<std::string> failure;
    design::Design design;
    Circuit circuit;
};
// TFILE is read first, so when both files are unreadable only its failure is reported. On a parse
// error the elements read before it are still kept, but failure is set.
SavedDesign readSavedDesign(const workfiles::WorkFolder& folder) {
    SavedDesign saved;
    const auto design = workfiles::readDesignFile(folder);
    if (!design) {
        saved.failure = "Cannot read TFILE";
        return saved;
    }
    saved.design = *design;
    const auto lines = folder.readLines(defaultNetName);
    if (!lines) {
        saved.failure = "Cannot read DEFAULT.NET";
        return saved;
    }
    auto netlist = parseDefaultNet(*lines);
    saved.failure = std::move(netlist.error);
    saved.circuit = std::move(netlist.circuit);
    return saved;
}

}  // namespace

// The first node has no leading comma; each later field is preceded by one.
std::vector<std::string> elementLines(const Element& element) {
    std::string data;
    for (const auto& node : element.nodes)
        data += (data.empty() ? "" : ",") + nodeText(node);
    data += "," + valueText(element);
    // The voltage amplifier's final field, read by no simulator: 1, or the unity-inverter
    // mark.
    if (element.kind == ElementKind::OpAmp) data += "," + numberText(element.finalField);
    return {std::string(1, elementLetter(element.kind)), data};
}

// A circuit of n elements gives 1 + 2n lines.
std::vector<std::string> defaultNetLines(const Circuit& circuit) {
    std::vector<std::string> lines{circuit.comment};
    for (const auto& element : circuit.elements) {
        auto two = elementLines(element);
        lines.insert(lines.end(), two.begin(), two.end());
    }
    return lines;
}

std::string netlistBandText(Band band) {
    switch (band) {
        case Band::Lowpass:
            return " LOWPASS ";
        case Band::Bandpass:
            return " BANDPASS ";
        case Band::Bandstop:
            return " BANDSTOP ";
        case Band::Highpass:
            return " HIGHPASS ";
        case Band::Approximation:
            return " APPROXIMATION ";
    }
    // Reached only for a Band value the switch does not list.
    return " LOWPASS ";
}

std::string netlistFamilyText(int familyCode) {
    switch (familyCode) {
        case 0:
            return " BUTTERWORTH ";
        case 1:
            return " TCHEBYSCHEFF TYPE I ";
        case 2:
            return " TCHEBYSCHEFF TYPE II ";
        default:
            return " ELLIPTIC ";
    }
}

// The file is written at once with the comment alone, so building a DefaultNetFile replaces any
// earlier DEFAULT.NET.
DefaultNetFile::DefaultNetFile(const workfiles::WorkFolder& folder, std::string comment)
    : folder_(folder), circuit_{std::move(comment), {}} {
    folder_.writeLines(defaultNetName, defaultNetLines(circuit_), workfiles::Content::Computed);
}

void DefaultNetFile::append(const std::vector<Element>& elements) {
    circuit_.elements.insert(circuit_.elements.end(), elements.begin(), elements.end());
    // The whole file is rewritten from circuit_, which now holds every element appended so far.
    folder_.writeLines(defaultNetName, defaultNetLines(circuit_), workfiles::Content::Computed);
}

ParsedNetlist parseDefaultNet(const std::vector<std::string>& lines) {
    ParsedNetlist netlist;
    if (!lines.empty()) netlist.circuit.comment = lines.front();
    // i is the index of the next unread line; nextNonBlank leaves it one past the line it returns.
    std::size_t i = 1;  // line 1 is the comment
    const auto nextNonBlank = [&lines, &i]() -> const std::string* {
        while (i < lines.size() && trimmed(lines[i]).empty())
            ++i;
        return i < lines.size() ? &lines[i++] : nullptr;
    };
    while (const std::string* letterLine = nextNonBlank()) {
        const std::string letter = trimmed(*letterLine);
        const std::size_t lineNumber = i;
        const auto shape = recordShape(letter);
        if (!shape) {
            netlist.error = "DEFAULT.NET line " + std::to_string(lineNumber) +
                            ": unknown element \"" + letter + "\"";
            return netlist;
        }
        // A letter line at the end of the file has no data line, so it gets no fields and the
        // too-few-fields error.
        const std::string* data = nextNonBlank();
        const auto fields = data ? splitFields(*data) : std::vector<std::string>{};
        if (fields.size() < shape->nodeCount + 1) {
            netlist.error = "DEFAULT.NET line " + std::to_string(lineNumber + 1) +
                            ": too few fields for \"" + letter + "\"";
            return netlist;
        }
        Element element;
        element.kind = shape->kind;
        for (std::size_t k = 0; k < shape->nodeCount; ++k) {
            const double node = numericValue(fields[k]);
            if (const auto problem = nodeProblem(node); !problem.empty()) {
                netlist.error =
                    "DEFAULT.NET line " + std::to_string(lineNumber + 1) + ": " + problem;
                return netlist;
            }
            // " 3" (leading blank) reads as a computed node, "0" as a literal one.
            const bool literal = !fields[k].empty() && fields[k].front() != ' ';
            element.nodes.push_back(NetNode::fromNumber(node, literal));
        }
        // Fields after the value are ignored for R, C and L.
        element.value = numericValue(fields[shape->nodeCount]);
        // Without a final field the op-amp keeps the Element default.
        if (element.kind == ElementKind::OpAmp && fields.size() > shape->nodeCount + 1)
            element.finalField = numericValue(fields[shape->nodeCount + 1]);
        netlist.circuit.elements.push_back(std::move(element));
    }
    return netlist;
}

CirHeading cirHeadingFor(const design::Design& design) {
    // F is fh for bandpass and bandstop, fl otherwise: a bandpass from 1000 to 3000 Hz sweeps up
    // to 6000 Hz.
    return {design.kind, design.band, design.familyCode, design.order(),
            hasTwoEdges(design.band) ? design.fh : design.fl};
}

CirLayout cirLayoutFor(const CirHeading& heading) {
    CirLayout layout;
    // " ACTIVE" has no trailing blank because the band text starts with one.
    layout.title = "*" + std::string(heading.kind == Kind::Passive ? " PASSIVE " : " ACTIVE") +
                   netlistBandText(heading.band) + cirFamilyText(heading.familyCode) + "ORDER=" +
                   numberText(heading.order);
    const double f = heading.upperFrequency;
    // For F = 1000 the sweep runs over 1000 points from 20 to 2000.
    layout.sweep = ".AC LIN " + numberText(1000) + " " + numberText(std::trunc(f / 50)) + " " +
                   numberText(std::trunc(2 * f));
    layout.capacitorShunt = singleText(1e10);
    layout.inductorSeries = " 0.00001";
    layout.probeClose = " )";
    return layout;
}

std::string cirFromElements(const std::vector<Element>& elements, const CirHeading& heading) {
    return cirTextInLayout(elements, cirLayoutFor(heading));
}

std::string cirTextInLayout(const std::vector<Element>& elements, const CirLayout& layout) {
    // First pass: the highest node (the filter output).
    int highest = 0;
    // Only op-amp outputs and references count towards the highest node, not their inputs.
    // Switched-capacitor elements are skipped, so their nodes are never read.
    for (const auto& e : elements) {
        if (e.kind == ElementKind::Switch || e.kind == ElementKind::ScCapacitor) continue;
        if (e.kind == ElementKind::OpAmp) {
            highest = std::max({highest, nodeOf(e.nodes[2]), nodeOf(e.nodes[3])});
        } else {
            highest = std::max({highest, nodeOf(e.nodes[0]), nodeOf(e.nodes[1])});
        }
    }

    const std::string& end = layout.lineEnd;
    std::string text = layout.title + end;
    text += ".WIDTH OUT=80" + end;
    text += layout.sweep + end;
    text += "VIN 1 0 AC 1" + end;

    // Resistor names are shared with the helper resistors, so a capacitor's shunt resistor takes
    // the next R number after the circuit's own resistors before it.
    std::map<std::string, int> counters;
    const auto name = [&counters](const std::string& prefix) {
        return prefix + std::to_string(++counters[prefix]);
    };
    const auto node = [](const NetNode& n) { return numberText(nodeOf(n)); };
    // Each inductor gets a fresh node above all circuit nodes. With highest 5, two inductors use
    // nodes 6 and 7, while the probe stays at 5.
    long long extraNode = highest;
    for (const auto& e : elements) {
        const auto& n = e.nodes;
        switch (e.kind) {
            case ElementKind::OpAmp:
                // E<n> out ref in+ in- gain: V(out) - V(ref) = gain (V(in+) - V(in-)).
                text += name("EAMP") + " " + node(n[2]) + " " + node(n[3]) + " " + node(n[0]) +
                        " " + node(n[1]) + " " + singleText(e.value) + end;
                break;
            case ElementKind::Resistor:
                text += name("R") + " " + node(n[0]) + " " + node(n[1]) + " " +
                        singleText(e.value) + end;
                break;
            case ElementKind::Capacitor:
                text += name("C") + " " + node(n[0]) + " " + node(n[1]) + " " +
                        singleText(e.value) + end;
                text += name("R") + " " + node(n[0]) + " " + node(n[1]) + " " +
                        layout.capacitorShunt + end;
                break;
            case ElementKind::Inductor: {
                const std::string x = numberText(static_cast<double>(++extraNode));
                text += name("L") + " " + node(n[0]) + " " + x + " " + singleText(e.value) + end;
                // inductorSeries is appended without a separator, so the layout text must carry
                // its own leading blank.
                text += name("R") + " " + x + " " + node(n[1]) + layout.inductorSeries + end;
                break;
            }
            case ElementKind::Switch:
            case ElementKind::ScCapacitor:
                break;
        }
    }
    // The probe uses the highest node from the first pass, never an added inductor node.
    text += ".PRINT AC VM(" + numberText(highest) + layout.probeClose + end;
    text += ".PROBE VM(" + numberText(highest) + layout.probeClose + end;
    text += ".END" + end;
    return text;
}

std::string cirText(const design::Design& design, const Circuit& circuit) {
    return cirFromElements(circuit.elements, cirHeadingFor(design));
}

CirText circuitFileText(const workfiles::WorkFolder& folder) {
    const auto saved = readSavedDesign(folder);
    if (saved.failure) return {saved.failure, {}};
    return {std::nullopt, cirText(saved.design, saved.circuit)};
}

std::filesystem::path cirPathFor(const workfiles::WorkFolder& folder,
                                 const std::string& designName) {
    std::filesystem::path path = designName + ".CIR";
    // An absolute designName keeps its own folder; only a relative one is placed under filesDir.
    if (path.is_relative()) path = folder.filesDir() / path;
    return path;
}

std::filesystem::path saveCirFile(const workfiles::WorkFolder& folder, const design::Design& design,
                                  const Circuit& circuit, const std::string& designName) {
    const auto path = cirPathFor(folder, designName);
    // The path is returned only after writeTextAt returns; a write failure propagates as its
    // exception.
    workfiles::writeTextAt(path, cirText(design, circuit), workfiles::Content::Computed);
    return path;
}

CirOutcome saveCirFile(const workfiles::WorkFolder& folder, const std::string& designName) {
    const auto saved = readSavedDesign(folder);
    // A read or parse failure is returned with an empty path, and nothing is written.
    if (saved.failure) return {saved.failure, {}};
    return {std::nullopt, saveCirFile(folder, saved.design, saved.circuit, designName)};
}

}  // namespace quarnel::core::synthesis
