/*
 * Drives ladder window models without a screen. A first synthesis runs, then each (section, K)
 * pair is replayed through the section box and a Transform Window bound to the model. The report,
 * message and circuit are taken from the model's latest result. The elliptic entry point may go on
 * to a permutation window that takes the transforms instead.
 */
#include "core/app/passive_driver.h"

#include "core/app/elliptic_window.h"
#include "core/app/passive_window.h"
#include "core/app/transform_window.h"
#include "core/common/number_text.h"
#include "core/synthesis/netlist.h"

namespace quarnel::core::app {

PassiveRunResult runLadderDesign(LadderWindowModel& window,
                                 const std::vector<std::pair<int, double>>& transforms) {
    PassiveRunResult result;
    result.caption = window.caption();
    // Built before the first run and tied to `window` as its host, so later reruns go through the
    // model.
    TransformWindow transformWindow(window);
    // On failure only the caption and failure are filled; the report and circuit stay empty.
    if (window.run().failure) {
        result.failure = window.result().failure;
        return result;
    }
    // Each section is typed and then committed, as a user leaving the box would do, so the scroll
    // value follows the text.
    for (const auto& [section, k] : transforms) {
        window.typeSection(fieldText(section));
        window.leaveSectionBox();
        // The loop stops at the first refusal, so later pairs are never tried.
        if (!transformWindow.open()) {
            result.failure = "Section" + numberText(section) + ". " +
                             "No transforms are available for this section.";
            break;
        }
        // When the implement button is hidden, the window's caption is taken as the failure text.
        if (!transformWindow.view().implementVisible) {
            result.failure = transformWindow.view().caption;
            break;
        }
        transformWindow.setKBox(fieldText(k));
        if (auto message = transformWindow.pressImplement()) {
            result.failure = std::move(message);
            break;
        }
    }
    // Gathered even after a break, so the report and circuit are those of the last successful run.
    const LadderResult& ladder = window.result();
    result.report = synthesis::passive::reportLines(ladder.report);
    result.message = ladder.message;
    result.kforward = ladder.kforward;
    result.circuit = ladder.circuit;
    return result;
}

PassiveRunResult runPassiveDesign(const workfiles::WorkFolder& folder, const LadderInput& input,
                                  const workfiles::UnitSettings& units,
                                  const std::vector<std::pair<int, double>>& transforms) {
    PassiveWindow passive(folder, units, input);
    return runLadderDesign(passive, transforms);
}

PassiveRunResult runEllipticDesign(const workfiles::WorkFolder& folder,
                                   const synthesis::passive::EllipticInput& input,
                                   const workfiles::UnitSettings& units,
                                   const std::vector<std::pair<int, double>>& transforms) {
    EllipticWindow window(folder, units, input);
    // A first pass with no transforms only learns whether the run hands on. Transforms are applied
    // to this window in a second pass, which reruns the synthesis, only when it does not hand on.
    PassiveRunResult result = runLadderDesign(window, {});
    if (!result.failure && !window.handsOnToPermutation() && !transforms.empty())
        result = runLadderDesign(window, transforms);
    result.permutation = window.handsOnToPermutation();
    result.elliptic = window.extras();
    if (result.failure || !result.permutation) return result;

    // `Amstutz` on "tfile2": the approximation's, or the type-C function the even ladder wrote.
    synthesis::passive::PermutationInput permutationInput{
        result.elliptic.prototypeFile.value_or(input.prototype), input.sourceText,
        input.loadText};
    AmstutzWindow amstutz(folder, units, permutationInput);
    // The same transform list is replayed on the permutation window.
    PassiveRunResult run = runLadderDesign(amstutz, transforms);
    run.permutation = true;
    run.elliptic = result.elliptic;
    run.permutationRun = amstutz.permutation();
    run.messages = amstutz.permutation().messages;
    // The negative-values message is the ladder's own.
    std::erase(run.messages, std::string(synthesis::passive::permutationNegativeMessage));
    return run;
}

}  // namespace quarnel::core::app
