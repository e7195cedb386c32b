// Order estimation (`Reqfilvb`): from the band edges and the two attenuations, the order each
// response family needs and, for a digital filter, the length of an equiripple FIR filter and
// the coefficient word length it asks for.
//
// Sources: the order equations of the classical approximations (A. Antoniou, "Digital
// Filters", ch. 5; the elliptic degree equation n = K(k)K(k1')/(K(k')K(k1))); the equiripple
// length estimate D∞(δp, δs)/ΔF + 2 of Herrmann, Rabiner and Chan (Bell Syst. Tech. J. 52,
// 1973) and the word-length estimate of the same school (Rabiner & Gold, "Theory and
// Application of Digital Signal Processing", 4.8).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/common/codes.h"

namespace quarnel::core::design {

// The fields of the order window, in the order of its layout.
enum class OrderField { Amax, Amin, F1, F2, F3, F4, Fs };

enum class OrderDomain { Analog = 0, Digital = 1 };

// The seven numbers and two selections. Edges in Hz: Lowpass F1 passband, F2 stopband;
// Highpass F1 stopband, F2 passband; Bandpass F1 lower stopband, F2 and F3 the passband, F4
// upper stopband; Bandstop F1 lower passband, F2 and F3 the stopband, F4 upper passband.
// F3 and F4 are read for Bandpass and Bandstop only, fs for Digital only.
struct OrderSpec {
    double amax = 0;  // maximum passband attenuation, dB
    double amin = 0;  // minimum stopband attenuation, dB
    std::array<double, 4> edges{};
    double fs = 0;  // Hz
    OrderDomain domain = OrderDomain::Analog;
    Band band = Band::Lowpass;
};

struct OrderMessage {
    std::string text;
    OrderField field = OrderField::Amax;
};

// The first failed check (Amax > 0, Amin not below Amax, both from 1E-06 to 1000 dB,
// ascending positive edges from 1E-06 to 1E+12 Hz, fs above twice the highest edge and not
// above 1E+12 Hz), or nullopt. Within these every estimate is a finite number.
std::optional<OrderMessage> validateOrderSpec(const OrderSpec& spec);

// An order before and after rounding up to the next integer (an integer stays).
struct FamilyOrder {
    double exact = 0;
    int rounded = 0;
};

struct FirLengthEstimate {
    double length = 0;  // taps (an integer value)
    int wordLength = 0; // bits
};

struct OrderEstimate {
    // nullopt: the step could not be computed (a logarithm of zero, a division by zero, an
    // order above 1E+09); its line shows no value.
    std::optional<FamilyOrder> butterworth;   // `nbutter`, `nabutter`
    std::optional<FamilyOrder> tchebyscheff;  // `ntcheb`, `natcheb` (also inverse Tchebyscheff)
    std::optional<FamilyOrder> elliptic;      // `nellip`, `naellip`
    // Digital only, and for Bandpass and Bandstop only when the passband (F2, F3) is centred
    // on fs/4 within 1 %: `nffir`, `wfir`.
    std::optional<FirLengthEstimate> fir;
};

// Stages, exposed for tests.

// Selectivities Ω (stopband over passband edge of the lowpass prototype): one for Lowpass and
// Highpass, the lower and the upper side for Bandpass and Bandstop. Digital edges are
// prewarped first.
std::vector<double> orderSelectivities(const OrderSpec& spec);

// D = (10^(Amin/10) − 1)/(10^(Amax/10) − 1).
double attenuationDiscrimination(double amax, double amin);

// The integer itself, else the next integer up.
int roundOrderUp(double n);

// The equiripple FIR length and word length of a digital spec (nullopt when not estimated).
std::optional<FirLengthEstimate> equirippleLengthEstimate(const OrderSpec& spec);

// The whole computation for a spec that passed validation.
OrderEstimate estimateOrders(const OrderSpec& spec);

// The result lines as the window prints them (no line ends).
std::vector<std::string> orderResultLines(const OrderSpec& spec, const OrderEstimate& estimate);

// The window's selection when it is opened from the main window: Digital for Digital and
// Switched Capacitor designs, Analog otherwise.
OrderDomain orderDomainFor(Kind kind);

inline constexpr const char* orderWindowCaption = "Standard";
inline constexpr const char* orderWindowHeading = "     Calculate Required Filter Order";

}  // namespace quarnel::core::design
