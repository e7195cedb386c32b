// Selection codes of a filter specification. The numeric values are those stored in the
// working files; convert with toCode/fromCode only at the file boundary.
#pragma once

namespace quarnel::core {

enum class Kind { Active = 0, Passive = 1, Digital = 2, SwitchedCapacitor = 3 };
enum class Family { Butterworth = 0, Tchebyscheff = 1, InverseTchebyscheff = 2, Elliptic = 3 };
// Approximation (4) never comes from the main window: it marks a design file holding a general
// rational function (zeros anywhere in the left or right half plane), which only the windows
// that sum their numerators can realise.
enum class Band { Lowpass = 0, Bandpass = 1, Bandstop = 2, Highpass = 3, Approximation = 4 };
enum class FirMethod { IirBilinear = 0, Equiripple = 1, Window = 2 };
enum class FirWindow {
    Rectangular = 1,
    Triangular = 2,
    Hamming = 3,
    Hanning = 4,
    GeneralizedHamming = 5,
    Kaiser = 6
};
enum class Topology {
    SkipSynthesis = 0,
    MultipleFeedback = 1,
    StateVariable = 2,
    Vcvs = 3,
    HighQ = 4,
    SingleOpAmp = 5
};

// Active and passive designs live in the s-plane; digital and switched-capacitor designs are
// sampled (their roots are in Z^(-1)).
constexpr bool isAnalog(Kind kind) {
    return kind == Kind::Active || kind == Kind::Passive;
}

// Bandpass and bandstop are given by two edges, lowpass and highpass by one.
constexpr bool hasTwoEdges(Band band) {
    return band == Band::Bandpass || band == Band::Bandstop;
}

template <typename E>
constexpr int toCode(E value) {
    return static_cast<int>(value);
}

// Converts a stored number to a code, clamping to the valid range so that a damaged file
// never yields a value outside the enumeration.
template <typename E>
constexpr E fromCode(double stored, int lowest, int highest, E fallback) {
    if (!(stored >= lowest && stored <= highest)) return fallback;
    return static_cast<E>(static_cast<int>(stored + 0.5));
}

inline Kind kindFromCode(double v) {
    return fromCode(v, 0, 3, Kind::Active);
}
inline Family familyFromCode(double v) {
    return fromCode(v, 0, 3, Family::Butterworth);
}
inline Band bandFromCode(double v) {
    return fromCode(v, 0, 3, Band::Lowpass);
}
// The band of a design file, where the approximation code is allowed.
inline Band designBandFromCode(double v) {
    return fromCode(v, 0, 4, Band::Lowpass);
}
inline Topology topologyFromCode(double v) {
    return fromCode(v, 0, 5, Topology::SkipSynthesis);
}
inline FirMethod firMethodFromCode(double v) {
    return fromCode(v, 0, 2, FirMethod::IirBilinear);
}
inline FirWindow firWindowFromCode(double v) {
    return fromCode(v, 1, 6, FirWindow::Rectangular);
}

}  // namespace quarnel::core
