// "&Continue" on the main window: validation, then the specification file of the chosen
// path and the stored parameter file "filter.par" are written to the working folder.
#pragma once

#include <string>
#include <vector>

#include "core/app/design_plan.h"
#include "core/app/spec_model.h"
#include "core/workfiles/spec_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {

workfiles::AnalogSpecFile makeAnalogSpec(const SpecModel& model);
workfiles::EquirippleSpecFile makeEquirippleSpec(const SpecModel& model);
workfiles::WindowSpecFile makeWindowSpec(const SpecModel& model);

struct ContinueResult {
    std::vector<ValidationMessage> messages;  // non-empty: nothing was written or dispatched
    DesignPath path = DesignPath::Analog;
    DesignPlan plan;  // the steps that follow (empty when a message stopped the design)
    // The specification of the path, as written to the folder; the first step starts from it.
    workfiles::AnalogSpecFile analog;
    workfiles::EquirippleSpecFile equiripple;
    workfiles::WindowSpecFile window;
    // The source and load texts as typed (analog paths): an elliptic ladder compares them.
    std::string sourceText;
    std::string loadText;
};

// Validates the model and, when every check passes, writes "TFILE" (analog paths) or
// "tfile" (FIR paths) and "filter.par" and returns the specification with its plan. Throws
// std::runtime_error when a file cannot be written.
ContinueResult pressContinue(SpecModel& model, const workfiles::WorkFolder& folder);

}  // namespace quarnel::core::app
