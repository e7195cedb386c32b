/*
 * Formats a FIR filter as the hand-off lines, writes them to the folder and reads such lines back.
 * writeFirHandoff parses its lines before writing, so the filter handed on carries the taps as the
 * formatted text holds them.
 */
#include "core/fir/fir_handoff.h"

#include <cmath>
#include <stdexcept>

namespace quarnel::core::fir {

std::vector<std::string> formatFirHandoff(const FirHandoff& handoff) {
    workfiles::LineWriter w;
    // With no taps the numerator order comes out as -1, which parseFirHandoff rejects as an order.
    w.integer(1).integer(1).integer(static_cast<long long>(handoff.taps.size()) - 1).integer(0);
    for (double tap : handoff.taps)
        w.number(tap);
    w.number(handoff.denominator).text(firHandoffEndWord).number(handoff.fs);
    return w.lines();
}

std::string writeFirHandoff(const workfiles::WorkFolder& folder,
                            const std::vector<std::string>& lines, FirHandoff& filter) {
    // Lines that do not parse leave the caller's filter unchanged.
    filter = parseFirHandoff(lines).value_or(filter);
    try {
        folder.writeLines(firHandoffName, lines);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

std::optional<FirHandoff> parseFirHandoff(const std::vector<std::string>& lines) {
    workfiles::LineReader r(lines);
    r.skip(2);  // kind and gain words
    const double order = r.number();
    if (!(order >= 0 && order <= maxHandoffTaps - 1) || order != std::floor(order)) {
        return std::nullopt;
    }
    r.skip();  // denominator order
    FirHandoff handoff;
    handoff.taps.resize(static_cast<std::size_t>(order) + 1);
    for (double& tap : handoff.taps)
        tap = r.number();
    handoff.denominator = r.number();
    r.skip();  // end word
    handoff.fs = r.number();
    return handoff;
}

}  // namespace quarnel::core::fir
