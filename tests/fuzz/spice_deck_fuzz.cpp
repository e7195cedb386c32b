// A circuit file as verify and the As Built window read it, and everything made of it that
// leaves the program: the lines the simulator is given (the file's circuit and the circuit
// as built, with standard values and a modelled amplifier), the output node its commands
// name, the standard-values rewrite and the netsym cards. The oracle: the simulator gets a
// fixed title and element cards of checked words only, never a dot command or a word outside
// letters, digits, "_" and the characters of a number.
#include <cctype>
#include <string_view>

#include "core/simulation/ac_analysis.h"
#include "core/simulation/spice_deck.h"
#include "core/symbolic/pspice_conversion.h"
#include "core/synthesis/standard_values.h"
#include "fuzz_input.h"

using namespace quarnel::core;

namespace {

bool isNumberWord(std::string_view word) {
    if (word.empty()) return false;
    const char first = word.front();
    if (!std::isdigit(static_cast<unsigned char>(first)) && first != '.' && first != '+' &&
        first != '-')
        return false;
    for (const char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '-')
            return false;
    return true;
}

std::vector<std::string_view> blankWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

void checkSimulatorLines(const std::vector<std::string>& lines, std::size_t cards) {
    FUZZ_CHECK(lines.size() == cards + 2);
    FUZZ_CHECK(lines.front() == "* circuit");
    FUZZ_CHECK(lines.back() == ".end");
    for (std::size_t k = 1; k + 1 < lines.size(); ++k) {
        const auto words = blankWords(lines[k]);
        FUZZ_CHECK(words.size() >= 3);
        FUZZ_CHECK(simulation::isSimulatorName(words.front()));
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(lines[k][0])));
        FUZZ_CHECK(std::string_view("RCLVIEGFHK").find(letter) != std::string_view::npos);
        for (const auto word : words)
            FUZZ_CHECK(simulation::isSimulatorName(word) || isNumberWord(word));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = fuzzLines(data, size);
    const auto parsed = simulation::parseSpiceDeck(lines);
    const auto conversion = symbolic::convertPspiceNetlist(fuzzText(data, size));
    FUZZ_CHECK(conversion.error == parsed.error);
    if (parsed.error) {
        FUZZ_CHECK(parsed.error->starts_with("Line ") ||
                   *parsed.error == "The circuit file is empty");
        for (const char c : *parsed.error)
            FUZZ_CHECK(std::isprint(static_cast<unsigned char>(c)));
        FUZZ_CHECK(parsed.deck.cards.empty() && parsed.read.empty());
        FUZZ_CHECK(!conversion.cardsProduced);
        return 0;
    }
    const auto& deck = parsed.deck;
    checkSimulatorLines(simulation::deckLines(deck), deck.cards.size());
    simulation::BuildOptions options;
    options.standard = simulation::StandardSeries{synthesis::Series::E24, synthesis::Series::E24};
    options.opAmp.kind = simulation::OpAmpModel::Kind::Macro;
    options.opAmp.gbwHz = 1e6;
    options.opAmp.outputOhms = 75;
    const auto built = simulation::builtDeck(deck, options);
    checkSimulatorLines(simulation::deckLines(built), built.cards.size());
    const std::string node = simulation::outputNodeOf(deck);
    FUZZ_CHECK(node.empty() || simulation::isSimulatorName(node));

    // The rewrite holds only cards the reader accepts again.
    const auto rewritten = synthesis::rewriteWithStandardValues(
        lines, {synthesis::ResistorChoice::FivePercent, true, true});
    if (!rewritten.message) {
        const auto again = simulation::parseSpiceDeck(splitLines(rewritten.text));
        FUZZ_CHECK(!again.error);
        FUZZ_CHECK(again.deck.cards.size() == deck.cards.size());
    }

    // netsym's cards: no dot command, nothing but words and separators.
    for (const auto& card : splitLines(conversion.cardText)) {
        FUZZ_CHECK(card.empty() || card.front() != '.');
        for (const char c : card)
            FUZZ_CHECK(std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '\t' ||
                       c == ',' || c == '_' || c == '.' || c == '+' || c == '-');
    }
    return 0;
}
