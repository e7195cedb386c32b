// The Rooter solves with the core's one polynomial root finder (core/common/polynomial).
#pragma once

#include "core/common/polynomial.h"

namespace quarnel::core::tools::math {

using core::findPolynomialRoots;
using core::multiplyOutRoots;
using core::newtonLimit;
using core::PolynomialRoots;

// The highest order the Rooter takes.
inline constexpr int maximumRootOrder = 40;

}  // namespace quarnel::core::tools::math
