#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/tools/math/polynomial_roots.h"

namespace quarnel::cli {

// "quarnel-cli roots C0,C1,... [--verify]": the roots of the polynomial with the given
// coefficients (constant term first), one root per line, real and imaginary part in double
// precision. --verify adds the coefficients multiplied out again. Returns the exit status.
int runRootsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// One line per root: the real and the imaginary part in the number text form. A root whose
// search did not settle is told on `err`, naming the command.
void printRootLines(const core::tools::math::PolynomialRoots& roots, std::ostream& out,
                    std::ostream& err, const std::string& command);

}  // namespace quarnel::cli
