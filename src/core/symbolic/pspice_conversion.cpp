/*
 * Turns a circuit file into netsym's card text. The file first passes the simulator's reader. Each
 * card it read is normalised, split into fields, and then rewritten or dropped in turn. The fields
 * of the previous input line, and whether that line became a card, are carried to the next card so
 * that a series link can be absorbed. .AC and .PROBE cards supply fstart, fend and the output node
 * for the closing I, O and F cards, which are appended once all cards are collected.
 */
#include "core/symbolic/pspice_conversion.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/common/number_text.h"
#include "core/common/text_lines.h"
#include "core/simulation/spice_deck.h"

namespace quarnel::core::symbolic {

namespace {

// Replaces non-overlapping occurrences left to right, resuming after each replaced one: replacing
// two blanks by one in a run of five blanks gives three.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string::npos;
         start = at + from.size()) {
        result.append(text, start, at - start);
        result.append(to);
    }
    result.append(text, start);
    return result;
}

std::string normalise(std::string_view raw) {
    std::string line(raw);
    // Tabs and other blanks separate fields as spaces do.
    std::replace_if(
        line.begin(), line.end(),
        [](unsigned char c) { return c == '\t' || c == '\v' || c == '\f'; }, ' ');
    // The passes run longest first, and each works on what the previous pass left: six blanks
    // become two after the five-blank pass and one after the two-blank pass.
    for (std::string_view run : {"     ", "    ", "   ", "  "})
        line = replaceAll(line, run, " ");
    std::transform(line.begin(), line.end(), line.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return line;
}

// Fields 1, 2, 3, ... of a line split at every single blank; field(n) past the end is "".
class Fields {
  public:
    Fields() = default;
    // Splits at every single blank, so two adjacent blanks or a leading blank give an empty field,
    // and an empty line gives one empty field.
    explicit Fields(const std::string& line) {
        std::size_t start = 0;
        for (std::size_t at; (at = line.find(' ', start)) != std::string::npos; start = at + 1)
            fields_.push_back(line.substr(start, at - start));
        fields_.push_back(line.substr(start));
    }
    const std::string& operator()(std::size_t n) const {
        // An out-of-range field returns a reference to one shared static empty string, which stays
        // valid for the program's lifetime.
        static const std::string empty;
        return n >= 1 && n <= fields_.size() ? fields_[n - 1] : empty;
    }

  private:
    std::vector<std::string> fields_;
};

// The blank-separated words of a line, however many blanks stand between them.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::size_t at = 0;
    // Unlike Fields, a run of blanks counts as one separator and no empty words arise: "  A  B "
    // gives A and B.
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        result.push_back(line.substr(at, end - at));
        at = end;
    }
    return result;
}

bool containsAny(const std::string& line, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return line.find(w) != std::string::npos; });
}

// Whether the card, leading blanks aside, begins with `word` (a node named LINE is no sweep).
bool opens(std::string_view line, std::string_view word) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string_view::npos && line.substr(first).starts_with(word);
}

}  // namespace

// Upper-cases the text first so that suffixes match in either case, then scans for the end of the
// number.
double spiceValue(std::string_view field) {
    std::string text(field);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The number ends where the first letter after its digits starts (an exponent's E or D
    // followed by a sign or digit belongs to the number).
    std::size_t end = 0;
    while (end < text.size()) {
        const char c = text[end];
        // An exponent letter advances over itself and its sign or first digit together: "1E+10" is
        // scanned as 1, E+, 1, 0, so the whole text is the number. In "4.7N" the scan stops at N.
        const bool exponent = (c == 'E' || c == 'D') && end + 1 < text.size() &&
                              (std::isdigit(static_cast<unsigned char>(text[end + 1])) ||
                               text[end + 1] == '+' || text[end + 1] == '-');
        if (std::isalpha(static_cast<unsigned char>(c)) && !exponent) break;
        end += exponent ? 2 : 1;
    }
    const double number = numericValue(std::string_view(text).substr(0, end));
    // MEG and MIL come before M in the table because the first prefix that matches wins, so
    // "2.2MEG" is not read as milli. Letters that match no entry leave the number unscaled.
    const std::string_view suffix = std::string_view(text).substr(end);
    // clang-format off
    static constexpr std::pair<std::string_view, double> kScales[] = {
        {"MEG", 1e6}, {"MIL", 25.4e-6}, {"T", 1e12}, {"G", 1e9}, {"K", 1e3},
        {"M", 1e-3},  {"U", 1e-6},      {"N", 1e-9}, {"P", 1e-12}, {"F", 1e-15}};
    // clang-format on
    for (const auto& [name, scale] : kScales)
        if (suffix.starts_with(name)) return number * scale;
    return number;
}

PspiceConversion convertPspiceNetlist(std::string_view cirText) {
    PspiceConversion result;
    std::vector<std::string> cards;
    Fields previous;
    bool previousIsCard = false;

    // Only what the simulator's reader accepts reaches netsym: the title, comments, refused
    // cards and everything after .END never do.
    const auto parsed = simulation::parseSpiceDeck(splitLines(cirText));
    // A refused card stops the conversion before any card is made: cardsProduced stays false and
    // cardText empty.
    if (parsed.error) {
        result.error = *parsed.error;
        return result;
    }
    for (const auto& card : parsed.read) {
        const std::string normalised = normalise(card.text);
        const Fields fields(normalised);
        std::string line = normalised;

        // resistor stays true for the whole iteration, even after a link has absorbed the previous
        // card into this line.
        const bool resistor = fields(1).starts_with('R');
        if (resistor) {
            const double v = spiceValue(fields(4));
            // For example, "L1 1 2 10M" followed by "R3 2 3 0.01": R3 is a link, and its node 2
            // equals L1's field 3. L1's card is taken back and the line becomes "L1 1 3 10M".
            if (v != 0.0 && v < 0.06) {
                // Entries beyond kZeroOhmListSize are not recorded, but the link is still
                // absorbed.
                if (result.zeroOhmEntries.size() < kZeroOhmListSize)
                    result.zeroOhmEntries.push_back(" " + fields(1));
                if (fields(2) == previous(3) && previous(1).find('R') == std::string::npos) {
                    if (previousIsCard) cards.pop_back();
                    line = previous(1) + " " + previous(2) + " " + fields(3) + " " + previous(4);
                }
            }
        }

        // The test runs on the line as possibly rewritten by a link. The gain in field 6 is left
        // out: "EAMP1 4 0 2 3 1E6" becomes "A1 3 2 4 0".
        if (const Fields current(line); current(1).find("EAMP") != std::string::npos) {
            result.hasAmplifier = true;
            line = replaceAll(current(1) + " " + current(5) + " " + current(4) + " " + current(2) +
                                  " " + current(3),
                              "EAMP", "A");
        }

        bool isCard = false;
        // The words match anywhere in the line, not only as whole fields. The leakage test reads
        // the original field 4, even when the line was rewritten.
        if (containsAny(line, {"*", "WIDTH", "VIN", "PRINT", "END"}) ||
            (resistor && spiceValue(fields(4)) >= kLeakageResistance)) {
            // dropped
        } else if (opens(line, ".AC") && line.find("LIN") != std::string::npos) {
            const std::vector<std::string> sweep = words(line);
            // Words 4 and 5 of ".AC LIN 100 10 100K" give fstart "10" and fend "100K"; a shorter
            // card leaves them empty.
            result.fstart = sweep.size() > 3 ? sweep[3] : "";
            result.fend = sweep.size() > 4 ? sweep[4] : "";
        } else if (opens(line, ".PROBE")) {
            // The first node of the first VM( ... ), blanks kept: "VM( 4 )" gives " 4 ".
            if (const std::size_t at = line.find("VM("); at != std::string::npos) {
                // Without a ")" the count is huge, and substr takes the rest of the line.
                const std::string inside = line.substr(at + 3, line.find(')', at) - at - 3);
                result.outputNode = inside.substr(0, inside.find(','));
            }
        } else if (line.front() == '.') {
            // another dot card (a DEC sweep, .WIDTH): nothing for netsym
        } else {
            cards.push_back(line);
            isCard = true;
        }
        // previous holds this line's input fields and never the rewritten ones, so the next line
        // is compared with this line as it was read.
        previous = fields;
        previousIsCard = isCard;
    }

    // Without cards the result carries no text, not even the closing cards.
    result.cardsProduced = !cards.empty();
    if (!result.cardsProduced) return result;
    for (const std::string& card : cards)
        result.cardText += "\n" + card;
    result.cardText += "\nI          1";
    result.cardText += "\nO          " + result.outputNode;
    // fstart and fend go in as written and are empty when there was no LIN sweep.
    result.cardText += "\nF  " + result.fstart + "   " + result.fend + "  0   1.258925412";
    result.cardText += "\nEND";
    return result;
}

}  // namespace quarnel::core::symbolic
