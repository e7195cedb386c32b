// Specification files written by the main window at "&Continue": "TFILE" for the analog
// paths (active, passive, switched-capacitor and IIR digital designs) and "tfile" for the
// two FIR methods. Also the passive hand-off "tfile1".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/common/codes.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::workfiles {

// The 14-line analog specification file.
struct AnalogSpecFile {
    Kind kind = Kind::Active;
    Band band = Band::Lowpass;
    Family family = Family::Butterworth;
    double order = 0;
    double f1 = 0;               // first band edge, Hz
    double f2 = 0;               // second band edge, Hz (0 when unused)
    double ap = 0;               // passband ripple / edge attenuation / maximum attenuation, dB
    double as = 0;               // minimum stopband attenuation, dB
    double terminationOrFs = 0;  // source resistance, load (passive elliptic) or sampling frequency
    double load = 0;             // load resistance; 100000000 stands for an infinite load
    Topology topology = Topology::SkipSynthesis;
    int dual1 = 0;
    std::optional<int> swap1;  // written as an empty line when never set
};

std::vector<std::string> formatAnalogSpec(const AnalogSpecFile& spec);
AnalogSpecFile parseAnalogSpec(const std::vector<std::string>& lines);

// The 10-line FIR equiripple specification file.
struct EquirippleSpecFile {
    int taps = 0;
    double ap = 0;  // maximum passband attenuation, dB
    double as = 0;  // minimum stopband attenuation, dB
    double fs = 0;  // sampling frequency, Hz
    Band band = Band::Lowpass;
    double f1 = 0, f2 = 0, f3 = 0, f4 = 0;  // band edges, Hz
};

std::vector<std::string> formatEquirippleSpec(const EquirippleSpecFile& spec);
EquirippleSpecFile parseEquirippleSpec(const std::vector<std::string>& lines);

// The 8-line FIR window specification file. `bandCode` is the band code, or 4 for the
// Hilbert transformer.
struct WindowSpecFile {
    int bandCode = 0;
    int taps = 0;
    double f1 = 0, f2 = 0;  // Hz
    double fs = 0;          // Hz
    FirWindow window1 = FirWindow::Rectangular;
    double parameter = 0;  // generalised Hamming alpha or Kaiser attenuation (dB)
};

std::vector<std::string> formatWindowSpec(const WindowSpecFile& spec);
WindowSpecFile parseWindowSpec(const std::vector<std::string>& lines);

// The 7-line passive hand-off "tfile1".
struct PassiveHandoff {
    double source = 0;
    double load = 0;
    std::string familyName;  // "BUTTERWORTH" or "TCHEBYSCHEFF TYPE I"
    std::string bandName;    // "LOWPASS ", "BANDPASS", "BANDSTOP" or "HIGHPASS"
    int dual1 = 0;
    double rippleDb = 0;  // 0 for Butterworth
};

std::vector<std::string> formatPassiveHandoff(const PassiveHandoff& handoff);
PassiveHandoff parsePassiveHandoff(const std::vector<std::string>& lines);
// The hand-off exactly as "tfile1" holds it (every number at the precision written).
PassiveHandoff asWritten(const PassiveHandoff& handoff);

// The names the files go by in the working folder.
inline constexpr const char* analogSpecName = "TFILE";
inline constexpr const char* firSpecName = "tfile";
inline constexpr const char* designFileName = "TFILE";
inline constexpr const char* prototypeFileName = "tfile2";
inline constexpr const char* passiveHandoffName = "tfile1";

}  // namespace quarnel::core::workfiles
