#include "core/synthesis/netlist.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/common/number_text.h"

namespace quarnel::core::synthesis {
namespace {

std::string nodeField(const NetNode& node) {
    return node.literal ? std::string("0") : numberText(node.number);
}

NetRecord twoTerminal(char letter, const NetNode& from, const NetNode& to, double value) {
    return {letter, {nodeField(from), nodeField(to), numberText(value)}};
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

std::vector<double> splitFields(const std::string& line) {
    std::vector<double> fields;
    std::size_t start = 0;
    while (true) {
        const auto comma = line.find(',', start);
        fields.push_back(numericValue(line.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return fields;
}

std::size_t fieldCount(char letter) {
    return letter == 'O' ? 5 : 3;  // the op-amp's final field is not needed
}

// Positions of the node fields in a record's data line.
std::vector<std::size_t> nodeFields(char letter) {
    if (letter == 'O') return {0, 1, 2, 3};
    return {0, 1};
}

// Why a record's nodes cannot be converted: a node that is not a whole number in
// 0..maxNetNode. Empty when the record is sound.
std::string recordProblem(const ParsedRecord& record) {
    for (const std::size_t i : nodeFields(record.letter)) {
        const double node = record.fields[i];
        if (node < 0 || node > maxNetNode || node != std::floor(node)) {
            return "node " + fieldText(node) + " is not a whole number from 0 to " +
                   std::to_string(maxNetNode);
        }
    }
    return {};
}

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

// A node field already checked by parseDefaultNet (a whole number in 0..maxNetNode).
int nodeOf(double field) {
    return static_cast<int>(field);
}

}  // namespace

NetRecord resistorRecord(NetNode from, NetNode to, double ohms) {
    return twoTerminal('R', from, to, ohms);
}
NetRecord capacitorRecord(NetNode from, NetNode to, double farads) {
    return twoTerminal('C', from, to, farads);
}
NetRecord inductorRecord(NetNode from, NetNode to, double henries) {
    return twoTerminal('L', from, to, henries);
}

NetRecord opAmpRecord(const OpAmpNodes& nodes) {
    return {'O',
            {nodeField(nodes.nonInverting), nodeField(nodes.inverting), nodeField(nodes.output),
             nodeField(nodes.reference), numberText(nodes.gain), numberText(nodes.last)}};
}

std::vector<std::string> recordLines(const NetRecord& record) {
    std::string data;
    for (std::size_t i = 0; i < record.fields.size(); ++i)
        data += (i == 0 ? "" : ",") + record.fields[i];
    return {std::string(1, record.letter), data};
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
    }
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

DefaultNetFile::DefaultNetFile(const workfiles::WorkFolder& folder, std::string comment)
    : folder_(folder), lines_{std::move(comment)} {
    folder_.writeLines(defaultNetName, lines_, workfiles::Content::Computed);
}

void DefaultNetFile::append(const std::vector<NetRecord>& records) {
    for (const auto& record : records) {
        auto lines = recordLines(record);
        lines_.insert(lines_.end(), lines.begin(), lines.end());
    }
    folder_.writeLines(defaultNetName, lines_, workfiles::Content::Computed);
}

ParsedNetlist parseDefaultNet(const std::vector<std::string>& lines) {
    ParsedNetlist netlist;
    std::size_t i = 1;  // line 1 is the comment
    const auto nextNonBlank = [&lines, &i]() -> const std::string* {
        while (i < lines.size() && trimmed(lines[i]).empty())
            ++i;
        return i < lines.size() ? &lines[i++] : nullptr;
    };
    while (const std::string* letterLine = nextNonBlank()) {
        const std::string letter = trimmed(*letterLine);
        const std::size_t lineNumber = i;
        if (letter != "R" && letter != "C" && letter != "L" && letter != "O") {
            netlist.error = "DEFAULT.NET line " + std::to_string(lineNumber) +
                            ": unknown element \"" + letter + "\"";
            return netlist;
        }
        const std::string* data = nextNonBlank();
        ParsedRecord record{letter.front(), data ? splitFields(*data) : std::vector<double>{}};
        if (record.fields.size() < fieldCount(record.letter)) {
            netlist.error = "DEFAULT.NET line " + std::to_string(lineNumber + 1) +
                            ": too few fields for \"" + letter + "\"";
            return netlist;
        }
        if (const auto problem = recordProblem(record); !problem.empty()) {
            netlist.error = "DEFAULT.NET line " + std::to_string(lineNumber + 1) + ": " + problem;
            return netlist;
        }
        netlist.records.push_back(std::move(record));
    }
    return netlist;
}

CirHeading cirHeadingFor(const workfiles::DesignFile& design) {
    const bool lowOrHigh = design.lowpass == Band::Lowpass || design.lowpass == Band::Highpass;
    return {design.active, design.lowpass, design.familyCode, design.order(),
            lowOrHigh ? design.fl : design.fh};
}

std::string cirFromDefaultNet(const std::vector<ParsedRecord>& records, const CirHeading& heading) {
    // First pass: the highest node (the filter output).
    int highest = 0;
    for (const auto& r : records) {
        if (r.letter == 'O') {
            highest = std::max({highest, nodeOf(r.fields[2]), nodeOf(r.fields[3])});
        } else {
            highest = std::max({highest, nodeOf(r.fields[0]), nodeOf(r.fields[1])});
        }
    }

    std::string text = "*" + std::string(heading.kind == Kind::Passive ? " PASSIVE " : " ACTIVE") +
                       netlistBandText(heading.band) + cirFamilyText(heading.familyCode) +
                       "ORDER=" + numberText(heading.order) + "\n";
    text += ".WIDTH OUT=80\n";
    const double f = heading.upperFrequency;
    text += ".AC LIN " + numberText(1000) + " " + numberText(std::trunc(f / 50)) + " " +
            numberText(std::trunc(2 * f)) + "\n";
    text += "VIN 1 0 AC 1\n";

    std::map<char, int> counters;
    const auto name = [&counters](char letter) {
        const std::string prefix = letter == 'O' ? "EAMP" : std::string(1, letter);
        return prefix + std::to_string(++counters[letter]);
    };
    const auto node = [](double field) { return numberText(nodeOf(field)); };
    long long extraNode = highest;
    for (const auto& r : records) {
        const auto& f = r.fields;
        switch (r.letter) {
            case 'O':
                // E<n> out ref in+ in- gain: V(out) - V(ref) = gain (V(in+) - V(in-)).
                text += name('O') + " " + node(f[2]) + " " + node(f[3]) + " " + node(f[0]) + " " +
                        node(f[1]) + " " + singleText(f[4]) + "\n";
                break;
            case 'R':
                text +=
                    name('R') + " " + node(f[0]) + " " + node(f[1]) + " " + singleText(f[2]) + "\n";
                break;
            case 'C':
                text +=
                    name('C') + " " + node(f[0]) + " " + node(f[1]) + " " + singleText(f[2]) + "\n";
                text +=
                    name('R') + " " + node(f[0]) + " " + node(f[1]) + " " + singleText(1e10) + "\n";
                break;
            case 'L': {
                const std::string x = numberText(static_cast<double>(++extraNode));
                text += name('L') + " " + node(f[0]) + " " + x + " " + singleText(f[2]) + "\n";
                text += name('R') + " " + x + " " + node(f[1]) + " 0.00001\n";
                break;
            }
            default:
                break;
        }
    }
    text += ".PRINT AC VM(" + numberText(highest) + " )\n";
    text += ".PROBE VM(" + numberText(highest) + " )\n";
    text += ".END\n";
    return text;
}

CirText circuitFileText(const workfiles::WorkFolder& folder) {
    const auto design = workfiles::readDesignFile(folder);
    if (!design) return {"Cannot read TFILE", {}};
    const auto lines = folder.readLines(defaultNetName);
    if (!lines) return {"Cannot read DEFAULT.NET", {}};
    const auto netlist = parseDefaultNet(*lines);
    if (netlist.error) return {netlist.error, {}};
    return {std::nullopt, cirFromDefaultNet(netlist.records, cirHeadingFor(*design))};
}

std::filesystem::path cirPathFor(const workfiles::WorkFolder& folder,
                                 const std::string& designName) {
    std::filesystem::path path = designName + ".CIR";
    if (path.is_relative()) path = folder.filesDir() / path;
    return path;
}

CirOutcome saveCirFile(const workfiles::WorkFolder& folder, const std::string& designName) {
    const auto cir = circuitFileText(folder);
    if (cir.failure) return {cir.failure, {}};
    const auto path = cirPathFor(folder, designName);
    workfiles::writeTextAt(path, cir.text, workfiles::Content::Computed);
    return {std::nullopt, path};
}

}  // namespace quarnel::core::synthesis
