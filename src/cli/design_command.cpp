#include "cli/design_command.h"

#include <exception>
#include <filesystem>

#include "cli/cli_options.h"
#include "core/app/continue_design.h"
#include "core/app/parameter_file.h"
#include "core/app/spec_model.h"
#include "core/design/approximation.h"
#include "core/workfiles/default_folder.h"
#include "core/workfiles/settings_files.h"
#include "core/workfiles/work_folder.h"

namespace quarnel::cli {

namespace fs = std::filesystem;
using core::app::DesignPath;

namespace {

// Analog paths: the approximation writes the design file, the prototype and the reports.
int runAnalogPath(const core::workfiles::WorkFolder& folder, const DesignOptions&, std::ostream&,
                  std::ostream& err) {
    const auto outcome = core::design::runApproximation(folder);
    if (outcome.failure) {
        err << *outcome.failure << "\n";
        return 1;
    }
    return 0;
}

// The design steps that follow "&Continue" for one path. Returns the exit status.
int runPath(DesignPath path, const core::workfiles::WorkFolder& folder,
            const DesignOptions& options, std::ostream& out, std::ostream& err) {
    switch (path) {
        case DesignPath::FirEquiripple:
        case DesignPath::FirWindow:
            return 0;
        case DesignPath::Analog:
            return runAnalogPath(folder, options, out, err);
    }
    return 0;
}

}  // namespace

int runDesignCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DesignOptions options;
    if (const auto problem = parseDesignOptions(args, options)) {
        err << "quarnel-cli design: " << *problem << "\n";
        return 1;
    }
    const auto lines = core::workfiles::readLinesAt(options.parFile);
    if (!lines) {
        err << "quarnel-cli design: cannot read " << options.parFile << "\n";
        return 1;
    }
    const fs::path root = options.workdir.empty() ? core::workfiles::defaultWorkFolderPath()
                                                  : fs::path(options.workdir);
    const core::workfiles::WorkFolder folder(root);
    std::string problem;
    if (!folder.ensureExists(&problem)) {
        err << "quarnel-cli design: " << problem << "\n";
        return 1;
    }
    try {
        // Start-up as the main window does it: the unit configuration, then the file.
        core::workfiles::loadOrCreateUnitConfig(folder);
        core::app::SpecModel model;
        core::app::applyParameterFile(model, *lines);
        const auto result = core::app::pressContinue(model, folder);
        if (!result.messages.empty()) {
            for (const auto& message : result.messages)
                err << message.message << "\n";
            return 2;
        }
        return runPath(result.path, folder, options, out, err);
    } catch (const std::exception& e) {
        err << "quarnel-cli design: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace quarnel::cli
