// A phase-locked loop file (pll.par or *.pll) as the PLL window loads it, then every figure
// and every plot of the menu that window offers. Each ends with a message or with texts and
// values that are finite numbers.
#include "core/common/finite_values.h"
#include "core/common/number_text.h"
#include "core/common/text_lines.h"
#include "core/tools/pll/pll_window.h"
#include "fuzz_input.h"

using namespace quarnel::core;
using namespace quarnel::core::tools::pll;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PllFields fields = parsePllFile(fuzzText(data, size));
    // What a save writes reads back as the same fields.
    FUZZ_CHECK(pllFileText(parsePllFile(pllFileText(fields))) == pllFileText(fields));

    const auto shown = pllDisplay(fields);
    if (shown.fieldProblem) {
        FUZZ_CHECK(continuePlotMenu(fields, {}).failure.has_value());
        return 0;
    }
    FUZZ_CHECK(nonFiniteNumberLine(shown.naturalFrequency.value_or("") + "\n" +
                                   shown.damping.value_or("") + "\n" +
                                   shown.bandwidth.value_or("")) == 0);

    const auto settling = settlingDisplay(fields, 10, 0.002);
    if (!settling.failure) {
        FUZZ_CHECK(nonFiniteNumberLine(settling.time + "\n" + settling.settlingTime + "\n" +
                                       settling.overshoot) == 0);
    }
    // One frequency plot, the equations and one time response of the loop's first group.
    for (const int option : {1, 2, 4, 5}) {
        for (const bool equations : {false, true}) {
            PlotMenuRequest request;
            request.option = option;
            request.window = {0, 5000};
            request.time = settling.failure ? 0.002 : settling.estimate.time;
            request.showEquations = equations;
            const auto run = continuePlotMenu(fields, request);
            if (run.failure) continue;
            FUZZ_CHECK(nonFiniteNumberLine(joinLines(run.equationText)) == 0);
            if (run.frequency) FUZZ_CHECK(allFinite(run.frequency->value));
            if (run.time) FUZZ_CHECK(allFinite(run.time->samples));
        }
    }
    return 0;
}
