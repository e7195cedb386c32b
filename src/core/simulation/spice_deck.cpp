/*
 * Turns the lines of a SPICE circuit file into a SpiceDeck and writes a deck back out as simulator
 * input. parseSpiceDeck passes the lines through logicalCards, which drops comments, joins "+"
 * continuations and stops at .END. It then reads each card: .AC, .PRINT/.PROBE and .WIDTH
 * commands, or element cards whose values go through valueWord and whose source words go through
 * sourceWords. Couplings and current-controlled sources are checked against the whole file only
 * after every card is read. deckLines and cardLine rebuild each card, keeping a value's written
 * text only while the simulator would read it alike and the value is unchanged.
 */
#include "core/simulation/simulation_helpers.h"
#include "core/simulation/spice_deck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

namespace quarnel::core::simulation {

namespace {

// The title line of every deck given to the simulator: the file's own first line is shown to
// the user, never simulated.
constexpr const char* simulatorTitle = "* circuit";

// Letters of the element cards read (see SpiceCard).
constexpr std::string_view elementLetters = "RCLVIEGFHK";

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The words of a card: runs of characters between blanks, tabs and commas.
std::vector<std::string> cardWords(std::string_view text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isSeparator(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !isSeparator(text[at]))
            ++at;
        // A text that ends in separators leaves an empty run at the end; the check keeps it out,
        // so "R1  a,b 1k," gives R1, a, b and 1k.
        if (at > start) out.emplace_back(text.substr(start, at - start));
    }
    return out;
}

// A piece of the file inside a message: printable characters only, at most 60 of them.
std::string shown(std::string_view text) {
    constexpr std::size_t longest = 60;
    std::string out;
    for (const char c : text.substr(0, longest))
        out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    // Every byte that is not printable reads as '?', so control characters from the file never
    // reach a message; "..." marks a text cut at 60 characters.
    if (text.size() > longest) out += "...";
    return out;
}

// Takes the 1-based line number; logicalCards stores the vector index plus one.
std::string lineLabel(std::size_t line) { return "Line " + std::to_string(line) + ": "; }

// A line without its inline comment (";" or "$" to the end), trimmed.
std::string withoutComment(const std::string& line) {
    // With no ";" or "$" in the line, find_first_of gives npos and substr keeps the whole line.
    return trimmed(std::string_view(line).substr(0, line.find_first_of(";$")));
}

struct ValueWord {
    double value = 0;
    bool asWritten = false;  // the simulator reads the text as this reader does
};

// A value word: a decimal or exponent number, then letters only (a scale suffix and units).
// The text may go to the simulator as written when its letters start with a scale suffix
// read alike here and there, or when there are none.
std::optional<ValueWord> valueWord(const std::string& word) {
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < word.size() && std::isdigit(static_cast<unsigned char>(word[at])))
            ++at;
        return at - from;
    };
    // One leading sign is allowed, as in "-2.5".
    if (at < word.size() && (word[at] == '+' || word[at] == '-')) ++at;
    std::size_t mantissa = digits();
    if (at < word.size() && word[at] == '.') {
        ++at;
        mantissa += digits();
    }
    // Words with no digits before or after the point, such as ".", "+", "inf" or "nan", are
    // refused here, before strtod could read them.
    if (mantissa == 0) return std::nullopt;
    // The exponent is taken only when a digit follows the "e" and its optional sign. Otherwise the
    // "e" stays in the suffix, so "2e" reads as 2 with the unknown suffix "E".
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        std::size_t next = at + 1;
        if (next < word.size() && (word[next] == '+' || word[next] == '-')) ++next;
        if (next < word.size() && std::isdigit(static_cast<unsigned char>(word[next]))) {
            at = next;
            digits();
        }
    }
    const std::string suffix = upperCase(word.substr(at));
    // Any digit or symbol after the number refuses the word. "0x10" fails on "X10", so strtod
    // never gets the chance to read it as hexadecimal.
    for (const char c : suffix)
        if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    const auto value = spiceNumber(word);
    // A number that overflows, such as "1e999", gives infinity and is refused.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    // "MEG" and "MIL" are tested before the single letters because spiceNumber also reads them
    // first. "1.5kOhm" is known and goes out as written; "2e" is unknown and goes out as the
    // number 2.
    const bool known = suffix.empty() || suffix.rfind("MEG", 0) == 0 ||
                       suffix.rfind("MIL", 0) == 0 ||
                       std::string_view("TGKMUNPF").find(suffix[0]) != std::string_view::npos;
    return ValueWord{*value, known};
}

// The node of the first output of a .PRINT or .PROBE card ("AC VM( 5 )", "V(out) VP(out)");
// nullopt when the card holds anything but voltage outputs of checked nodes.
std::optional<std::string> printedNode(const std::vector<std::string>& words) {
    // The words after the keyword, joined again with commas (blanks inside the parentheses
    // have split them).
    std::string rest;
    for (std::size_t k = 1; k < words.size(); ++k)
        rest += words[k] + ",";
    // The rfind at position 0 tests for a prefix, so "AC" is dropped only as the first word after
    // the keyword.
    if (upperCase(rest).rfind("AC,", 0) == 0) rest.erase(0, 3);
    std::string first;
    // For ".PRINT AC VM( 5 )", rest becomes "VM(,5,)," after the AC is removed. The kind is "VM",
    // the nodes between the parentheses are ["5"], and the scan goes on after the ")".
    for (std::size_t at = 0; at < rest.size();) {
        if (rest[at] == ',') {
            ++at;
            continue;
        }
        const std::size_t open = rest.find('(', at);
        const std::size_t close = rest.find(')', at);
        // A ")" before any "(" means the output is not of the form kind(nodes).
        if (open == std::string::npos || close == std::string::npos || close < open)
            return std::nullopt;
        std::string kind;
        // "V (out)" splits into "V" and "(out)", and the join puts a comma between them, so commas
        // are dropped from the kind.
        for (const char c : rest.substr(at, open - at))
            if (c != ',') kind += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (kind != "V" && kind != "VM" && kind != "VDB" && kind != "VP" && kind != "VR" &&
            kind != "VI")
            return std::nullopt;
        const auto nodes = cardWords(rest.substr(open + 1, close - open - 1));
        // Takes one node, or two for a difference such as V(a,b). Only the first node of the first
        // output is returned, but every output must pass these checks.
        if (nodes.empty() || nodes.size() > 2) return std::nullopt;
        for (const auto& n : nodes)
            if (!isSimulatorName(n)) return std::nullopt;
        if (first.empty()) first = nodes.front();
        at = close + 1;
    }
    if (first.empty()) return std::nullopt;
    return first;
}

// Reads the words after the nodes of a V or I card; nullopt unless they are [DC] value,
// AC [magnitude [phase]] or both, in that order.
std::optional<std::string> sourceWords(const std::vector<std::string>& w) {
    // Words 0 to 2 are the name and the two nodes.
    std::size_t at = 3;
    std::string text;
    const auto take = [&](bool needed) {
        const auto v = at < w.size() ? valueWord(w[at]) : std::nullopt;
        if (!v) return !needed;
        // A value the simulator would read differently goes out as its 17-digit number, so both
        // sides hold the same value.
        text += (text.empty() ? "" : " ") + (v->asWritten ? w[at] : simulatorNumber(v->value));
        ++at;
        return true;
    };
    if (at < w.size() && upperCase(w[at]) == "DC") {
        text = "DC";
        ++at;
        if (!take(true)) return std::nullopt;
    } else {
        // The DC keyword is optional, so "V1 1 0 5" gives "5". A card with no words after its
        // nodes gives an empty text.
        take(false);
    }
    if (at < w.size() && upperCase(w[at]) == "AC") {
        text += text.empty() ? "AC" : " AC";
        ++at;
        // A phase is taken only after a magnitude, so "AC 1 90" gives both and "AC" alone stays
        // bare.
        if (take(false)) take(false);
    }
    // Any word left over, such as a waveform, refuses the card.
    if (at != w.size()) return std::nullopt;
    return text;
}

// Joins continuation lines to their card and drops comments, up to the .END card; error
// names the line that cannot be read this way.
std::vector<ReadCard> logicalCards(const std::vector<std::string>& lines,
                                   std::optional<std::string>& error) {
    std::vector<ReadCard> cards;
    // Starts at 1 because the first line is the title, which is never read as a card.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = withoutComment(lines[i]);
        if (line.empty() || line[0] == '*') continue;
        // A continuation joins the last card read, even across comment lines between them.
        if (line[0] == '+') {
            if (cards.empty()) {
                error = lineLabel(i + 1) + "a continuation line (\"+\") needs a card before it";
                return {};
            }
            cards.back().text += " " + trimmed(std::string_view(line).substr(1));
            continue;
        }
        const auto w = cardWords(line);
        // Everything after .END is ignored, continuation lines included.
        if (!w.empty() && upperCase(w.front()) == ".END") break;
        cards.push_back({i + 1, line});
    }
    return cards;
}

}  // namespace

bool isSimulatorName(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

std::optional<std::string> simulatorDeckProblem(const SpiceDeck& deck) {
    const auto checked = [](const std::vector<std::string>& names) {
        return std::all_of(names.begin(), names.end(),
                           [](const std::string& n) { return isSimulatorName(n); });
    };
    for (const auto& card : deck.cards) {
        // isSimulatorName runs before name.front(), so an empty name returns before front() is
        // reached. The letter must still match the name's first character, in upper case.
        if (elementLetters.find(card.letter) == std::string_view::npos ||
            !isSimulatorName(card.name) || card.letter != std::toupper(card.name.front()) ||
            !checked(card.nodes) || !checked(card.devices))
            return "the card " + shown(cardLine(card)) +
                   " is not one the simulator may be given";
    }
    if (!deck.outputNode.empty() && !isSimulatorName(deck.outputNode))
        return "the output node " + shown(deck.outputNode) +
               " holds characters other than letters, digits and _";
    return std::nullopt;
}

// strtod reads the mantissa and the first letters of the rest choose the scale. "10MEG" gives 1e7,
// "10M" gives 0.01, "1MIL" gives 25.4e-6, and "5V" gives 5 because any other letter leaves the
// scale at 1. A suffix that starts with anything but a letter, as in "5%", gives nullopt.
std::optional<double> spiceNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double mantissa = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    const std::string suffix = upperCase(std::string(end));
    double scale = 1;
    if (suffix.rfind("MEG", 0) == 0) {
        scale = 1e6;
    } else if (suffix.rfind("MIL", 0) == 0) {
        scale = 25.4e-6;
    } else if (!suffix.empty()) {
        switch (suffix[0]) {
            case 'T': scale = 1e12; break;
            case 'G': scale = 1e9; break;
            case 'K': scale = 1e3; break;
            case 'M': scale = 1e-3; break;
            case 'U': scale = 1e-6; break;
            case 'N': scale = 1e-9; break;
            case 'P': scale = 1e-12; break;
            case 'F': scale = 1e-15; break;
            default:
                if (!std::isalpha(static_cast<unsigned char>(suffix[0]))) return std::nullopt;
        }
    }
    return mantissa * scale;
}

ParsedDeck parseSpiceDeck(const std::vector<std::string>& lines) {
    ParsedDeck parsed;
    if (lines.empty()) {
        parsed.error = "The circuit file is empty";
        return parsed;
    }
    // The title is kept for display; deckLines writes simulatorTitle in its place.
    parsed.deck.title = trimmed(lines.front());
    const auto cards = logicalCards(lines, parsed.error);
    if (parsed.error) return parsed;

    struct Named {
        std::size_t line;
        char letter;
    };
    // Keyed in upper case, so "R1" and "r1" collide as duplicate names.
    std::map<std::string, Named> names;  // by the upper-case name
    std::vector<std::size_t> cardLines;        // the line of each element card
    // Clears the cards and read entries so that a failed parse leaves no partial deck; the lambda
    // returns a copy of parsed.
    const auto refuse = [&](std::size_t line, const std::string& why) {
        parsed.error = lineLabel(line) + why;
        parsed.deck.cards.clear();
        parsed.read.clear();
        return parsed;
    };
    for (const auto& entry : cards) {
        const std::string& text = entry.text;
        const auto fail = [&](const std::string& why) {
            return refuse(entry.line, why + " (" + shown(text) + ")");
        };
        const auto w = cardWords(text);
        if (w.empty()) return fail("not a circuit card");
        if (w.front().front() == '.') {
            const std::string keyword = upperCase(w.front());
            if (keyword == ".AC") {
                const std::string spacing = w.size() > 1 ? upperCase(w[1]) : "";
                const auto number = [&w](std::size_t k) {
                    const auto v = w.size() > k ? valueWord(w[k]) : std::nullopt;
                    // An unreadable word gives -1, which fails the tests below for points and
                    // frequencies.
                    return v ? v->value : -1.0;
                };
                // For ".AC DEC 10 1 1MEG", points is 10, start is 1 and stop is 1e6. A later .AC
                // card replaces an earlier one.
                const double points = number(2), start = number(3), stop = number(4);
                if (w.size() != 5 || (spacing != "LIN" && spacing != "DEC") ||
                    !(points >= 1 && points < 1e8) || points != std::floor(points) ||
                    !(start >= 0) || !(stop >= start))
                    return fail("an .AC card needs LIN or DEC, a number of points and two "
                                "frequencies");
                parsed.deck.sweep = AcSweep{
                    spacing == "LIN" ? AcSweep::Spacing::Linear : AcSweep::Spacing::Decade,
                    static_cast<int>(points), start, stop};
            } else if (keyword == ".PRINT" || keyword == ".PROBE") {
                const auto node = printedNode(w);
                if (!node)
                    return fail("a " + keyword + " card names voltages such as VM(2) of nodes "
                                "of letters, digits and _");
                // Only the first node printed in the file becomes the output node.
                if (parsed.deck.outputNode.empty()) parsed.deck.outputNode = *node;
            } else if (keyword == ".WIDTH") {
                // .WIDTH settings are checked for form only and change nothing in the deck.
                for (std::size_t k = 1; k < w.size(); ++k)
                    for (const char c : w[k])
                        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '=' && c != '_')
                            return fail("a .WIDTH card holds settings such as OUT=80");
            } else {
                return fail("the command " + shown(w.front()) +
                            " is not read: a circuit file holds element cards and the "
                            ".AC, .PRINT, .PROBE, .WIDTH and .END cards");
            }
            // Accepted commands are recorded in read alongside the element cards.
            parsed.read.push_back(entry);
            continue;
        }

        SpiceCard card;
        card.name = w.front();
        card.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(card.name.front())));
        if (!isSimulatorName(card.name))
            return fail("the name " + shown(card.name) + " may hold only letters, digits and _");
        if (elementLetters.find(card.letter) == std::string_view::npos)
            return fail("a card " + card.name +
                        " is of no kind read here (R, C, L, V, I, E, G, F, H or K)");
        // The name is registered before the card's form is checked. A later failure still discards
        // the whole parse.
        const auto [known, added] =
            names.emplace(upperCase(card.name), Named{entry.line, card.letter});
        if (!added)
            return fail("the name " + card.name + " is used on line " +
                        std::to_string(known->second.line) + " already");
        // Words [1, 1 + count) are nodes; the last word is the value.
        const auto takeNodes = [&](std::size_t count) -> std::optional<std::string> {
            for (std::size_t k = 1; k <= count; ++k) {
                if (!isSimulatorName(w[k]))
                    return "the node " + shown(w[k]) + " may hold only letters, digits and _";
                card.nodes.push_back(w[k]);
            }
            return std::nullopt;
        };
        const auto takeValue = [&]() {
            const auto v = valueWord(w.back());
            if (!v) return false;
            // fileValue keeps the value as read, so cardLine can tell whether value was changed
            // afterwards.
            card.value = card.fileValue = v->value;
            if (v->asWritten) card.valueText = w.back();
            return true;
        };
        const auto takeDevices = [&](std::size_t from, std::size_t count) {
            for (std::size_t k = from; k < from + count; ++k) {
                if (!isSimulatorName(w[k])) return false;
                card.devices.push_back(w[k]);
            }
            return true;
        };
        switch (card.letter) {
            case 'R':
            case 'C':
            case 'L':
                if (w.size() != 4) return fail("an element card needs a name, two nodes and a value");
                if (auto problem = takeNodes(2)) return fail(*problem);
                if (!takeValue() || !(card.value > 0))
                    return fail("the value " + shown(w[3]) + " is not a positive number");
                break;
            case 'E':
            case 'G':
                // E and G take out+, out−, control+ and control−, in that order, then a gain of
                // any sign.
                if (w.size() != 6) return fail("an amplifier card needs a name, four nodes and a gain");
                if (auto problem = takeNodes(4)) return fail(*problem);
                if (!takeValue()) return fail("the gain " + shown(w[5]) + " is not a number");
                break;
            case 'F':
            case 'H':
                // The word count is tested first, so takeDevices never reads past the words. F and
                // H take two nodes, the controlling source at word 3 and the gain at word 4.
                if (w.size() != 5 || !takeDevices(3, 1))
                    return fail("a current-controlled source needs a name, two nodes, the "
                                "voltage source that controls it and a gain");
                if (auto problem = takeNodes(2)) return fail(*problem);
                if (!takeValue()) return fail("the gain " + shown(w[4]) + " is not a number");
                break;
            case 'K':
                if (w.size() != 4 || !takeDevices(1, 2))
                    return fail("a coupling needs a name, two inductors and a coefficient");
                // The coefficient must be nonzero and within -1 to 1, so 1 and -1 are allowed.
                if (!takeValue() || !(std::abs(card.value) > 0 && std::abs(card.value) <= 1))
                    return fail("the coupling " + shown(w[3]) + " is not a number from -1 to 1 "
                                "other than 0");
                break;
            default: {  // V, I
                if (w.size() < 3) return fail("a source card needs a name, two nodes and a value");
                if (auto problem = takeNodes(2)) return fail(*problem);
                const auto source = sourceWords(w);
                if (!source)
                    return fail("a source card holds [DC] value and AC [magnitude [phase]] "
                                "after its nodes");
                card.sourceText = *source;
            }
        }
        parsed.deck.cards.push_back(std::move(card));
        cardLines.push_back(entry.line);
        parsed.read.push_back(entry);
    }

    // Couplings and controlled sources refer to cards anywhere in the file.
    const auto letterOf = [&names](const std::string& name) -> char {
        const auto found = names.find(upperCase(name));
        return found == names.end() ? '\0' : found->second.letter;
    };
    // These checks run only after every card is read, because a card may name a card that appears
    // later in the file.
    for (std::size_t k = 0; k < parsed.deck.cards.size(); ++k) {
        const auto& card = parsed.deck.cards[k];
        if (card.letter == 'K') {
            for (const auto& inductor : card.devices)
                if (letterOf(inductor) != 'L')
                    return refuse(cardLines[k], card.name + " couples " + shown(inductor) +
                                                    ", which is no inductor of this circuit");
            // The comparison ignores case, as the names map does.
            if (upperCase(card.devices[0]) == upperCase(card.devices[1]))
                return refuse(cardLines[k], card.name + " couples " + card.devices[0] +
                                                " with itself");
        } else if ((card.letter == 'F' || card.letter == 'H') &&
                   letterOf(card.devices[0]) != 'V') {
            return refuse(cardLines[k], card.name + " is controlled by " +
                                            shown(card.devices[0]) +
                                            ", which is no voltage source of this circuit");
        }
    }
    return parsed;
}

std::string cardLine(const SpiceCard& card) {
    std::string line = card.name;
    const auto add = [&line](const std::vector<std::string>& words) {
        for (const auto& word : words)
            line += " " + word;
    };
    if (card.letter == 'V' || card.letter == 'I') {
        add(card.nodes);
        return line + (card.sourceText.empty() ? "" : " " + card.sourceText);
    }
    if (card.letter == 'K') {
        add(card.devices);
    } else {
        add(card.nodes);
        add(card.devices);
    }
    // "1k" goes out as "1k" while the value is still 1000; once value is set to 2200, the line
    // carries "2200".
    const bool asWritten = !card.valueText.empty() && card.value == card.fileValue;
    return line + " " + (asWritten ? card.valueText : simulatorNumber(card.value));
}

std::vector<std::string> deckLines(const SpiceDeck& deck) {
    std::vector<std::string> lines;
    // The two extra slots hold the title and ".end". The sweep and output node stay in the deck's
    // fields and are not written as cards.
    lines.reserve(deck.cards.size() + 2);
    lines.push_back(simulatorTitle);
    for (const auto& card : deck.cards)
        lines.push_back(cardLine(card));
    lines.push_back(".end");
    return lines;
}

}  // namespace quarnel::core::simulation
