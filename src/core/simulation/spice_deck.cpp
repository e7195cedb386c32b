#include "core/simulation/simulation_helpers.h"
#include "core/simulation/spice_deck.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace quarnel::core::simulation {

namespace {

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

std::string lineLabel(std::size_t index) { return "Line " + std::to_string(index + 1) + ": "; }

// The node of "VM(n)", "V(n)" or "VM( n )" in the words of a .PRINT card.
std::string printedNode(const std::string& cardText) {
    const std::string u = upperCase(cardText);
    const auto open = u.find('(', u.find("V"));
    const auto close = u.find(')', open);
    if (open == std::string::npos || close == std::string::npos) return {};
    const std::string inside = trimmed(cardText.substr(open + 1, close - open - 1));
    return inside.substr(0, inside.find(','));
}

}  // namespace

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
    parsed.deck.title = trimmed(lines.front());
    // Join continuation lines to their card, remembering the line each card started on.
    std::vector<std::pair<std::size_t, std::string>> cards;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = trimmed(lines[i]);
        if (line.empty() || line[0] == '*') continue;
        if (line[0] == '+' && !cards.empty()) {
            cards.back().second += " " + line.substr(1);
            continue;
        }
        cards.emplace_back(i, line);
    }
    for (const auto& entry : cards) {
        const std::size_t index = entry.first;
        const std::string& text = entry.second;
        const auto fail = [&](const std::string& why) {
            parsed.error = lineLabel(index) + why + " (" + text + ")";
        };
        const auto w = words(text);
        const char letter =
            static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
        if (letter == '.') {
            const std::string keyword = upperCase(w.front());
            if (keyword == ".END") break;
            if (keyword == ".AC") {
                AcSweep sweep;
                const std::string spacing = w.size() > 1 ? upperCase(w[1]) : "";
                const auto number = [&w](std::size_t k) {
                    return w.size() > k ? spiceNumber(w[k]).value_or(-1.0) : -1.0;
                };
                const double points = number(2), start = number(3), stop = number(4);
                if ((spacing != "LIN" && spacing != "DEC") || !(points >= 1 && points < 1e8) ||
                    !(start >= 0) || !(stop >= start) || !std::isfinite(stop)) {
                    fail("an .AC card needs LIN or DEC, a number of points and two frequencies");
                    return parsed;
                }
                sweep.spacing =
                    spacing == "LIN" ? AcSweep::Spacing::Linear : AcSweep::Spacing::Decade;
                sweep.points = static_cast<int>(points);
                sweep.startHz = start;
                sweep.stopHz = stop;
                parsed.deck.sweep = sweep;
            } else if ((keyword == ".PRINT" || keyword == ".PROBE") &&
                       parsed.deck.outputNode.empty()) {
                parsed.deck.outputNode = printedNode(text);
            }
            continue;
        }
        SpiceCard card;
        card.letter = letter;
        card.name = w.front();
        if (letter == 'R' || letter == 'C' || letter == 'L') {
            const auto value = w.size() > 3 ? spiceNumber(w[3]) : std::nullopt;
            if (w.size() < 4) {
                fail("an element card needs a name, two nodes and a value");
                return parsed;
            }
            if (!value || !std::isfinite(*value) || *value <= 0) {
                fail("the value " + w[3] + " is not a positive number");
                return parsed;
            }
            card.nodes = {w[1], w[2]};
            card.value = *value;
        } else if (letter == 'E') {
            const auto gain = w.size() > 5 ? spiceNumber(w[5]) : std::nullopt;
            if (w.size() < 6 || !gain || !std::isfinite(*gain)) {
                fail("an amplifier card needs a name, four nodes and a gain");
                return parsed;
            }
            card.nodes = {w[1], w[2], w[3], w[4]};
            card.value = *gain;
        } else if (std::isalpha(static_cast<unsigned char>(letter))) {
            card.text = text;
        } else {
            fail("not a circuit card");
            return parsed;
        }
        if (card.text.empty()) {
            card.source = text;
            card.sourceValue = card.value;
        }
        parsed.deck.cards.push_back(std::move(card));
    }
    return parsed;
}

std::string cardLine(const SpiceCard& card) {
    if (!card.text.empty()) return card.text;
    if (!card.source.empty() && card.value == card.sourceValue) return card.source;
    std::string line = card.name;
    for (const auto& node : card.nodes)
        line += " " + node;
    return line + " " + simulatorNumber(card.value);
}

std::vector<std::string> deckLines(const SpiceDeck& deck) {
    std::vector<std::string> lines;
    lines.reserve(deck.cards.size() + 2);
    lines.push_back(deck.title.empty() ? "* circuit" : deck.title);
    for (const auto& card : deck.cards)
        lines.push_back(cardLine(card));
    lines.push_back(".end");
    return lines;
}

}  // namespace quarnel::core::simulation
