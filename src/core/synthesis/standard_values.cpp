#include "core/synthesis/standard_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/common/number_text.h"
#include "core/simulation/spice_deck.h"
#include "core/synthesis/circuit.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::synthesis {
namespace {

// IEC 60063 preferred numbers, one decade from 10 down to 1.
// clang-format off
constexpr std::array<double, 13> e12 = {10, 8.2, 6.8, 5.6, 4.7, 3.9, 3.3, 2.7, 2.2, 1.8, 1.5, 1.2, 1};
constexpr std::array<double, 25> e24 = {10, 9.1, 8.2, 7.5, 6.8, 6.2, 5.6, 5.1, 4.7, 4.3, 3.9, 3.6,
                                        3.3, 3, 2.7, 2.4, 2.2, 2, 1.8, 1.6, 1.5, 1.3, 1.2, 1.1, 1};
constexpr std::array<double, 97> e96 = {
    10,   9.76, 9.53, 9.31, 9.09, 8.87, 8.66, 8.45, 8.25, 8.06, 7.87, 7.68, 7.5,  7.32, 7.15, 6.98,
    6.81, 6.65, 6.49, 6.34, 6.19, 6.04, 5.9,  5.76, 5.62, 5.49, 5.36, 5.23, 5.11, 4.99, 4.87, 4.75,
    4.64, 4.53, 4.42, 4.32, 4.22, 4.12, 4.02, 3.92, 3.83, 3.74, 3.65, 3.57, 3.48, 3.4,  3.32, 3.24,
    3.16, 3.09, 3.01, 2.94, 2.87, 2.8,  2.74, 2.67, 2.61, 2.55, 2.49, 2.43, 2.37, 2.32, 2.26, 2.21,
    2.15, 2.1,  2.05, 2,    1.96, 1.91, 1.87, 1.82, 1.78, 1.74, 1.69, 1.65, 1.62, 1.58, 1.54, 1.5,
    1.47, 1.43, 1.4,  1.37, 1.33, 1.3,  1.27, 1.24, 1.21, 1.18, 1.15, 1.13, 1.1,  1.07, 1.05, 1.02,
    1};
// clang-format on

// The replacement tables of the circuit-file rewrite: the same decades with 9.1 and 9.31
// nudged up so that an exact tie resolves towards them.
constexpr std::array<double, 25> e24Replacement = [] {
    auto table = e24;
    table[1] = 9.100001;
    return table;
}();
constexpr std::array<double, 97> e96Replacement = [] {
    auto table = e96;
    table[3] = 9.310001;
    return table;
}();

constexpr std::array<double, 5> capacitorSteps = {0.22, 0.33, 0.47, 0.68, 1.0};
constexpr int capacitorDecades = 21;  // 10^8 down to 10^-12

// Candidate i·5 + j of the capacitor series: steps[j] × 10^(8 − i), rounded to 15 significant
// digits so that the decades hold exactly the values written in the tables.
double capacitorCandidate(int decade, int step) {
    const double raw = capacitorSteps[static_cast<std::size_t>(step)] * std::pow(10.0, 8 - decade);
    return numericValue(numberText(raw));
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return std::string(s.substr(first, last - first + 1));
}

// A plain number: the whole text (blanks around it aside) reads as one decimal or exponent
// number.
std::optional<double> plainNumber(std::string_view text) {
    const std::string t = trimmed(text);
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The entry of a decade table nearest to v > 0 (see nearestStandardValue) and the power of
// ten it is scaled by; nullopt for values that are not positive and finite.
struct NearestEntry {
    std::size_t index = 0;
    double scale = 1;
};
std::optional<NearestEntry> nearestEntry(double v, std::span<const double> decade) {
    if (!(v > 0) || !std::isfinite(v) || decade.empty()) return std::nullopt;
    const double logValue = std::log10(v);
    const double exponent = std::floor(logValue);
    const double m = std::pow(10.0, logValue - exponent);
    std::size_t chosen = 0;
    for (std::size_t k = 1; k < decade.size(); ++k) {
        if (std::fabs(decade[k] - m) < std::fabs(decade[chosen] - m)) chosen = k;
    }
    return NearestEntry{chosen, std::pow(10.0, exponent)};
}

// The standard value the circuit-file rewrite writes: chosen in the replacement table (which
// settles exact ties towards 9.1 and 9.31), written as the series' own entry.
double rewrittenValue(double v, Series series) {
    const auto nearest = nearestEntry(v, seriesDecade(series, true));
    const double standard = nearest ? seriesDecade(series)[nearest->index] * nearest->scale : v;
    return std::isfinite(standard) ? standard : v;  // 10 × 10^308 stays what it was
}

// The kind of an element card by its first letter (either case).
std::optional<ElementKind> elementKind(char letter) {
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'R':
            return ElementKind::Resistor;
        case 'C':
            return ElementKind::Capacitor;
        case 'L':
            return ElementKind::Inductor;
        default:
            return std::nullopt;
    }
}

// An element card as the reader passed it ("NAME NODE1 NODE2 VALUE", any of blanks, tabs
// and commas between the words) read as an element of `kind` named NAME, with the nodes as
// written; nullopt when a node or the value is not a plain number.
struct RewrittenElement {
    Element element;
    std::string nodes[2];
};
std::optional<RewrittenElement> parseElementCard(const std::string& card, ElementKind kind) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = card.find_first_not_of(" \t,", at)) != std::string::npos) {
        const auto end = std::min(card.find_first_of(" \t,", at), card.size());
        words.push_back(card.substr(at, end - at));
        at = end;
    }
    if (words.size() != 4) return std::nullopt;
    const auto node1 = plainNumber(words[1]);
    const auto node2 = plainNumber(words[2]);
    const auto value = plainNumber(words[3]);
    if (!node1 || !node2 || !value) return std::nullopt;
    RewrittenElement read;
    read.element.kind = kind;
    read.element.name = words[0];
    read.element.nodes = {NetNode::fromNumber(*node1), NetNode::fromNumber(*node2)};
    read.element.value = *value;
    read.nodes[0] = words[1];
    read.nodes[1] = words[2];
    return read;
}

// The element line of the rewritten file: "NAME   NODE1, NODE2,VALUE" (the nodes as read,
// the value in the number text form, so "R1   1, 2, 1600").
std::string rewrittenLine(const RewrittenElement& read) {
    return read.element.name + "   " + read.nodes[0] + ", " + read.nodes[1] + "," +
           valueText(read.element);
}

// The title of the rewritten file: the file's own when it is a comment of letters, digits,
// blanks and "=,+-" (as this program writes them), else a fixed one.
std::string rewrittenTitle(const std::string& title) {
    const auto safe = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr(" =,+-", c) != nullptr;
    };
    const std::string t = trimmed(title);
    if (t.rfind("* ", 0) == 0 && std::all_of(t.begin() + 2, t.end(), safe)) return t;
    return "* circuit";
}

std::optional<Series> replacementSeries(ElementKind kind, const StdValuesChoice& choice) {
    switch (kind) {
        case ElementKind::Resistor:
            switch (choice.resistors) {
                case ResistorChoice::NoChange:
                    return std::nullopt;
                case ResistorChoice::OnePercent:
                    return Series::E96;
                case ResistorChoice::FivePercent:
                    return Series::E24;
                case ResistorChoice::TenPercent:
                    return Series::E12;
            }
            return std::nullopt;
        case ElementKind::Capacitor:
            return choice.capacitors ? std::optional(Series::E24) : std::nullopt;
        case ElementKind::Inductor:
            return choice.inductors ? std::optional(Series::E24) : std::nullopt;
        default:
            return std::nullopt;
    }
}

// A table value with exactly two decimals ("9.10", "10.00"), built on the number text form.
std::string twoDecimals(double value) {
    std::string text = fieldText(value);
    const auto dot = text.find('.');
    if (dot == std::string::npos) return text + ".00";
    text.append(2 - std::min<std::size_t>(2, text.size() - dot - 1), '0');
    return text;
}

}  // namespace

std::span<const double> seriesDecade(Series series, bool forReplacement) {
    switch (series) {
        case Series::E12:
            return e12;
        case Series::E24:
            return forReplacement ? std::span<const double>(e24Replacement)
                                  : std::span<const double>(e24);
        case Series::E96:
            return forReplacement ? std::span<const double>(e96Replacement)
                                  : std::span<const double>(e96);
    }
    return e12;
}

double nearestStandardValue(double v, std::span<const double> decade) {
    const auto nearest = nearestEntry(v, decade);
    return nearest ? decade[nearest->index] * nearest->scale : v;
}

double nearestStandardValue(double v, Series series) {
    return nearestStandardValue(v, seriesDecade(series));
}

double standardCapacitor(double farads) {
    double best = 0;
    double bestDistance = 1000000;
    for (int i = 0; i < capacitorDecades; ++i) {
        for (int j = 0; j < static_cast<int>(capacitorSteps.size()); ++j) {
            const double candidate = capacitorCandidate(i, j);
            if (std::fabs(candidate - farads) < bestDistance) {
                bestDistance = std::fabs(candidate - farads);
                best = candidate;
            }
        }
    }
    return best;
}

double standardCapacitorFactor(double farads, std::span<const double> heldResistors) {
    double fact = standardCapacitor(farads) / farads;
    for (const double r : heldResistors) {
        if (static_cast<float>(r) > 500000.0f) {
            fact *= 10;
            break;
        }
    }
    return fact;
}

double capacitorPowerOfTenAbove(double minimum) {
    double chosen = 0;
    for (int i = 0; i < capacitorDecades; ++i) {
        for (int j = 0; j < static_cast<int>(capacitorSteps.size()); ++j) {
            const double candidate = capacitorCandidate(i, j);
            if (candidate > minimum) chosen = candidate;
        }
    }
    // Beyond the table (a minimum above 10^8 F): the same rule in closed form.
    if (chosen == 0) chosen = std::pow(10.0, std::floor(std::log10(minimum)) + 1);
    return chosen;
}

StdValuesOutcome rewriteWithStandardValues(const std::vector<std::string>& lines,
                                           const StdValuesChoice& choice) {
    StdValuesOutcome outcome;
    const auto parsed = simulation::parseSpiceDeck(lines);
    if (parsed.error) {
        outcome.message = *parsed.error;
        return outcome;
    }
    if (parsed.deck.cards.empty()) {
        outcome.message = errorInInputFile;
        return outcome;
    }
    outcome.text = rewrittenTitle(lines.front()) + "\n";
    for (const auto& card : parsed.read) {
        const auto kind = elementKind(card.text.front());
        if (!kind) {
            outcome.text += card.text + "\n";
            continue;
        }
        auto read = parseElementCard(card.text, *kind);
        if (!read) {
            outcome.message = errorInInputFile;
            return outcome;
        }
        if (const auto series = replacementSeries(read->element.kind, choice))
            read->element.value = rewrittenValue(read->element.value, *series);
        outcome.text += rewrittenLine(*read) + "\n";
    }
    outcome.text += ".END\n";
    return outcome;
}

std::string proposedStandardValuesName(const std::string& chosenPath,
                                       const StdValuesChoice& choice) {
    // Only the file name's own extension goes: folders may hold dots (".local/share").
    const std::size_t fileStart = chosenPath.find_last_of("/\\") + 1;  // 0 without a folder
    const std::size_t dot = chosenPath.rfind('.');
    std::string name =
        dot != std::string::npos && dot > fileStart ? chosenPath.substr(0, dot) : chosenPath;
    if (choice.resistors == ResistorChoice::TenPercent) name += "_R10";
    if (choice.resistors == ResistorChoice::FivePercent) name += "_R5";
    if (choice.capacitors) name += "_C5";
    if (choice.inductors) name += "_L5";
    if (choice.resistors == ResistorChoice::OnePercent) name += "_R1";
    return name + ".cir";
}

std::string seriesDisplayText(Series series) {
    const auto decade = seriesDecade(series);
    std::string text;
    if (series == Series::E12) {
        for (const double value : decade)
            text += numberText(value);
        return text;
    }
    for (std::size_t i = 0; i < decade.size(); ++i) {
        text += twoDecimals(decade[i]) + " ";
        if ((i + 1) % 10 == 0) text += "\n ";
    }
    return text;
}

StdValuesOutcome stdValuesRewrite(const std::filesystem::path& input, const StdValuesChoice& choice,
                                  const std::filesystem::path& output) {
    const auto lines = workfiles::readLinesAt(input);
    if (!lines) return {{}, "Cannot read " + input.string()};
    auto outcome = rewriteWithStandardValues(*lines, choice);
    if (!outcome.message) workfiles::writeTextAt(output, outcome.text + "\n");
    return outcome;
}

}  // namespace quarnel::core::synthesis
