/*
 * Reads a switched-capacitor circuit description into an ScNetlist and computes its sinusoidal
 * steady-state response over a linear frequency sweep. simulateScText runs parseScNetlist, which
 * splits the text into ';'-ended statements and feeds them through the Reader's block state
 * machine, and then simulateScNetlist. That function has ScSystem::build turn the netlist into
 * two-phase charge and voltage equations, reduce them to a small state matrix in Hessenberg form,
 * and then calls response once per frequency. Every failure comes back as an optional message,
 * prefixed with the file name and, where one applies, the line.
 */
#include "core/simulation/sc_simulator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>

#include "core/common/number_text.h"
#include "core/common/pi.h"
#include "core/common/text_lines.h"
#include "core/simulation/dense_matrix.h"
#include "core/simulation/simulation_helpers.h"

namespace quarnel::core::simulation {

// The level is 20·log10|h|, never below scLevelFloorDb. A magnitude of exactly 0, whose logarithm
// would be minus infinity, goes straight to the floor. For example |h| = 0.1 gives -20 dB unless
// the floor lies above that.
double ScResponsePoint::dB() const {
    const double magnitude = std::abs(h);
    return magnitude > 0 ? std::max(20 * std::log10(magnitude), scLevelFloorDb) : scLevelFloorDb;
}

// std::arg gives radians in (-π, π], so the phase falls in (-180, 180] degrees.
double ScResponsePoint::phaseDegrees() const {
    return std::arg(h) * 180 / pi;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// One statement runs up to the next ';' or the end of the text, so it may span several lines;
// `line` is where its first token stands.
struct Statement {
    std::vector<std::string> tokens;  // upper case; "(" and ")" are tokens of their own
    int line = 0;
};

struct Tokenised {
    std::string title;
    std::vector<Statement> statements;
};

// Whitespace and parentheses split tokens, and only ';' ends a statement. A line whose trimmed
// text begins with the five letters TITLE, seen while no statement is in progress, becomes the
// title whole and is not tokenised; a later such line replaces it. For example "S1 (1 2) CLK;"
// gives the tokens S1, (, 1, 2, ), CLK.
Tokenised tokenise(std::string_view text) {
    Tokenised out;
    Statement current;
    std::string token;
    // The line is recorded only for a statement's first token, so messages point to where the
    // statement starts.
    const auto endToken = [&](int line) {
        if (token.empty()) return;
        if (current.tokens.empty()) current.line = line;
        current.tokens.push_back(upperCase(token));
        token.clear();
    };
    const auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines are counted from 1 for the messages.
        const int line = static_cast<int>(i + 1);
        const std::string trimmedLine = trimmed(lines[i]);
        // A TITLE line inside an unfinished statement is tokenised like any other text.
        if (current.tokens.empty() && token.empty() &&
            upperCase(trimmedLine.substr(0, 5)) == "TITLE") {
            out.title = trimmedLine;
            continue;
        }
        for (char c : lines[i]) {
            if (c == ';') {
                endToken(line);
                if (!current.tokens.empty()) out.statements.push_back(std::move(current));
                current = Statement{};
            } else if (c == '(' || c == ')') {
                endToken(line);
                // Each parenthesis becomes a token of its own, even when written against a name or
                // number.
                token = std::string(1, c);
                endToken(line);
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                endToken(line);
            } else {
                token += c;
            }
        }
        // The end of a line ends the token but not the statement.
        endToken(line);
    }
    // A last statement with no closing ';' is still kept.
    if (!current.tokens.empty()) out.statements.push_back(std::move(current));
    return out;
}

// The whole token must be read by strtod, so "1K" or "1/2" are refused rather than partly read.
// Infinities and NaN are refused too.
std::optional<double> number(const std::string& token) {
    if (token.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    if (end != token.c_str() + token.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The distinct nodes of the circuit, ground included.
std::size_t scNodeCount(const ScNetlist& net) {
    // The set starts with 0, so ground counts even when no element names it; this gives the same
    // count as the indices build assigns.
    std::set<int> nodes{0};
    for (const auto& s : net.switches)
        nodes.insert({s.a, s.b});
    for (const auto& c : net.capacitors)
        nodes.insert({c.a, c.b});
    for (const auto& e : net.amplifiers)
        nodes.insert({e.out, e.ref, e.plus, e.minus});
    if (net.source) nodes.insert({net.source->plus, net.source->minus});
    return nodes.size();
}

// Node numbers run from 0 (ground) up to this.
constexpr int largestNode = 9999999;

// Any non-negative whole value up to largestNode is accepted, so "2.0" reads as node 2, while
// "2.5" and "-1" are refused.
std::optional<int> nodeNumber(const std::string& token) {
    const auto value = number(token);
    if (!value || *value < 0 || *value > largestNode || *value != std::floor(*value))
        return std::nullopt;
    return static_cast<int>(*value);
}

// Besides filling the netlist, the reader keeps the clock name, every switch's phase name and the
// SET source, which finish checks once all statements are read.
class Reader {
  public:
    Reader(const std::string& fileName) : fileName_(fileName) {}

    // At top level a keyword opens a block and END closes it. A top-level END moves to Done, after
    // which every statement is ignored. A block still open at the end of the text is not an error:
    // finish runs either way. Tokenise only keeps statements with at least one token, so front()
    // always exists.
    std::optional<std::string> read(std::string_view text, ScNetlist& net) {
        auto tokenised = tokenise(text);
        net.title = tokenised.title;
        enum class Block { None, Options, Timing, Circuit, Analyze, Done } block = Block::None;
        for (const auto& st : tokenised.statements) {
            line_ = st.line;
            const auto& t = st.tokens;
            const std::string& head = t.front();
            switch (block) {
                case Block::None:
                    if (head == "OPTIONS") {
                        block = Block::Options;
                    } else if (head == "TIMING") {
                        block = Block::Timing;
                    } else if (head == "CIRCUIT") {
                        block = Block::Circuit;
                    } else if (head == "ANALYZE") {
                        // The analysis must be named by a second token exactly SSS.
                        if (t.size() < 2 || t[1] != "SSS")
                            return fail("only the sinusoidal steady-state analysis "
                                        "\"ANALYZE SSS\" is supported");
                        block = Block::Analyze;
                    } else if (head == "END") {
                        block = Block::Done;
                    } else {
                        return fail("unknown statement " + head);
                    }
                    break;
                case Block::Options:
                    // Everything inside OPTIONS is skipped unread.
                    if (head == "END") block = Block::None;
                    break;
                case Block::Timing:
                    if (head == "END") {
                        block = Block::None;
                    } else if (auto e = timing(t, net)) {
                        return e;
                    }
                    break;
                case Block::Circuit:
                    if (head == "END") {
                        block = Block::None;
                    } else if (auto e = element(t, net)) {
                        return e;
                    }
                    break;
                case Block::Analyze:
                    if (head == "END") {
                        block = Block::None;
                    } else if (auto e = analysis(t, net)) {
                        return e;
                    }
                    break;
                case Block::Done:
                    break;
            }
        }
        return finish(net);
    }

  private:
    // Uses the line of the statement being read, or the line finish sets before a check.
    std::optional<std::string> fail(const std::string& message) const {
        return fileName_ + " line " + std::to_string(line_) + ": " + message;
    }
    // For problems of the whole file, which have no single line.
    std::optional<std::string> failWhole(const std::string& message) const {
        return fileName_ + ": " + message;
    }

    std::optional<std::string> timing(const std::vector<std::string>& t, ScNetlist& net) {
        // A later PERIOD replaces an earlier one.
        if (t[0] == "PERIOD") {
            const auto value = t.size() >= 2 ? number(t[1]) : std::nullopt;
            if (!value || *value <= 0) return fail("PERIOD needs a positive time in seconds");
            net.period = *value;
            return std::nullopt;
        }
        if (t[0] == "CLOCK") {
            // CLOCK name 1 ( 0 1/2 ): closed during the first half of every period.
            if (t.size() != 7 || t[2] != "1" || t[3] != "(" || number(t[4]) != 0.0 ||
                t[5] != "1/2" || t[6] != ")")
                return fail("only a clock of one period closed for its first half, "
                            "\"CLOCK name 1 (0 1/2)\", is supported");
            // Only one clock is kept; a second CLOCK statement replaces the name.
            clock_ = t[1];
            return std::nullopt;
        }
        return fail("unknown timing statement " + t[0]);
    }

    // The nodes between "(" and ")" after the element name; the tokens after ")" in `rest`.
    std::optional<std::string> nodes(const std::vector<std::string>& t, std::size_t count,
                                     std::vector<int>& out, std::vector<std::string>& rest) {
        // Node numbers are read up to ")" and must number exactly `count`. For example "C1 ( 1 2 )
        // 1E-12" gives out = {1, 2} and rest = {"1E-12"}.
        const std::string& name = t[0];
        if (t.size() < 2 || t[1] != "(") return fail(name + " needs its nodes in parentheses");
        std::size_t i = 2;
        for (; i < t.size() && t[i] != ")"; ++i) {
            const auto n = nodeNumber(t[i]);
            if (!n) return fail(name + ": \"" + t[i] + "\" is not a node number");
            out.push_back(*n);
        }
        if (i == t.size()) return fail(name + ": missing \")\" after the nodes");
        if (out.size() != count)
            return fail(name + " needs " + std::to_string(count) + " nodes, found " +
                        std::to_string(out.size()));
        // Tokens after the first value are left in rest, and the callers ignore them.
        rest.assign(t.begin() + static_cast<std::ptrdiff_t>(i + 1), t.end());
        return std::nullopt;
    }

    // The element kind is the first letter of its name, which tokenise has already put in upper
    // case.
    std::optional<std::string> element(const std::vector<std::string>& t, ScNetlist& net) {
        const std::string& name = t[0];
        std::vector<int> n;
        std::vector<std::string> rest;
        switch (name[0]) {
            case 'S': {
                if (auto e = nodes(t, 2, n, rest)) return e;
                if (rest.empty()) return fail(name + " has no clock phase");
                // A leading '#' selects the complementary phase. The name after it is still
                // recorded, so "#CLK" must name the same clock as "CLK".
                const bool complement = rest[0].starts_with('#');
                switches_.push_back({complement ? rest[0].substr(1) : rest[0], line_});
                net.switches.push_back(
                    {n[0], n[1], complement ? ScPhase::Complement : ScPhase::Clock, line_});
                return std::nullopt;
            }
            case 'C': {
                if (auto e = nodes(t, 2, n, rest)) return e;
                // The capacitance is the first token after the nodes.
                const auto value = rest.empty() ? std::nullopt : number(rest[0]);
                if (!value) return fail(name + " has no capacitance value");
                net.capacitors.push_back({n[0], n[1], *value, line_});
                return std::nullopt;
            }
            case 'E': {
                // The four nodes are taken in the order out, ref, plus, minus.
                if (auto e = nodes(t, 4, n, rest)) return e;
                const auto value = rest.empty() ? std::nullopt : number(rest[0]);
                if (!value) return fail(name + " has no gain");
                net.amplifiers.push_back({n[0], n[1], n[2], n[3], *value, line_});
                return std::nullopt;
            }
            case 'V': {
                if (auto e = nodes(t, 2, n, rest)) return e;
                // The source has no value here; its amplitude and phase come from SET in the
                // ANALYZE block.
                if (net.source) return fail("a second source " + name + " (one is supported)");
                net.source = ScNetlist::Source{name, n[0], n[1], line_};
                return std::nullopt;
            }
            default:
                return fail("unknown element " + name);
        }
    }

    std::optional<std::string> analysis(const std::vector<std::string>& t, ScNetlist& net) {
        if (t[0] == "INFREQ") {
            // INFREQ f1 f2 LIN n
            // Missing or unreadable fields read as -1, which every test below refuses.
            const auto field = [&t](std::size_t i) {
                return i < t.size() ? number(t[i]).value_or(-1.0) : -1.0;
            };
            const double f1 = field(1), f2 = field(2), n = field(4);
            // f1 may equal f2, and n must be a whole number.
            if (t.size() < 5 || t[3] != "LIN" || n < 1 || n != std::floor(n) || f1 < 0 ||
                f2 < f1)
                return fail("INFREQ needs \"f1 f2 LIN n\" with 0 <= f1 <= f2 and 1 <= n");
            if (n > maximumScPoints)
                return fail("INFREQ asks for " + fieldText(n) + " points; the simulator takes at most " +
                            std::to_string(maximumScPoints));
            if (f2 > highestScFrequency)
                return fail("INFREQ reaches " + fieldText(f2) +
                            " Hz; the simulator sweeps up to 1E+12 Hz");
            net.fStart = f1;
            net.fStop = f2;
            net.points = static_cast<int>(n);
            return std::nullopt;
        }
        if (t[0] == "SET") {
            // SET V1 AC magnitude phase
            const auto mag = t.size() > 3 ? number(t[3]) : std::nullopt;
            // With only four tokens the phase defaults to 0. A phase that is present but
            // unreadable fails the check below.
            const auto phase = t.size() > 4 ? number(t[4]) : std::optional<double>(0.0);
            if (t.size() < 4 || t[2] != "AC" || !mag || !phase)
                return fail("SET needs \"source AC magnitude phase\"");
            setSource_ = t[1];
            setLine_ = line_;
            // The phase is given in degrees. For example "SET V1 AC 2 90" sets ac to 2·e^(iπ/2),
            // that is 2i.
            net.ac = std::polar(*mag, *phase * pi / 180);
            return std::nullopt;
        }
        if (t[0] == "PRINT") {
            // PRINT VM( n ) VDB( n ) VP( n ): the first node is printed.
            for (std::size_t i = 1; i + 2 < t.size(); ++i) {
                if (t[i] == "(") {
                    const auto n = nodeNumber(t[i + 1]);
                    if (!n) return fail("PRINT: \"" + t[i + 1] + "\" is not a node number");
                    net.printNode = *n;
                    net.printLine = line_;
                    return std::nullopt;
                }
            }
            return fail("PRINT names no node");
        }
        return fail("unknown analysis statement " + t[0]);
    }

    // Checks run in this order, and the first failure is the one reported. The switch checks take
    // each switch's own line. The period, point count and print node fail here while they still
    // hold values the reader never set.
    std::optional<std::string> finish(const ScNetlist& net) {
        for (const auto& [phaseName, line] : switches_) {
            line_ = line;
            if (clock_.empty()) return fail("switch on clock " + phaseName + ", but no CLOCK");
            if (phaseName != clock_) return fail("switch on an undefined clock " + phaseName);
        }
        if (net.period <= 0) return failWhole("no PERIOD in the TIMING block");
        if (!net.source) return failWhole("no source (V1) in the circuit");
        // With no SET statement, setSource_ stays empty and the source name is not checked.
        if (!setSource_.empty() && setSource_ != upperCase(net.source->name)) {
            line_ = setLine_;
            return fail("SET names " + setSource_ + ", which is not the circuit's source");
        }
        if (net.points < 1) return failWhole("no frequency range (INFREQ)");
        if (net.printNode < 0) return failWhole("no PRINT node");
        return sizeProblem(net);
    }

    // Uses the same limits that build checks again on its own.
    std::optional<std::string> sizeProblem(const ScNetlist& net) const {
        if (net.switches.size() > maximumScSwitches)
            return failWhole(std::to_string(net.switches.size()) +
                             " switches; the simulator takes at most " +
                             std::to_string(maximumScSwitches));
        const std::size_t nodes = scNodeCount(net);
        if (nodes > maximumScNodes)
            return failWhole(std::to_string(nodes) + " nodes; the simulator takes at most " +
                             std::to_string(maximumScNodes));
        return std::nullopt;
    }

    std::string fileName_;
    int line_ = 0;
    // Empty until a CLOCK statement is read.
    std::string clock_;
    std::vector<std::pair<std::string, int>> switches_;  // phase clock name, line
    std::string setSource_;
    int setLine_ = 0;
};

}  // namespace

// When `error` is set, the netlist may be only partly filled.
ScParseResult parseScNetlist(std::string_view text, const std::string& fileName) {
    ScParseResult result;
    result.error = Reader(fileName).read(text, result.netlist);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Equations

namespace {

// Phase index k is compared with static_cast<int> of a switch's ScPhase. Index 0 is named CLK in
// messages and is the first half of the period; index 1 is #CLK.
constexpr int phases = 2;

std::string phaseName(int phase) {
    return phase == 0 ? "CLK" : "#CLK";
}

// find halves paths on the way up. join hangs the root of a under the root of b.
struct UnionFind {
    std::vector<int> parent;
    explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int x) {
        while (parent[static_cast<std::size_t>(x)] != x)
            x = parent[static_cast<std::size_t>(x)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
        return x;
    }
    void join(int a, int b) { parent[static_cast<std::size_t>(find(a))] = find(b); }
};

// The node groups of one phase: group[node index] in 0..count-1.
struct Groups {
    std::vector<int> group;
    int count = 0;
};

// What holds a group's voltage.
struct Holder {
    // A Charge group has no forced voltage, and its row states conservation of charge. Every other
    // kind pins the group's voltage.
    enum Kind { Charge, Ground, Source, Amplifier } kind = Charge;
    int index = -1;  // amplifier index
};

}  // namespace

// The unknowns are one voltage per node group per phase, taken at the end of that phase: first the
// CLK groups, then the #CLK groups. Held groups get voltage equations. Charge groups get charge
// conservation against the end of the previous phase, which for CLK is the #CLK of the cycle
// before. The one-cycle memory is then reduced to the state columns, and the state matrix is
// stored in Hessenberg form for response.
std::optional<std::string> ScSystem::build(const ScNetlist& net, ScSystem& system) {
    // The limits are checked again because build also accepts netlists that did not come through
    // the reader.
    if (net.switches.size() > maximumScSwitches || scNodeCount(net) > maximumScNodes)
        return "the circuit has more switches or nodes than the simulator takes (at most " +
               std::to_string(maximumScSwitches) + " switches and " +
               std::to_string(maximumScNodes) + " nodes)";
    // Node numbers to indices; ground is index 0.
    std::map<int, int> index{{0, 0}};
    // numberOf maps an index back to its node number. Indices follow first appearance, with ground
    // at 0. net.source must be set: the reader's finish refuses a circuit without one.
    std::vector<int> numberOf{0};
    const auto add = [&](int node) {
        if (index.emplace(node, static_cast<int>(numberOf.size())).second) numberOf.push_back(node);
    };
    for (const auto& s : net.switches)
        add(s.a), add(s.b);
    for (const auto& c : net.capacitors)
        add(c.a), add(c.b);
    for (const auto& e : net.amplifiers)
        add(e.out), add(e.ref), add(e.plus), add(e.minus);
    add(net.source->plus), add(net.source->minus);
    // The printed node must belong to some element.
    if (!index.count(net.printNode))
        return "line " + std::to_string(net.printLine) + ": the printed node " +
               std::to_string(net.printNode) + " is not in the circuit";
    const std::size_t nodes = numberOf.size();
    const auto at = [&](int node) { return index.at(node); };

    // Groups per phase.
    std::array<Groups, phases> groups;
    // Switches closed in phase k join their nodes. Group numbers follow the lowest node index of
    // each group. For example, with indices 0 to 3, a CLK switch on 1–2 and a #CLK switch on 2–3,
    // CLK has the groups {0}, {1,2}, {3} and #CLK has {0}, {1}, {2,3}.
    for (int k = 0; k < phases; ++k) {
        UnionFind uf(nodes);
        for (const auto& s : net.switches)
            if (static_cast<int>(s.phase) == k) uf.join(at(s.a), at(s.b));
        std::map<int, int> roots;
        groups[k].group.resize(nodes);
        for (std::size_t n = 0; n < nodes; ++n) {
            const int root = uf.find(static_cast<int>(n));
            // roots.size() is read before the insertion, so each new root gets the next
            // consecutive number.
            const auto [it, added] = roots.emplace(root, static_cast<int>(roots.size()));
            groups[k].group[n] = it->second;
        }
        groups[k].count = static_cast<int>(roots.size());
    }
    // The CLK unknowns occupy columns 0 to count0-1, and the #CLK unknowns follow.
    const std::array<int, phases> offset{0, groups[0].count};
    const std::size_t n = static_cast<std::size_t>(groups[0].count + groups[1].count);
    // The column of the voltage of the node's group in phase k.
    const auto unknown = [&](int k, int nodeIndex) {
        return static_cast<std::size_t>(offset[k] + groups[k].group[static_cast<std::size_t>(nodeIndex)]);
    };
    // The lowest node number of a group, to name it in messages.
    const auto groupNode = [&](int k, int g) {
        int lowest = -1;
        for (std::size_t i = 0; i < nodes; ++i)
            if (groups[k].group[i] == g && (lowest < 0 || numberOf[i] < lowest))
                lowest = numberOf[i];
        return lowest;
    };

    // What holds each group.
    std::array<std::vector<Holder>, phases> holders;
    // Each group may have one holder at most. Ground is placed first, then the source's plus node,
    // then each amplifier output, so a second holder names the first in its message. The source's
    // minus node is not held. For example, a CLK switch from the source to ground fails with
    // "during CLK the switches join node …, held by the source V1, to a node held by ground".
    for (int k = 0; k < phases; ++k) {
        auto& h = holders[k];
        h.assign(static_cast<std::size_t>(groups[k].count), Holder{});
        const auto hold = [&](int nodeIndex, Holder holder,
                              const std::string& name) -> std::optional<std::string> {
            auto& slot = h[static_cast<std::size_t>(groups[k].group[static_cast<std::size_t>(nodeIndex)])];
            if (slot.kind != Holder::Charge) {
                return "during " + phaseName(k) + " the switches join node " +
                       std::to_string(numberOf[static_cast<std::size_t>(nodeIndex)]) +
                       ", held by " + name + ", to a node held by " +
                       (slot.kind == Holder::Ground     ? std::string("ground")
                        : slot.kind == Holder::Source   ? "the source " + net.source->name
                                                        : "the amplifier on line " +
                                                              std::to_string(net.amplifiers[static_cast<std::size_t>(slot.index)].line));
            }
            slot = holder;
            return std::nullopt;
        };
        if (auto e = hold(0, {Holder::Ground, -1}, "ground")) return e;
        if (auto e = hold(at(net.source->plus), {Holder::Source, -1},
                          "the source " + net.source->name))
            return e;
        for (std::size_t a = 0; a < net.amplifiers.size(); ++a)
            if (auto e = hold(at(net.amplifiers[a].out), {Holder::Amplifier, static_cast<int>(a)},
                              "the amplifier on line " + std::to_string(net.amplifiers[a].line)))
                return e;
    }

    // A0 (current terms, and the #CLK rows' references to CLK of the same cycle) and A1 (the
    // CLK rows' references to #CLK of the cycle before, the columns multiplied by z^(-1)).
    Matrix A0(n, n), A1(n, n);
    // The source row's right-hand side is 1 in its own phase, so each solve is per unit source;
    // response scales it by b0 or b1.
    std::array<std::vector<double>, phases> q{std::vector<double>(n), std::vector<double>(n)};
    for (int k = 0; k < phases; ++k) {
        const int previous = 1 - k;
        // CLK rows refer to the end of the previous cycle's #CLK, which goes into A1 and is
        // multiplied by z^(-1). #CLK rows refer to the same cycle's CLK, which stays in A0.
        Matrix& memory = k == 0 ? A1 : A0;
        std::vector<double> reach(static_cast<std::size_t>(groups[k].count), 0.0);
        for (int g = 0; g < groups[k].count; ++g) {
            const std::size_t row = static_cast<std::size_t>(offset[k] + g);
            const auto& holder = holders[k][static_cast<std::size_t>(g)];
            switch (holder.kind) {
                case Holder::Ground:
                    // Ground row: the group's voltage is 0.
                    A0(row, row) = 1;
                    break;
                case Holder::Source:
                    // Source row: V(plus) - V(minus) equals q, which is 1.
                    A0(row, row) += 1;
                    A0(row, unknown(k, at(net.source->minus))) -= 1;
                    q[static_cast<std::size_t>(k)][row] = 1;
                    break;
                case Holder::Amplifier: {
                    const auto& e = net.amplifiers[static_cast<std::size_t>(holder.index)];
                    // Amplifier row: Vout - Vref - gain·(V+ - V-) = 0.
                    A0(row, row) += 1;
                    A0(row, unknown(k, at(e.ref))) -= 1;
                    A0(row, unknown(k, at(e.plus))) -= e.gain;
                    A0(row, unknown(k, at(e.minus))) += e.gain;
                    break;
                }
                case Holder::Charge:
                    break;
            }
        }
        // Charge of every plate on a charge-holding group: now minus at the end of the
        // previous phase. A capacitor inside one group adds nothing (its plates cancel).
        for (const auto& c : net.capacitors) {
            // Each plate on a charge group adds C·(V_plate - V_other) now and subtracts it at the
            // previous phase's end. A plate's row is that of its own group. For example, C between
            // nodes in two charge groups adds +C and -C to both groups' rows, with opposite signs.
            for (int side = 0; side < 2; ++side) {
                const int plate = at(side == 0 ? c.a : c.b);
                const int other = at(side == 0 ? c.b : c.a);
                const int g = groups[k].group[static_cast<std::size_t>(plate)];
                if (g == groups[k].group[static_cast<std::size_t>(other)]) continue;
                if (holders[k][static_cast<std::size_t>(g)].kind != Holder::Charge) continue;
                const std::size_t row = static_cast<std::size_t>(offset[k] + g);
                A0(row, unknown(k, plate)) += c.value;
                A0(row, unknown(k, other)) -= c.value;
                memory(row, unknown(previous, plate)) -= c.value;
                memory(row, unknown(previous, other)) += c.value;
                // reach sums |C| over the plates the group's row receives. A charge group with
                // none has an all-zero row, which the check below reports as floating.
                reach[static_cast<std::size_t>(g)] += std::abs(c.value);
            }
        }
        for (int g = 0; g < groups[k].count; ++g)
            if (holders[k][static_cast<std::size_t>(g)].kind == Holder::Charge &&
                reach[static_cast<std::size_t>(g)] == 0)
                return "node " + std::to_string(groupNode(k, g)) + " floats during " +
                       phaseName(k) + ": no capacitor, source or amplifier holds it";
    }

    // The memory columns: the #CLK unknowns the CLK rows refer to.
    std::vector<std::size_t> state;
    // A1 has entries only in CLK rows and #CLK columns. The #CLK columns with any entry are the
    // state carried from one cycle to the next.
    for (std::size_t col = static_cast<std::size_t>(offset[1]); col < n; ++col)
        for (std::size_t row = 0; row < static_cast<std::size_t>(offset[1]); ++row)
            if (A1(row, col) != 0) {
                state.push_back(col);
                break;
            }

    // A0 is block lower triangular: the CLK rows hold only CLK unknowns.
    const std::size_t n0 = static_cast<std::size_t>(offset[1]);
    Matrix P0 = A0.block(0, 0, n0, n0);
    Matrix P1 = A0.block(n0, n0, n - n0, n - n0);
    const Matrix X = A0.block(n0, 0, n - n0, n0);
    LuFactors lu0, lu1;
    // When lu0 fails, lu1 is never factored, and the phase named is the one lu0.singular() picks.
    if (!lu0.factor(std::move(P0)) || !lu1.factor(std::move(P1)))
        return std::string("the circuit's equations are singular during ") +
               phaseName(lu0.singular() ? 0 : 1) +
               " (a group of nodes joined only to itself by capacitors, or amplifiers that "
               "cannot settle)";
    // Block forward substitution: x0 = P0⁻¹·b0, then x1 = P1⁻¹·(b1 - X·x0).
    const auto solveA0 = [&](const std::vector<double>& b) {
        std::vector<double> x0(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n0));
        lu0.solve(x0);
        std::vector<double> x1(b.begin() + static_cast<std::ptrdiff_t>(n0), b.end());
        const auto Xx0 = X.times(x0);
        for (std::size_t i = 0; i < x1.size(); ++i)
            x1[i] -= Xx0[i];
        lu1.solve(x1);
        x0.insert(x0.end(), x1.begin(), x1.end());
        return x0;
    };

    // The output is the printed node's voltage at the end of #CLK, which ends the cycle.
    const std::size_t output = unknown(1, at(net.printNode));
    const std::size_t s = state.size();
    // Φ = Eᵀ·A0⁻¹·U, r = cᵀ·A0⁻¹·U, with U the memory columns of A1.
    Matrix phi(s, s);
    std::vector<double> r(s);
    // Column j of U is the A1 column of state j. Φ and r read the state unknowns and the output
    // from A0⁻¹ of that column. With w the state of the previous cycle, (z·I + Φ)·w = v and y = d
    // - rᵀ·w.
    for (std::size_t j = 0; j < s; ++j) {
        std::vector<double> u(n);
        for (std::size_t row = 0; row < n0; ++row)
            u[row] = A1(row, state[j]);
        const auto x = solveA0(u);
        for (std::size_t i = 0; i < s; ++i)
            phi(i, j) = x[state[i]];
        r[j] = x[output];
    }
    // g0 and g1 are the responses to a unit source in CLK and in #CLK alone. v0 and v1 are their
    // state parts, and d0 and d1 are their output values.
    const auto g0 = solveA0(q[0]);
    const auto g1 = solveA0(q[1]);
    std::vector<double> v0(s), v1(s);
    for (std::size_t i = 0; i < s; ++i) {
        v0[i] = g0[state[i]];
        v1[i] = g1[state[i]];
    }
    // Φ = Q·H·Qᵀ: the per-frequency solve then runs on the Hessenberg H.
    Matrix Q = reduceToHessenberg(phi);
    system.s_ = s;
    // H_ is read from phi after the reduction. The r, v0 and v1 are brought into the same basis,
    // so rᵀ·w keeps its value.
    system.H_ = phi.data();
    system.v0_ = Q.transposedTimes(v0);
    system.v1_ = Q.transposedTimes(v1);
    system.r_ = Q.transposedTimes(r);  // (rᵀQ)ᵀ = Qᵀr
    system.d0_ = g0[output];
    system.d1_ = g1[output];
    system.period_ = net.period;
    system.ac_ = net.ac;
    return std::nullopt;
}

std::optional<std::complex<double>> ScSystem::response(double frequency) const {
    using C = std::complex<double>;
    // wT is the product of twoPiTen, the frequency and the period. It sets z on the unit circle
    // for one cycle.
    const double wT = twoPiTen * frequency * period_;
    const C z = std::polar(1.0, wT);
    // CLK is the first half of the period, so the source phasor at its end is half a cycle's turn
    // of z.
    const C b0 = std::polar(1.0, wT / 2);  // the source at the end of CLK
    const C b1 = z;                        // and at the end of #CLK
    C y = b0 * d0_ + b1 * d1_;
    if (s_ > 0) {
        // (z·I + H)·w = b0·v0 + b1·v1
        std::vector<C> a(s_ * s_);
        // The matrix is copied to complex values before z is added to the diagonal. H_ is read row
        // by row.
        for (std::size_t i = 0; i < s_ * s_; ++i)
            a[i] = H_[i];
        for (std::size_t i = 0; i < s_; ++i)
            a[i * s_ + i] += z;
        std::vector<C> w(s_);
        for (std::size_t i = 0; i < s_; ++i)
            w[i] = b0 * v0_[i] + b1 * v1_[i];
        // A failed solve means z·I + H is singular at this frequency; the caller reports a pole on
        // the unit circle.
        if (!solveHessenberg(a, w, s_)) return std::nullopt;
        C correction = 0;
        for (std::size_t i = 0; i < s_; ++i)
            correction += r_[i] * w[i];
        y -= correction;
    }
    // Dividing by b1 refers the output, sampled at the end of #CLK, to the source at that same
    // instant. The amplitude and phase come from ac.
    return y * ac_ / b1;
}

// `points`, when given, overrides the netlist's count. The work limit counts points times (state
// groups + 1)². For example, 1000 points over 99 state groups is 1000·100² = 1E+07.
ScSimulation simulateScNetlist(const ScNetlist& netlist, std::optional<int> points) {
    ScSimulation out;
    ScSystem system;
    if (auto error = ScSystem::build(netlist, system)) {
        out.error = std::move(error);
        return out;
    }
    // A count of zero or less becomes 1.
    const int count = std::max(1, points.value_or(netlist.points));
    if (count > maximumScPoints) {
        out.error = std::to_string(count) + " frequency points; the simulator takes at most " +
                    std::to_string(maximumScPoints);
        return out;
    }
    const double groups = static_cast<double>(system.stateCount()) + 1;
    if (count * groups * groups > maximumScSweepWork) {
        out.error = std::to_string(count) + " frequency points over " +
                    std::to_string(system.stateCount()) +
                    " charge-carrying node groups is more than the simulator sweeps (points "
                    "times groups squared at most 2E+08): ask for fewer points";
        return out;
    }
    // An error never comes with partial points, because fail clears them.
    const auto fail = [&out](std::string message) {
        out.error = std::move(message);
        out.points.clear();
        return out;
    };
    for (int i = 0; i < count; ++i) {
        // The points are spaced linearly, ends included. For example 0 to 1000 Hz over 5 points
        // gives 0, 250, 500, 750 and 1000; a single point is fStart alone.
        const double f =
            count == 1 ? netlist.fStart
                       : netlist.fStart + (netlist.fStop - netlist.fStart) * i / (count - 1);
        const auto h = system.response(f);
        if (!h) {
            return fail("the response is unbounded at " + fieldText(f) +
                        " Hz (the circuit has a pole on the unit circle there)");
        }
        if (!std::isfinite(h->real()) || !std::isfinite(h->imag()))
            return fail("the response at " + fieldText(f) +
                        " Hz is not a finite number (check the capacitor values and gains)");
        out.points.push_back({f, *h});
    }
    // A response of exactly 0 everywhere is a circuit whose source never reaches the output; a
    // single exact 0 (a transmission zero at 0 Hz) reads as the level floor.
    const auto zero = [](const ScResponsePoint& p) { return p.h == 0.0; };
    // Only an exactly zero response at every point counts as dead.
    if (std::all_of(out.points.begin(), out.points.end(), zero))
        return fail("the source never reaches the printed node " +
                    std::to_string(netlist.printNode) +
                    ": its response is 0 at every frequency (a dead circuit)");
    return out;
}

ScSimulation simulateScText(std::string_view text, const std::string& fileName,
                            std::optional<int> points) {
    auto parsed = parseScNetlist(text, fileName);
    if (parsed.error) {
        ScSimulation out;
        out.error = std::move(parsed.error);
        return out;
    }
    auto out = simulateScNetlist(parsed.netlist, points);
    if (out.error && !out.error->starts_with(fileName)) *out.error = fileName + ": " + *out.error;
    return out;
}

}  // namespace quarnel::core::simulation
