/*
 * Converts the PLL window's field texts to numbers and to and from the parameter file. fileOrder
 * lists the 17 field texts in file order, and pllFileText and parsePllFile both walk that one
 * list, so writing and reading agree line for line. After those lines come loopFilterCount lines
 * of "True"/"False" for the filter choice. fieldByName reaches the same texts through member
 * pointers.
 */
#include "core/tools/pll/pll_file.h"

#include <cctype>
#include <vector>

#include "core/common/number_text.h"

namespace quarnel::core::tools::pll {

namespace {

// The field texts in file order.
std::array<std::string*, 17> fileOrder(PllFields& f) {
    // This order is the file's line order for both writer and reader; moving an entry changes the
    // format of every saved file.
    return {&f.vref, &f.r,  &f.n,  &f.kd, &f.kvco,       &f.r1,          &f.r2,
            &f.r3,   &f.r4, &f.c1, &f.c2, &f.c3,         &f.gainMargin,  &f.phaseMargin,
            &f.bandwidth, &f.naturalFrequency, &f.damping};
}

std::string trimmed(std::string_view s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

// The caller has already trimmed the line, so only a bare four-character "true" in any case
// passes.
bool isTrue(const std::string& s) {
    if (s.size() != 4) return false;
    std::string lower;
    for (char c : s)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "true";
}

}  // namespace

PllParameters parametersFromFields(const PllFields& f) {
    PllParameters p;
    // Only the component values and the filter are read; the margin, bandwidth, natural-frequency
    // and damping texts are not turned into numbers here.
    p.vref = numericValue(f.vref);
    p.r = numericValue(f.r);
    p.n = numericValue(f.n);
    p.kd = numericValue(f.kd);
    p.kvco = numericValue(f.kvco);
    p.r1 = numericValue(f.r1);
    p.r2 = numericValue(f.r2);
    p.r3 = numericValue(f.r3);
    p.r4 = numericValue(f.r4);
    p.c1 = numericValue(f.c1);
    p.c2 = numericValue(f.c2);
    p.c3 = numericValue(f.c3);
    p.filter = f.filter;
    return p;
}

std::string* fieldByName(PllFields& f, std::string_view name) {
    struct Entry {
        std::string_view name;
        std::string PllFields::*field;
    };
    // gainMargin and phaseMargin have no entry, so asking for them gives nullptr; matching is
    // exact and case-sensitive.
    static constexpr Entry entries[] = {
        {"vref", &PllFields::vref},     {"r", &PllFields::r},
        {"n", &PllFields::n},           {"kd", &PllFields::kd},
        {"kvco", &PllFields::kvco},     {"r1", &PllFields::r1},
        {"r2", &PllFields::r2},         {"r3", &PllFields::r3},
        {"r4", &PllFields::r4},         {"c1", &PllFields::c1},
        {"c2", &PllFields::c2},         {"c3", &PllFields::c3},
        {"fn", &PllFields::naturalFrequency}, {"damping", &PllFields::damping},
        {"bandwidth", &PllFields::bandwidth},
    };
    for (const auto& e : entries)
        if (e.name == name) return &(f.*(e.field));
    return nullptr;
}

std::string pllFileText(const PllFields& fields) {
    // fileOrder needs a non-const PllFields, so the lines are taken from a copy.
    PllFields copy = fields;
    std::string out;
    for (const auto* text : fileOrder(copy))
        out += *text + "\n";
    // Exactly one line reads "True": the one whose index equals the filter's underlying value.
    for (int i = 0; i < loopFilterCount; ++i)
        out += std::string(static_cast<int>(fields.filter) == i ? "True" : "False") + "\n";
    return out;
}

PllFields parsePllFile(std::string_view text, const PllFields& base) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Reading stops after pllFileLines lines, so extra text is ignored; a final line break does
    // not add an empty line.
    while (start < text.size() && static_cast<int>(lines.size()) < pllFileLines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(trimmed(text.substr(start, end - start)));
        start = end + 1;
    }
    // Padding with empty texts keeps every index below 23 valid; an empty filter line is not
    // "True".
    lines.resize(pllFileLines);
    PllFields f = base;
    const auto order = fileOrder(f);
    for (std::size_t i = 0; i < order.size(); ++i)
        *order[i] = lines[i];
    for (int i = 0; i < loopFilterCount; ++i) {
        if (isTrue(lines[order.size() + i])) {
            f.filter = static_cast<LoopFilter>(i);
            break;
        }
    }
    return f;
}

}  // namespace quarnel::core::tools::pll
