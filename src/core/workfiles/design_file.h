// The design file "TFILE" in its design layout, written from a design (design/design.h) by the
// approximation and the synthesis windows; the same layout, holding the normalised lowpass
// prototype, is "tfile2". Read back only when a window starts from the files of an earlier
// run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/design/design.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::workfiles {

// Lines of the design layout.
std::vector<std::string> formatDesignFile(const design::Design& design);

// Reads the design layout as far as it goes; counts beyond 200 or negative are treated as
// damage and end the lists (nullopt only when the file is missing).
std::optional<design::Design> parseDesignFile(const std::vector<std::string>& lines);

// The design exactly as its file holds it (every number at the precision written). A step
// that writes the design file hands this on, so the steps after it, in this run or in a later
// one that reopens the file, work on the same numbers.
design::Design asWritten(const design::Design& design);

std::optional<design::Design> readDesignFile(const WorkFolder& folder,
                                             const std::string& name = "TFILE");
void writeDesignFile(const WorkFolder& folder, const design::Design& design,
                     const std::string& name = "TFILE");

}  // namespace quarnel::core::workfiles
