#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "core/app/spec_model.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::cli {

// Runs `body` on the working folder (DIR, or the default folder when empty), created when
// missing and locked for the run. A failure to create or lock it, or an exception from `body`,
// is printed as "quarnel-cli COMMAND: ..." and gives exit status 1.
int withWorkFolder(const std::string& workdir, const std::string& command, std::ostream& err,
                   const std::function<int(const core::workfiles::WorkFolder&)>& body);

// Presses "&Continue" on the main window's model and walks the steps that follow, printing
// each window's text: 0 success, 1 failure, 2 validation messages (on `err`).
int continueAndWalk(const core::workfiles::WorkFolder& folder, const DesignOptions& options,
                    core::app::SpecModel& model, std::ostream& out, std::ostream& err);

// "quarnel-cli design": returns the exit status (0 success, 1 failure, 2 validation).
int runDesignCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// "quarnel-cli synthesize": the active synthesis window of a topology started on the design
// the working folder holds (TFILE), then the results window; 0 success, 1 failure.
int runSynthesizeCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err);

}  // namespace quarnel::cli
