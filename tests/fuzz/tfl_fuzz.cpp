// A transfer-function file (.TFL) as the results window opens it. Whatever it holds, what
// was read writes back into a file that reads as the same transfer function.
#include "core/workfiles/tfl_file.h"
#include "fuzz_input.h"

using namespace quarnel::core::workfiles;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TflReadResult read = parseTransferFunctionFile(fuzzLines(data, size));
    const auto& file = read.file;
    FUZZ_CHECK(file.numeratorOrder() <= tflMaximumOrder);
    FUZZ_CHECK(file.denominatorOrder() <= tflMaximumOrder);
    if (!read.complete || file.numerator.empty() || file.denominator.empty()) return 0;

    const auto written = formatTransferFunctionFile(file);
    const TflReadResult again = parseTransferFunctionFile(written);
    FUZZ_CHECK(again.complete);
    FUZZ_CHECK(formatTransferFunctionFile(again.file) == written);
    return 0;
}
