/*
 * Parses the order-estimation options into an OrderSpec, validates it and prints the order
 * window's caption and result lines. Every option takes one value. --band, --amax, --amin and
 * --edges are required, and --fs also switches the spec to the digital domain. Argument errors
 * return 1, validateOrderSpec's message returns 2, and success prints the caption line and then
 * one line per result.
 */
#include "cli/order_command.h"

#include <map>

#include "cli/number_list.h"
#include "core/design/order_estimation.h"

namespace quarnel::cli {

namespace {

// Command-line band names; a name not listed is refused with the list of accepted ones.
const std::map<std::string, core::Band> bandNames{{"lowpass", core::Band::Lowpass},
                                                  {"bandpass", core::Band::Bandpass},
                                                  {"bandstop", core::Band::Bandstop},
                                                  {"highpass", core::Band::Highpass}};

}  // namespace

int runOrderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    using namespace core::design;
    OrderSpec spec;
    bool haveBand = false, haveAmax = false, haveAmin = false, haveEdges = false;
    const auto fail = [&](const std::string& why) {
        err << "quarnel-cli order: " << why << "\n";
        return 1;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option in last place has no value and is reported as unexpected.
        if (i + 1 >= args.size()) return fail("unexpected argument " + a);
        const std::string& value = args[++i];
        if (a == "--band") {
            const auto it = bandNames.find(value);
            if (it == bandNames.end())
                return fail("--band takes lowpass, bandpass, bandstop or highpass");
            spec.band = it->second;
            haveBand = true;
        } else if (a == "--amax" || a == "--amin" || a == "--fs") {
            const auto number = parseNumber(value);
            if (!number) return fail(a + " needs a number, not \"" + value + "\"");
            if (a == "--amax") {
                spec.amax = *number;
                haveAmax = true;
            } else if (a == "--amin") {
                spec.amin = *number;
                haveAmin = true;
            } else {
                spec.fs = *number;
                spec.domain = OrderDomain::Digital;
            }
        } else if (a == "--edges") {
            const auto edges = parseNumberList(value);
            if (!edges || (edges->size() != 2 && edges->size() != 4))
                return fail("--edges takes two or four comma-separated frequencies");
            // The edges are cleared first, so a later --edges with two values does not keep F3,F4
            // from an earlier one: "--edges 1,2,3,4 --edges 5,6" leaves 5,6,0,0.
            spec.edges = {};
            for (std::size_t k = 0; k < edges->size(); ++k)
                spec.edges[k] = (*edges)[k];
            haveEdges = true;
        } else {
            return fail("unexpected argument " + a);
        }
    }
    if (!haveBand || !haveAmax || !haveAmin || !haveEdges)
        return fail("needs --band, --amax, --amin and --edges");
    // A two-item list leaves edges[2] and edges[3] at zero, so a bandpass or bandstop given only
    // F1,F2 is caught here with status 1, before validation.
    if (core::hasTwoEdges(spec.band) && spec.edges[3] == 0 && spec.edges[2] == 0)
        return fail("a bandpass or bandstop needs four edges F1,F2,F3,F4");
    // validateOrderSpec gives at most one message; printing it alone with status 2 matches the
    // window's validation path.
    if (const auto message = validateOrderSpec(spec)) {
        err << message->text << "\n";
        return 2;
    }
    out << "== " << orderWindowCaption << " ==\n";
    for (const auto& line : orderResultLines(spec, estimateOrders(spec)))
        out << line << "\n";
    return 0;
}

}  // namespace quarnel::cli
