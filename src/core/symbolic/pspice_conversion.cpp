#include "core/symbolic/pspice_conversion.h"

#include <algorithm>
#include <cctype>

#include "core/common/number_text.h"
#include "core/symbolic/text_lines.h"

namespace quarnel::core::symbolic {

namespace {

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
    explicit Fields(const std::string& line) {
        std::size_t start = 0;
        for (std::size_t at; (at = line.find(' ', start)) != std::string::npos; start = at + 1)
            fields_.push_back(line.substr(start, at - start));
        fields_.push_back(line.substr(start));
    }
    const std::string& operator()(std::size_t n) const {
        static const std::string empty;
        return n >= 1 && n <= fields_.size() ? fields_[n - 1] : empty;
    }

  private:
    std::vector<std::string> fields_;
};

bool containsAny(const std::string& line, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return line.find(w) != std::string::npos; });
}

}  // namespace

PspiceConversion convertPspiceNetlist(std::string_view cirText) {
    PspiceConversion result;
    std::vector<std::string> cards;
    Fields previous;
    bool previousIsCard = false;

    for (const std::string& raw : splitLines(cirText)) {
        const std::string normalised = normalise(raw);
        const Fields fields(normalised);
        std::string line = normalised;

        if (fields(1).starts_with('R')) {
            const double v = numericValue(fields(4));
            if (v != 0.0 && v < 0.06) {
                if (result.zeroOhmEntries.size() < kZeroOhmListSize)
                    result.zeroOhmEntries.push_back(" " + fields(1));
                if (fields(2) == previous(3) && previous(1).find('R') == std::string::npos) {
                    if (previousIsCard) cards.pop_back();
                    line = previous(1) + " " + previous(2) + " " + fields(3) + " " + previous(4);
                }
            }
        }

        if (const Fields current(line); current(1).find("EAMP") != std::string::npos) {
            result.hasAmplifier = true;
            line = replaceAll(current(1) + " " + current(5) + " " + current(4) + " " + current(2) +
                                  " " + current(3),
                              "EAMP", "A");
        }

        bool isCard = false;
        if (containsAny(line, {"*", "10000000000", "1000000000", "WIDTH", "VIN", "PRINT", "END"})) {
            // dropped
        } else if (line.find("LIN") != std::string::npos) {
            const Fields sweep(line);
            result.fstart = sweep(4);
            result.fend = sweep(5);
        } else if (line.find("PROBE") != std::string::npos) {
            if (const std::size_t at = line.find("VM("); at != std::string::npos)
                result.outputNode = replaceAll(replaceAll(line.substr(at), "VM(", ""), ")", "");
        } else {
            cards.push_back(line);
            isCard = true;
        }
        previous = fields;
        previousIsCard = isCard;
    }

    result.cardsProduced = !cards.empty();
    if (!result.cardsProduced) return result;
    for (const std::string& card : cards)
        result.cardText += "\n" + card;
    result.cardText += "\nI          1";
    result.cardText += "\nO          " + result.outputNode;
    result.cardText += "\nF  " + result.fstart + "   " + result.fend + "  0   1.258925412";
    result.cardText += "\nEND";
    return result;
}

}  // namespace quarnel::core::symbolic
