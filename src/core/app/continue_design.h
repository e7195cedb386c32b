// "&Continue" on the main window: validation, then the specification file of the chosen
// path and the stored parameter file "filter.par" are written to the working folder.
#pragma once

#include <string>
#include <vector>

#include "core/app/spec_model.h"
#include "core/workfiles/spec_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {

workfiles::AnalogSpecFile makeAnalogSpec(const SpecModel& model);
workfiles::EquirippleSpecFile makeEquirippleSpec(const SpecModel& model);
workfiles::WindowSpecFile makeWindowSpec(const SpecModel& model);

// Switched-capacitor designs end after the approximation with this message until their
// synthesis window exists; the results window is not a substitute for it.
inline constexpr const char* switchedCapacitorUnavailable =
    "The switched-capacitor synthesis window is not available yet.";

struct ContinueResult {
    std::vector<ValidationMessage> messages;  // non-empty: nothing was written or dispatched
    DesignPath path = DesignPath::Analog;
};

// Validates the model and, when every check passes, writes "TFILE" (analog paths) or
// "tfile" (FIR paths) and "filter.par". Throws std::runtime_error when a file cannot be
// written.
ContinueResult pressContinue(SpecModel& model, const workfiles::WorkFolder& folder);

}  // namespace quarnel::core::app
