// The controller program "main.asm" that runs the filters exported as "dspfilter.asm" on the
// MC56F84789 digital signal controller: a timer interrupt at the sampling rate reads one
// sample, passes it through the filter chosen by FILTERTYPE (1 FIR, 2 IIR cascade, 3 sine
// oscillator) and writes the result. The program includes "dspfilter.asm", so one copy serves
// every design; the workbench writes it into the working folder when none is there and never
// replaces a copy the user has adapted to a board.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/workfiles/work_folder.h"

namespace quarnel::core::dsp {

inline constexpr const char* controllerProgramName = "main.asm";

// The lines of the program as the workbench writes it.
const std::vector<std::string>& controllerProgramLines();

// Writes "main.asm" into the folder when it is missing. Returns a readable message naming the
// file when it is missing and cannot be written; nothing otherwise.
std::optional<std::string> ensureControllerProgram(const workfiles::WorkFolder& folder);

}  // namespace quarnel::core::dsp
