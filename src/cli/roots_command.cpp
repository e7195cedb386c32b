/*
 * Turns a comma-separated coefficient list into the one-coefficient-per-line text that
 * calculateRoots reads, then prints each root. Roots that did not settle get a warning on err, and
 * --verify adds the check text. Argument and number errors exit with 1; a message from the
 * calculator exits with 2.
 */
#include "cli/roots_command.h"

#include "core/common/engineering_number.h"
#include "core/common/number_text.h"
#include "core/tools/math/rooter.h"

namespace quarnel::cli {

namespace {

constexpr const char* command = "quarnel-cli roots";

// The comma-separated coefficients as coefficient lines; an item that is not a number (with an
// optional multiplier, as every numeric option takes) is refused with a message naming it.
// A plain number keeps its digits; one with a multiplier is written in the number text form.
bool coefficientLines(const std::string& list, std::string& text, std::ostream& err) {
    // Example: "1, 2k" gives the item "1", kept as it is, and " 2k", whose multiplier makes it the
    // numberText of 2000; the result is two lines.
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        // For the last item, comma is npos and substr takes the rest of the list.
        const std::string item = list.substr(start, comma - start);
        const std::string compact = core::withoutBlanks(item);
        double value = 0;
        if (!core::readEngineeringNumber(item, value)) {
            err << command << ": \"" << item << "\" is not a number\n";
            return false;
        }
        // The item is plain only when its leading number spans the whole blank-free text, that is,
        // when no multiplier follows.
        const bool plain = core::leadingNumber(compact).length == compact.size();
        text += plain ? compact : core::numberText(value);
        if (comma == std::string::npos) return true;
        text += '\n';
        start = comma + 1;
    }
}

}  // namespace

void printRootLines(const core::tools::math::PolynomialRoots& roots, std::ostream& out,
                    std::ostream& err, const std::string& name) {
    // Roots are numbered from 1 in the warning.
    for (std::size_t i = 0; i < roots.roots.size(); ++i) {
        out << core::numberText(roots.roots[i].real()) << " "
            << core::numberText(roots.roots[i].imag()) << "\n";
        if (!roots.settled[i]) {
            err << name << ": root " << i + 1 << " did not settle in "
                << core::tools::math::newtonLimit
                << " Newton steps; the point of least residual is shown\n";
        }
    }
}

int runRootsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string list;
    bool verify = false;
    for (const auto& a : args) {
        if (a == "--verify") {
            verify = true;
        } else if (list.empty() && !a.empty() && (a[0] != '-' || (a.size() > 1 && a[1] != '-'))) {
            list = a;
        } else {
            err << command << ": unexpected argument " << a << "\n";
            return 1;
        }
    }
    if (list.empty()) {
        err << command << ": needs the coefficients C0,C1,... (constant term first)\n";
        return 1;
    }
    std::string text;
    if (!coefficientLines(list, text, err)) return 1;
    const auto outcome = core::tools::math::calculateRoots(text);
    if (outcome.message) {
        err << *outcome.message << "\n";
        return 2;
    }
    printRootLines(*outcome.roots, out, err, command);
    if (verify) out << core::tools::math::verifyText(*outcome.roots);
    return 0;
}

}  // namespace quarnel::cli
