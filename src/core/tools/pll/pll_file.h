// The PLL window's fields and their file "pll.par" (also the user's "*.pll" files): 23 lines,
// the texts of Vref, R, N, Kd, Kvco, R1, R2, R3, R4, C1, C2, C3, gain margin, phase margin,
// bandwidth, natural frequency and damping, then "True"/"False" for the six loop filters in
// their order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/tools/pll/pll_loop.h"

namespace quarnel::core::tools::pll {

// The texts of the window's fields, as typed (numbers are read from them when needed).
struct PllFields {
    std::string vref = "100000";
    std::string r = "1";
    std::string n = "100";
    std::string kd = "1";
    std::string kvco = "1000000";
    std::string r1 = "25330";
    std::string r2 = "22505";
    std::string r3 = "47000";
    std::string r4 = "1000";
    std::string c1 = "1E-08";
    std::string c2 = "1E-08";
    std::string c3 = "1E-09";
    std::string gainMargin;
    std::string phaseMargin;
    std::string bandwidth = "2058.5";
    std::string naturalFrequency = "1000";
    std::string damping = ".707";
    LoopFilter filter = LoopFilter::Active1;
};

inline constexpr int pllFileLines = 23;
inline constexpr const char* pllParameterFileName = "pll.par";

// The numbers the fields hold (a text without a leading number is 0).
PllParameters parametersFromFields(const PllFields& fields);

// Field names for overrides and messages: "vref", "r", "n", "kd", "kvco", "r1".."r4",
// "c1".."c3", "fn", "damping", "bandwidth". Returns the field's text, or nullptr for an
// unknown name.
std::string* fieldByName(PllFields& fields, std::string_view name);

// The 23 lines, each ending in a line break.
std::string pllFileText(const PllFields& fields);

// Reads the layout back. Lines are trimmed; missing lines read as empty texts and "False".
// The first filter line reading "True" (in any case) selects the filter; with none, the
// filter of `base` stays. Field texts of `base` are replaced by the file's.
PllFields parsePllFile(std::string_view text, const PllFields& base = {});

}  // namespace quarnel::core::tools::pll
