// A polynomial as the root finder takes it: a ".pol" file, read back into its coefficient
// text, then "&Calculate" and "&Verify". Whatever the coefficients, the outcome is a message
// or roots and check lines whose every number is finite.
#include "core/common/number_text.h"
#include "core/tools/math/rooter.h"
#include "fuzz_input.h"

using namespace quarnel::core;
using namespace quarnel::core::tools::math;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = parsePolynomialFile(fuzzLines(data, size));
    // The file as read, else the whole input as a typed coefficient text.
    const std::string text = file ? file->coefficientText : std::string(fuzzText(data, size));
    if (file) FUZZ_CHECK(file->order >= 1);
    const auto outcome = calculateRoots(text);
    if (outcome.message) {
        FUZZ_CHECK(!outcome.roots);
        return 0;
    }
    FUZZ_CHECK(outcome.roots.has_value());
    FUZZ_CHECK(nonFiniteNumberLine(outcome.text) == 0);
    FUZZ_CHECK(nonFiniteNumberLine(rootsText(*outcome.roots)) == 0);
    FUZZ_CHECK(nonFiniteNumberLine(verifyText(*outcome.roots)) == 0);
    return 0;
}
