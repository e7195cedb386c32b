/*
 * Runs the tcheb command. It separates --roots from the positional words, maps the first word to a
 * polynomial kind and checks the second as the order, then prints the polynomial's text. With
 * --roots it hands the coefficients to the root finder and prints the roots through
 * printRootLines, the roots command's line printer. Usage errors return 1, and order errors from
 * tchebOrderMessages return 2.
 */
#include "cli/tcheb_command.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "cli/roots_command.h"
#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/tools/math/rooter.h"
#include "core/tools/math/tchebyscheff_generator.h"

namespace quarnel::cli {

namespace {

constexpr const char* command = "quarnel-cli tcheb";

// An exact, case-sensitive match against the four names; any other word gives nullopt.
std::optional<core::tools::math::TchebKind> kindNamed(const std::string& name) {
    using core::tools::math::TchebKind;
    constexpr std::array<std::pair<const char*, TchebKind>, 4> kinds{{{"first", TchebKind::First},
                                                                      {"second", TchebKind::Second},
                                                                      {"third", TchebKind::Third},
                                                                      {"fourth", TchebKind::Fourth}}};
    for (const auto& [kindName, kind] : kinds) {
        if (name == kindName) return kind;
    }
    return std::nullopt;
}

}  // namespace

int runTchebCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    namespace math = core::tools::math;
    std::vector<std::string> positional;
    bool roots = false;
    for (const auto& a : args) {
        if (a == "--roots") {
            roots = true;
        } else if (a.rfind("--", 0) == 0) {
            err << command << ": unexpected argument " << a << "\n";
            return 1;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        err << command << ": needs the kind (first, second, third or fourth) and the order\n";
        return 1;
    }
    const auto kind = kindNamed(positional[0]);
    if (!kind) {
        err << command << ": unknown kind " << positional[0]
            << " (first, second, third or fourth)\n";
        return 1;
    }
    const auto messages = math::tchebOrderMessages(positional[1]);
    if (!messages.empty()) {
        for (const auto& m : messages)
            err << m << "\n";
        // Order problems end with status 2, unlike the other failures.
        return 2;
    }
    // Reached only after tchebOrderMessages found nothing wrong with the text; the cast truncates
    // the value toward zero.
    const int order = static_cast<int>(core::engineeringValue(positional[1]));
    const auto coefficients = math::tchebyscheffCoefficients(*kind, order);
    out << math::tchebyscheffText(coefficients) << "\n";
    if (roots) {
        // The root finder gets the text form from rootFinderText, not the coefficient array.
        const auto outcome = math::calculateRoots(math::rootFinderText(coefficients));
        if (outcome.message) {
            err << *outcome.message << "\n";
            return 1;
        }
        printRootLines(*outcome.roots, out, err, command);
    }
    return 0;
}

}  // namespace quarnel::cli
