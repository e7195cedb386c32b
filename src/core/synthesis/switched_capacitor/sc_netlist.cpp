/*
 * Builds the switched-capacitor netlist text from header lines, element lines numbered by running
 * counters, and closing lines, all joined with CR LF. switchedCapacitorNetText assembles a
 * finished circuit in one pass. DefaultSwFile builds the same text step by step: the constructor
 * writes the header, each append adds a stage's element lines and advances the shared counters,
 * and close adds the load and analysis block. Every step rewrites the whole file. Close must come
 * after the last append, because the load capacitor's number is taken from the counters at that
 * moment.
 */
#include "core/synthesis/switched_capacitor/sc_netlist.h"

#include <algorithm>
#include <stdexcept>

#include "core/common/number_text.h"
#include "core/synthesis/netlist.h"
#include "core/synthesis/switched_capacitor/sc_stages.h"

namespace quarnel::core::synthesis::sc {

namespace {

constexpr const char* indent = "     ";

// Node numbers are joined with no separator of their own, so any spacing comes from numberText.
std::string nodes(const std::vector<NetNode>& list) {
    std::string text;
    for (const auto& node : list)
        text += numberText(node.number);
    return text;
}

}  // namespace

ScNetlistFrame scNetlistFrameFor(const design::Design& design) {
    return {design.band, design.familyCode, design.order(), design.fs,
            scEdgeFrequency(design)};
}

std::vector<std::string> scHeaderLines(const ScNetlistFrame& frame) {
    return {
        "TITLE: SWITCHED CAPACITOR " + netlistBandText(frame.band) +
            netlistFamilyText(frame.familyCode) + " ORDER = " + printedNumber(frame.order),
        "OPTIONS;",
        "     CHKCLK;",
        "     REPORT;",
        "     END;",
        "   ",
        "TIMING;",
        "     PERIOD " + printedNumber(frame.fs != 0 ? 1 / frame.fs : 0.0) + ";",
        "     CLOCK CLK 1 (0 1/2);",
        "     END;",
        "  ",
        "CIRCUIT;",
    };
}

std::vector<std::string> scElementLines(const std::vector<Element>& elements,
                                        ScCounters& counters) {
    std::vector<std::string> lines;
    for (const auto& e : elements) {
        switch (e.kind) {
            case ElementKind::Switch:
                // Each counter is incremented before it is used, so numbering starts at 1 and
                // continues across calls that share the counters.
                lines.push_back(indent + ("S" + std::to_string(++counters.switches)) + " (" +
                                nodes(e.nodes) +
                                (e.phase == ClockPhase::Clock ? " ) CLK;" : " ) #CLK;"));
                break;
            case ElementKind::ScCapacitor:
                lines.push_back(indent + ("C" + std::to_string(++counters.capacitors)) + " (" +
                                nodes(e.nodes) + " )" + singleText(e.value) + ";");
                break;
            case ElementKind::OpAmp: {
                // E (output reference non-inverting inverting) gain.
                const auto& n = e.nodes;
                // The element stores the non-inverting and inverting inputs in n[0] and n[1], and
                // the output and reference in n[2] and n[3]. They are reordered here into the
                // simulator's output-first form.
                lines.push_back(indent + ("E" + std::to_string(++counters.amplifiers)) + " (" +
                                nodes({n[2], n[3], n[0], n[1]}) + " )" + singleText(e.value) +
                                ";");
                break;
            }
            default:
                throw std::logic_error("element without a switched-capacitor netlist form");
        }
    }
    return lines;
}

std::vector<std::string> scClosingLines(const ScNetlistFrame& frame, const ScCounters& counters,
                                        int outputNode) {
    const std::string out = printedNumber(outputNode);
    return {
        indent + ("C" + std::to_string(counters.capacitors + 1)) + " (" +
            numberText(outputNode) + " 0 ) 1.0000;",
        "     V1 (1 0);",
        "     END;",
        " ",
        "ANALYZE SSS;",
        "     INFREQ 0.0" + printedSingle(2 * frame.fe) + " LIN 101;",
        "     SET V1 AC 1.0 0.0;",
        "     PRINT VM(" + out + ") VDB(" + out + ") VP(" + out + ");",
        "     END;",
        "END;",
    };
}

std::string crlfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

std::string switchedCapacitorNetText(const ScNetlistFrame& frame, const Circuit& circuit) {
    auto lines = scHeaderLines(frame);
    ScCounters counters;
    for (auto& line : scElementLines(circuit.elements, counters))
        lines.push_back(std::move(line));
    // Starting at 1, the source node, means a circuit whose nodes are all ground still prints node
    // 1. Otherwise the highest node number (truncated to int) becomes the output.
    double output = 1;
    for (const auto& e : circuit.elements)
        for (const auto& n : e.nodes)
            output = std::max(output, n.number);
    for (auto& line : scClosingLines(frame, counters, static_cast<int>(output)))
        lines.push_back(std::move(line));
    return crlfText(lines);
}

DefaultSwFile::DefaultSwFile(const workfiles::WorkFolder& folder, const ScNetlistFrame& frame)
    : folder_(folder), frame_(frame), lines_(scHeaderLines(frame)) {
    // The circuit's comment mirrors the title line of the file.
    circuit_.comment = lines_.front();
    write();
}

void DefaultSwFile::append(const std::vector<Element>& elements) {
    for (auto& line : scElementLines(elements, counters_))
        lines_.push_back(std::move(line));
    // The elements are kept as well as their lines, so circuit() always matches what the file
    // holds.
    circuit_.elements.insert(circuit_.elements.end(), elements.begin(), elements.end());
    write();
}

void DefaultSwFile::close(int outputNode) {
    for (auto& line : scClosingLines(frame_, counters_, outputNode))
        lines_.push_back(std::move(line));
    write();
}

void DefaultSwFile::write() const {
    folder_.writeText(defaultSwName, crlfText(lines_), workfiles::Content::Computed);
}

}  // namespace quarnel::core::synthesis::sc
