/*
 * Turns one input line into a change of the Network. readCard picks a handler by the line's first
 * letter, a FieldScanner reads the fields in order, and the handler either returns Rejected or
 * appends elements, nullator and norator pairs, special nodes or the sweep. Element node numbers
 * are range-checked through makeBranch, which throws FatalError, while node and sweep cards are
 * only rejected. The closing surplusNumber test rejects any card that carries an extra integer.
 */
#include "netsym/card_reader.h"

#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quarnel::netsym {

namespace {

// Reads the fields of a card the way scanf's %s, %d and %lf conversions do: each skips
// leading white space and fails (ending the scan) when nothing of its form follows.
class FieldScanner {
  public:
    explicit FieldScanner(std::string_view line) : text_(line) {}

    bool word(std::size_t maxLength, std::string& out) {
        skipSpace();
        const std::size_t start = pos_;
        // The word stops at white space or after maxLength characters, like a scanf width. A
        // longer word leaves its tail for the next field: "ABCDEFGHIJ 1 2 5" reads the name
        // "ABCDEFGH", then integer meets "IJ" and fails, so the card is rejected.
        while (pos_ < text_.size() && pos_ - start < maxLength && !isSpace(text_[pos_]))
            ++pos_;
        if (pos_ == start) return false;
        out.assign(text_.substr(start, pos_ - start));
        return true;
    }

    bool integer(int& out) {
        skipSpace();
        // The rest is copied because strtol needs a NUL-terminated string, and a string_view does
        // not promise one.
        const std::string rest(text_.substr(pos_));
        char* end = nullptr;
        const long value = std::strtol(rest.c_str(), &end, 10);
        if (end == rest.c_str()) return false;
        pos_ += static_cast<std::size_t>(end - rest.c_str());
        // Values outside int are clamped rather than wrapped, so a huge node number still lands
        // outside 0..kHighestUserNode and is fatal or rejected.
        out = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
        return true;
    }

    bool real(double& out) {
        skipSpace();
        const std::string rest(text_.substr(pos_));
        char* end = nullptr;
        // strtod also accepts forms such as "inf" and "nan". sweepProblem refuses them for the
        // sweep, but element values are stored as read.
        const double value = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) return false;
        pos_ += static_cast<std::size_t>(end - rest.c_str());
        out = value;
        return true;
    }

    // True when another integer follows: the card then has a surplus field.
    bool surplusNumber() {
        int ignored = 0;
        // Only a number counts as surplus. "R1 1 2 100 ohms" is accepted because integer fails on
        // "ohms", while "R1 1 2 100 3" is rejected.
        return integer(ignored);
    }

  private:
    static bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
    void skipSpace() {
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

inline constexpr std::size_t kNameLength = 8;

// Node numbers of an element card: a number outside 0..kHighestUserNode is fatal.
template <std::size_t N>
void checkUserNodes(const std::array<int, N>& nodes) {
    // The Branch is discarded; makeBranch is called only for its range check, which throws
    // FatalError.
    for (int n : nodes)
        makeBranch(n, 0);
}

CardStatus twoTerminal(Network& network, std::string_view line, ElementKind kind) {
    FieldScanner scan(line);
    std::string name;
    std::array<int, 2> n{};
    double value = 0.0;
    if (!scan.word(kNameLength, name) || !scan.integer(n[0]) || !scan.integer(n[1]) ||
        !scan.real(value) || scan.surplusNumber())
        return CardStatus::Rejected;
    // The check runs only after every field has been read, so a malformed card is rejected before
    // any of its node numbers can be fatal.
    checkUserNodes(n);
    const Branch edge = makeBranch(n[0], n[1]);
    // A two-terminal element uses the same edge in the voltage graph and the current graph.
    addElement(network, {name, value, kind}, edge, edge);
    return CardStatus::Accepted;
}

struct FourPortCard {
    std::string name;
    std::array<int, 4> nodes{};  // ni1 ni2 no1 no2
    double value = 0.0;
};

bool scanFourPort(std::string_view line, bool withValue, FourPortCard& card) {
    FieldScanner scan(line);
    if (!scan.word(kNameLength, card.name)) return false;
    for (int& n : card.nodes)
        if (!scan.integer(n)) return false;
    if (withValue && !scan.real(card.value)) return false;
    if (scan.surplusNumber()) return false;
    checkUserNodes(card.nodes);
    return true;
}

CardStatus controlledSource(Network& network, std::string_view line, char letter) {
    // The VCVS and CCCS models need an internal node, taken before the fields are read.
    const int a = (letter == 'K' || letter == 'J') ? findNode(network) : 0;
    FourPortCard card;
    if (!scanFourPort(line, true, card)) return CardStatus::Rejected;
    const auto [ni1, ni2, no1, no2] = card.nodes;
    using enum ElementKind;
    // Each case puts the element's voltage edge (second Branch) and current edge (third) on
    // different node pairs. H, K and J also add one nullator and one norator, so the two lists
    // stay the same length, as makeNullors requires.
    switch (letter) {
        case 'V':
            addElement(network, {card.name, card.value, Conductance}, {ni1, ni2}, {no1, no2});
            break;
        case 'H':
            addElement(network, {card.name, card.value, Resistor}, {no1, no2}, {ni1, ni2});
            network.nullators.push_back({ni1, ni2});
            network.norators.push_back({no1, no2});
            break;
        case 'K':
            addElement(network, {card.name, card.value, Conductance}, {ni1, ni2}, {no2, a});
            addElement(network, {card.name, 1.0, Unit}, {a, no2}, {a, no2});
            network.nullators.push_back({no1, a});
            network.norators.push_back({no1, no2});
            break;
        default:  // 'J'
            addElement(network, {card.name, 1.0, Unit}, {a, no2}, {ni1, ni2});
            addElement(network, {card.name, card.value, Conductance}, {a, no2}, {a, no2});
            network.nullators.push_back({ni1, ni2});
            network.norators.push_back({no1, a});
            break;
    }
    return CardStatus::Accepted;
}

CardStatus amplifier(Network& network, std::string_view line) {
    FourPortCard card;
    if (!scanFourPort(line, false, card)) return CardStatus::Rejected;
    const auto [ni1, ni2, no1, no2] = card.nodes;
    // No element is added, only a nullator across the input pair and a norator across the output
    // pair.
    network.nullators.push_back({ni1, ni2});
    network.norators.push_back({no1, no2});
    return CardStatus::Accepted;
}

CardStatus nodeCard(Network& network, std::string_view line, char letter) {
    FieldScanner scan(line);
    std::string word;
    int node = 0;
    // The length limit is the whole line, so the letter word may be of any length: "IN 3" reads
    // "IN", then node 3.
    if (!scan.word(line.size(), word) || !scan.integer(node) || scan.surplusNumber())
        return CardStatus::Rejected;
    // The range is tested here instead of through makeBranch, so a bad node card is rejected
    // rather than fatal.
    if (node < 0 || node > kHighestUserNode) return CardStatus::Rejected;
    for (Graph* graph : {&network.voltage, &network.current}) {
        // The same node number goes into both graphs.
        int& field = letter == 'I' ? graph->nodeI : (letter == 'O' ? graph->nodeO : graph->nodeX);
        field = node;
    }
    return CardStatus::Accepted;
}

// Why a sweep cannot be run, or "" when it can. The table lists f = fstart, then
// f = f*fmul + fadd while f <= fend; it must consist of finite numbers, every step must raise
// f, and it may hold at most kMaxSweepPoints frequencies. A sweep with fend <= fstart prints
// no table and is always accepted.
std::string sweepProblem(const Sweep& s) {
    for (double x : {s.fstart, s.fend, s.fadd, s.fmul})
        if (!std::isfinite(x)) return "the frequencies must be finite numbers";
    if (s.fstart > s.fend) return "fstart is above fend";
    if (s.fadd < 0.0) return "fadd is negative";
    if (s.fmul < 1.0) return "fmul is below 1";
    // Only fend == fstart is left after the checks above; no table is printed, so no step needs
    // testing.
    if (!(s.fend > s.fstart)) return {};
    int points = 0;
    // The steps are the same as in forEachSweepFrequency, so the count and any stall found here
    // are those the printing would meet. For example, fstart 10, fend 1000, fadd 0, fmul 10 gives
    // 10, 100 and 1000, which is 3 points. fstart 0, fadd 0, fmul 2 gives next = 0, so the card is
    // refused at 0 Hz.
    for (double f = s.fstart; f <= s.fend;) {
        if (++points > kMaxSweepPoints)
            return "the sweep has more than " + std::to_string(kMaxSweepPoints) + " frequencies";
        const double next = f * s.fmul + s.fadd;
        if (!(next > f)) {
            char at[32];
            std::snprintf(at, sizeof at, "%.10g", f);
            return std::string("the sweep does not advance beyond ") + at + " Hz";
        }
        f = next;
    }
    return {};
}

CardStatus sweepCard(Network& network, std::string_view line, std::string* refusal) {
    FieldScanner scan(line);
    std::string word;
    Sweep s;
    if (!scan.word(line.size(), word) || !scan.real(s.fstart) || !scan.real(s.fend) ||
        !scan.real(s.fadd) || !scan.real(s.fmul) || scan.surplusNumber())
        return CardStatus::Rejected;
    // Only a sweep problem fills `refusal`; a card whose fields do not scan is rejected silently.
    if (std::string problem = sweepProblem(s); !problem.empty()) {
        if (refusal) *refusal = "Frequency card refused: " + problem;
        return CardStatus::Rejected;
    }
    // The sweep is stored only after it passes, so a refused card keeps the previous sweep.
    network.sweep = s;
    return CardStatus::Accepted;
}

}  // namespace

CardStatus readCard(Network& network, std::string_view line, std::string* refusal) {
    // `refusal` is cleared first, so the caller sees it empty for every outcome other than a
    // refused sweep.
    if (refusal) refusal->clear();
    if (line.empty()) return CardStatus::Rejected;
    // toupper lets lower-case letters select the same cards. A line starting with a space falls to
    // the default case and is rejected.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    switch (letter) {
        case 'R':
            return twoTerminal(network, line, ElementKind::Resistor);
        case 'G':
            return twoTerminal(network, line, ElementKind::Conductance);
        case 'C':
            return twoTerminal(network, line, ElementKind::Capacitor);
        case 'L':
            return twoTerminal(network, line, ElementKind::Inductor);
        case 'V':
        case 'H':
        case 'K':
        case 'J':
            return controlledSource(network, line, letter);
        case 'A':
            return amplifier(network, line);
        case 'I':
        case 'O':
        case 'X':
            return nodeCard(network, line, letter);
        case 'F':
            return sweepCard(network, line, refusal);
        case 'D':
            // D and E ignore the rest of their line.
            network.timing = true;
            return CardStatus::Accepted;
        case 'E':
            return CardStatus::End;
        default:
            return CardStatus::Rejected;
    }
}

}  // namespace quarnel::netsym
