/*
 * Parses a field's text as a number with an optional trailing multiplier. Blanks are removed,
 * leadingNumber takes the numeric prefix, and whatever remains must match one entry of the
 * multiplier table exactly. engineeringValue and readEngineeringNumber are views of that same
 * result, and refusedNumberMessage builds the text shown for a refusal.
 */
#include "core/common/engineering_number.h"

#include <array>
#include <cctype>
#include <cmath>

#include "core/common/number_text.h"

namespace quarnel::core {
namespace {

struct Multiplier {
    std::string_view text;
    double factor;
    bool anyCase;  // false: the letter's case decides (m milli, M mega)
};

// "meg" comes before "m" and "M", so that the longer spelling wins.
constexpr std::array<Multiplier, 10> multipliers{{
    {"meg", 1E+06, true},
    {"m", 1E-03, false},
    {"M", 1E+06, false},
    {"p", 1E-12, true},
    {"n", 1E-09, true},
    {"u", 1E-06, true},
    {"\xC2\xB5", 1E-06, false},  // micro sign
    {"\xCE\xBC", 1E-06, false},  // Greek small letter mu
    {"k", 1E+03, true},
    {"g", 1E+09, true},
}};

bool sameText(std::string_view a, std::string_view b, bool anyCase) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // With anyCase, both bytes are compared in lower case, so "MEG" matches "meg"; otherwise
        // the bytes must be equal, which keeps "m" and "M" apart and compares the two-byte micro
        // spellings byte by byte.
        if (anyCase ? std::tolower(x) != std::tolower(y) : x != y) return false;
    }
    return true;
}

}  // namespace

EngineeringNumber parseEngineeringNumber(std::string_view text) {
    const std::string compact = withoutBlanks(text);
    if (compact.empty()) return {EngineeringNumber::Form::Empty, 0.0};
    // The refused value is read from the original text by numericValue; for example, "1kHz" is
    // refused with value 1.
    const EngineeringNumber refused{EngineeringNumber::Form::Refused, numericValue(text)};
    const auto number = leadingNumber(compact);
    if (number.length == 0) return refused;
    const std::string_view rest = std::string_view(compact).substr(number.length);
    double value = number.value;
    if (!rest.empty()) {
        const Multiplier* found = nullptr;
        for (const auto& m : multipliers) {
            // The whole rest must equal one multiplier: for "4.7k" it finds k and gives 4700,
            // while for "1kHz" it finds none.
            if (sameText(rest, m.text, m.anyCase)) {
                found = &m;
                break;
            }
        }
        if (!found) return refused;
        value *= found->factor;
    }
    // Catches overflow from the exponent or the multiplier, such as "1e999" or "1e305G".
    if (!std::isfinite(value)) return refused;
    return {EngineeringNumber::Form::Number, value};
}

double engineeringValue(std::string_view text) {
    return parseEngineeringNumber(text).value;
}

bool readEngineeringNumber(std::string_view text, double& value) {
    const auto number = parseEngineeringNumber(text);
    if (number.form != EngineeringNumber::Form::Number) return false;
    value = number.value;
    return true;
}

std::string refusedNumberMessage(std::string_view fieldName, std::string_view text) {
    return std::string(fieldName) + ": \"" + std::string(text) +
           "\" is not a number. Type a number with an optional multiplier p, n, u, m, k, M "
           "(or Meg) or G, such as 4.7k or 2.2Meg.";
}

}  // namespace quarnel::core
