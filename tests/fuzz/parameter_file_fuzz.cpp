// A parameter file as the main window opens it, then "&Continue": every selection, field
// text and topology code a damaged file can hold must leave a consistent model whose
// validation, field layout and design path are computed without fault.
#include "core/app/parameter_file.h"
#include "core/app/spec_model.h"
#include "fuzz_input.h"

using namespace quarnel::core::app;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SpecModel model;
    applyParameterFile(model, fuzzLines(data, size));
    (void)model.visibility();
    const auto messages = model.validate();
    for (const auto& m : messages)
        FUZZ_CHECK(m.field >= 0 && m.field < fieldCount && !m.message.empty());
    if (messages.empty()) (void)model.path();
    for (int field = 0; field < fieldCount; ++field)
        (void)model.value(field);

    // Saving and reopening the model reproduces it.
    const auto saved = formatParameterFile(model);
    FUZZ_CHECK(saved.size() == 42);
    SpecModel reopened;
    applyParameterFile(reopened, saved);
    FUZZ_CHECK(formatParameterFile(reopened) == saved);
    return 0;
}
