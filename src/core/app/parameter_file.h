// Parameter files: the stored specification "filter.par" and the user's "*.par" files.
// 42 lines: the eleven field texts as typed, the state of every choice as "True"/"False",
// the two check boxes as 0/1 and the topology code.
#pragma once

#include <string>
#include <vector>

#include "core/app/spec_model.h"

namespace quarnel::core::app {

std::vector<std::string> formatParameterFile(const SpecModel& model);

// Applies a parameter file to the model as the user would have made each choice. Lines
// beyond the end of a short file leave the model as it was. `syn` (line 42) is restored
// and the topology it names is selected, then the Single Op-Amp rule is applied.
void applyParameterFile(SpecModel& model, const std::vector<std::string>& lines);

inline constexpr const char* storedParameterName = "filter.par";

}  // namespace quarnel::core::app
