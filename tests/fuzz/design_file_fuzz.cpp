// The design hand-off files of the working folder: the design layout (TFILE, tfile2), the
// specification files, the passive hand-off, the FIR hand-off and "iircoefs". Each reader
// takes the same input; every design file read writes back into a file that reads the same.
#include "core/design/iir_bilinear.h"
#include "core/fir/fir_handoff.h"
#include "core/workfiles/design_file.h"
#include "core/workfiles/spec_files.h"
#include "fuzz_input.h"

using namespace quarnel::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto lines = fuzzLines(data, size);

    if (const auto design = workfiles::parseDesignFile(lines)) {
        const auto written = workfiles::formatDesignFile(*design);
        const auto again = workfiles::parseDesignFile(written);
        FUZZ_CHECK(again && workfiles::formatDesignFile(*again) == written);
    }

    (void)workfiles::formatAnalogSpec(workfiles::parseAnalogSpec(lines));
    (void)workfiles::formatEquirippleSpec(workfiles::parseEquirippleSpec(lines));
    (void)workfiles::formatWindowSpec(workfiles::parseWindowSpec(lines));
    (void)workfiles::formatPassiveHandoff(workfiles::parsePassiveHandoff(lines));

    if (const auto handoff = fir::parseFirHandoff(lines)) {
        FUZZ_CHECK(!handoff->taps.empty());
        FUZZ_CHECK(handoff->taps.size() <= static_cast<std::size_t>(fir::maxHandoffTaps));
        const auto written = fir::formatFirHandoff(*handoff);
        const auto again = fir::parseFirHandoff(written);
        FUZZ_CHECK(again && fir::formatFirHandoff(*again) == written);
    }

    const auto sections = design::parseIirCoefs(lines);
    FUZZ_CHECK(sections.size() == lines.size() / 5);
    return 0;
}
