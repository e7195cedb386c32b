// The values of π the program computes with, in one place.
#pragma once

#include <numbers>

namespace quarnel::core {

// π to ten significant digits: the value the approximation, the synthesis steps, the FIR
// design and analysis and every frequency written to a working file compute with. Results and
// files are pinned to it: the full value moves the last written digits of many designs.
inline constexpr double piTen = 3.141592654;
inline constexpr double twoPiTen = 2.0 * piTen;  // 6.283185308 exactly

// Full double precision: for geometry (plot circles), angle arithmetic and iterations whose
// stopping test compares with π itself.
inline constexpr double pi = std::numbers::pi;

// The FIR analysis converts a bin's phase from radians with a five-digit π where the real part
// is positive and a four-digit one where it is negative; its phase table keeps those values.
inline constexpr double phasePiRight = 3.14159;
inline constexpr double phasePiLeft = 3.1415;

// 2π to five decimals: the image-parameter filters, the phase splitter and the group-delay
// equalizer convert between hertz and radians with it.
inline constexpr double twoPiFive = 6.28318;
// The window-method Hilbert transformer weighs its taps for the gain at fs/4 with a six-digit
// π; at odd multiples of π/2 the sine is insensitive to it (an error below 1E-06 relative).
inline constexpr double hilbertGainPi = 3.14159;

}  // namespace quarnel::core

