/*
 * Formats doubles as number text and reads numbers back from compact text. magnitudeText does the
 * formatting, and signedText puts "-" or a blank in front. The numberText and singleText families
 * use 15 or 7 significant digits, and singleText first rounds through float. The printed forms add
 * a trailing blank and the field forms drop the leading one. leadingNumber scans the longest
 * numeric prefix for numericValue and the engineering-number parser, and nonFiniteNumberLine finds
 * the first line holding a standalone nan or inf word.
 */
#include "core/common/number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quarnel::core {
namespace {

// Writes |value| with `digits` significant digits in the number text form, without sign
// or leading blank. `fixedLimit` is the decimal exponent from which exponent form is used.
std::string magnitudeText(double value, int digits, int fixedLimit) {
    if (value == 0.0) return "0";
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return "Inf";

    // A whole number with no more digits than are kept and below the exponent-form limit is
    // its own digits: orders, counts and polynomial coefficients skip the rounding round trip.
    const double wholeLimit = std::pow(10.0, std::min(digits, fixedLimit));
    // With 15 digits, 40.0 prints as "40" through to_chars, while 2.5 and 1e15 take the scientific
    // path below.
    if (value < wholeLimit && value == std::floor(value)) {
        char digitsText[24];
        const auto end =
            std::to_chars(digitsText, digitsText + sizeof digitsText, static_cast<long long>(value));
        return std::string(digitsText, end.ptr);
    }

    // Round to the wanted significant digits first; the exponent is that of the rounded value.
    char buffer[64];
    // %.*e with digits-1 decimals rounds to the wanted significant figures; with 7 digits,
    // 0.000123456789 becomes "1.234568e-04".
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    std::string scientific(buffer);
    const auto ePos = scientific.find('e');
    // The exponent is read after rounding: 9.9999999 with 7 digits becomes "1.000000e+01", so the
    // exponent is 1, not 0.
    const int exponent = std::atoi(scientific.c_str() + ePos + 1);
    std::string mantissaDigits;
    for (std::size_t i = 0; i < ePos; ++i) {
        if (std::isdigit(static_cast<unsigned char>(scientific[i])))
            mantissaDigits += scientific[i];
    }
    // Trailing zeros are dropped but one digit is kept, so the mantissa of "1.000000e+01" is just
    // "1".
    while (mantissaDigits.size() > 1 && mantissaDigits.back() == '0')
        mantissaDigits.pop_back();

    // Exponent form is used below 1E-4 and from fixedLimit up: 1.5e-5 gives "1.5E-05" and 1.2e20
    // gives "1.2E+20".
    if (exponent < -4 || exponent >= fixedLimit) {
        std::string text = mantissaDigits.substr(0, 1);
        if (mantissaDigits.size() > 1) text += "." + mantissaDigits.substr(1);
        char expText[16];
        std::snprintf(expText, sizeof expText, "E%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        return text + expText;
    }
    if (exponent < 0) {
        // Between 1E-4 and 1 there is no leading zero: exponent -3 with digits "15" gives ".0015".
        return "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissaDigits;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent + 1);
    if (mantissaDigits.size() <= integerDigits) {
        // When the digits fit in the integer part, they are padded with zeros: "12" with exponent
        // 3 gives "1200".
        return mantissaDigits + std::string(integerDigits - mantissaDigits.size(), '0');
    }
    // Otherwise the point falls inside the digits: "12345" with exponent 1 gives "12.345".
    return mantissaDigits.substr(0, integerDigits) + "." + mantissaDigits.substr(integerDigits);
}

std::string signedText(double value, int digits, int fixedLimit) {
    const bool negative = value < 0.0 || (value == 0.0 && std::signbit(value) && false);
    return (negative ? "-" : " ") + magnitudeText(std::fabs(value), digits, fixedLimit);
}

constexpr int doubleDigits = 15;
constexpr int doubleFixedLimit = 15;
constexpr int singleDigits = 7;
constexpr int singleFixedLimit = 7;

}  // namespace

std::string numberText(double value) {
    return signedText(value, doubleDigits, doubleFixedLimit);
}

std::string singleText(double value) {
    // The value is reduced to float precision first, so the text shows what a single-precision
    // value holds.
    const auto reduced = static_cast<double>(static_cast<float>(value));
    return signedText(reduced, singleDigits, singleFixedLimit);
}

std::string printedNumber(double value) {
    return numberText(value) + " ";
}
std::string printedSingle(double value) {
    return singleText(value) + " ";
}

std::string fieldText(double value) {
    auto text = numberText(value);
    // numberText always starts with "-" or a blank, and only the blank is dropped.
    return text[0] == ' ' ? text.substr(1) : text;
}

std::string fieldSingle(double value) {
    auto text = singleText(value);
    return text[0] == ' ' ? text.substr(1) : text;
}

std::string decimalText(double value, int maxDecimals) {
    // Non-finite values come out as "NaN" or "Inf" through magnitudeText.
    if (!std::isfinite(value)) return magnitudeText(value, 1, 1);
    const double scale = std::pow(10.0, maxDecimals);
    // The magnitude is rounded and the sign is added at the end, so -0.004 with 2 decimals gives
    // "0" with no sign.
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", maxDecimals, rounded);
    std::string text(buffer);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A leading zero is dropped, so 0.25 gives ".25", while "0" alone stays.
    if (text.size() > 1 && text[0] == '0') text.erase(0, 1);
    if (text.empty()) text = "0";
    return (value < 0.0 && text != "0" ? "-" : "") + text;
}

LeadingNumber leadingNumber(std::string_view compact) {
    // Longest prefix of the form [sign] digits [. digits] [(E|D) [sign] digits].
    std::size_t i = 0;
    const auto digitsAt = [&](std::size_t from) {
        std::size_t j = from;
        while (j < compact.size() && std::isdigit(static_cast<unsigned char>(compact[j])))
            ++j;
        return j - from;
    };
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) ++i;
    std::size_t mantissaDigits = digitsAt(i);
    i += mantissaDigits;
    if (i < compact.size() && compact[i] == '.') {
        const auto fraction = digitsAt(i + 1);
        mantissaDigits += fraction;
        i += 1 + fraction;
    }
    // With no digit before or after the point there is no number: "+", "." and "e5" all give
    // length 0.
    if (mantissaDigits == 0) return {};
    std::string number(compact.substr(0, i));
    if (i < compact.size() &&
        (compact[i] == 'e' || compact[i] == 'E' || compact[i] == 'd' || compact[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < compact.size() && (compact[j] == '+' || compact[j] == '-')) ++j;
        const auto expDigits = digitsAt(j);
        // An E or D without exponent digits is left unread, so "2E" reads as 2 with length 1; a D
        // is rewritten as e for strtod, so "2D3" becomes "2e3".
        if (expDigits > 0) {
            number += "e" + std::string(compact.substr(i + 1, j + expDigits - i - 1));
            i = j + expDigits;
        }
    }
    // strtod can return infinity for a huge exponent; numericValue and parseEngineeringNumber
    // check for this.
    return {i, std::strtod(number.c_str(), nullptr)};
}

std::string withoutBlanks(std::string_view text) {
    std::string compact;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
    }
    return compact;
}

double numericValue(std::string_view text) {
    const auto number = leadingNumber(withoutBlanks(text));
    // A missing or overflowing number reads as 0.
    return number.length > 0 && std::isfinite(number.value) ? number.value : 0.0;
}

std::size_t nonFiniteNumberLine(std::string_view text) {
    const auto wordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
    };
    const auto lower = [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            continue;
        }
        // Only the start of a word is tested, and letters, digits, '_' and '.' are word
        // characters, so the "nan" in "banana" and the "inf" in "1.inf" are skipped.
        if (i > 0 && wordChar(text[i - 1])) continue;
        std::size_t end = i;
        while (end < text.size() && wordChar(text[end]))
            ++end;
        if (end - i != 3) continue;
        const std::string word{lower(text[i]), lower(text[i + 1]), lower(text[i + 2])};
        // Case is ignored, so a whole word "NaN" or "INF" returns its 1-based line; "Inf1" has
        // four characters and does not match, and with no match the result is 0.
        if (word == "nan" || word == "inf") return line;
    }
    return 0;
}

}  // namespace quarnel::core
