/*
 * Runs an image-parameter filter design from command-line options. parseImageOptions fills an
 * ImageOptions. runImageParamCommand then opens and locks the working folder, loads the unit
 * settings, runs the design and prints its report. A parsing error returns 1 before any folder is
 * touched, design check messages return 2, and an exception from the folder, settings or design
 * code returns 1 with its text. The circuit file is written only after the report is printed, and
 * only when --save gave a name.
 */
#include "cli/imageparam_command.h"

#include <exception>
#include <map>

#include "cli/open_folder.h"
#include "core/common/engineering_number.h"
#include "core/common/text_lines.h"
#include "core/synthesis/image/image_parameter.h"
#include "core/synthesis/netlist.h"
#include "core/workfiles/settings_files.h"

namespace quarnel::cli {

namespace image = core::synthesis::image;

namespace {

// Prefix of every error line this command writes, the parser's problems included.
constexpr const char* name = "quarnel-cli imageparam";

// Collects what the options set; spec fields that are not given keep ImageSpec's own defaults.
// notchCount is how many entries of spec.notches are filled.
struct ImageOptions {
    image::ImageSpec spec;
    std::string workdir;
    std::string saveName;
    int notchCount = 0;
};

// Returns the first problem as text, or nullopt when the options are usable. Every option takes
// exactly one value, so the loop reads them in pairs: for "--band lowpass --r 50" it handles i=0
// (value at 1), then i=2 (value at 3).
std::optional<std::string> parseImageOptions(const std::vector<std::string>& args,
                                             ImageOptions& o) {
    static const std::map<std::string, core::Band> bands{{"lowpass", core::Band::Lowpass},
                                                         {"bandpass", core::Band::Bandpass},
                                                         {"bandstop", core::Band::Bandstop},
                                                         {"highpass", core::Band::Highpass}};
    bool haveBand = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option in last place has no value; refusing it here keeps args[++i] inside the
        // vector.
        if (i + 1 >= args.size()) return arg + " needs a value";
        const std::string& value = args[++i];
        double number = 0;
        // A lambda, so the number is read only once the options with text values have been ruled
        // out.
        const auto numeric = [&]() { return core::readEngineeringNumber(value, number); };
        if (arg == "--band") {
            const auto band = bands.find(value);
            if (band == bands.end())
                return "--band takes lowpass, bandpass, bandstop or highpass";
            o.spec.band = band->second;
            haveBand = true;
        } else if (arg == "--arm") {
            if (value == "shunt") {
                o.spec.firstBranch = image::FirstBranch::Shunt;
            } else if (value == "series") {
                o.spec.firstBranch = image::FirstBranch::Series;
            } else {
                return "--arm takes shunt or series";
            }
        } else if (arg == "--workdir") {
            o.workdir = value;
        } else if (arg == "--save") {
            if (value.empty()) return "--save needs a name";
            if (auto problem = plainNameProblem("--save", value); !problem.empty()) return problem;
            o.saveName = value;
        } else if (!numeric()) {
            return arg + " needs a number, not \"" + value + "\"";
        } else if (arg == "--ksections") {
            o.spec.kt = number;
        } else if (arg == "--msections") {
            o.spec.mt = number;
        } else if (arg == "--f1") {
            o.spec.f1 = number;
        } else if (arg == "--f2") {
            o.spec.f2 = number;
        } else if (arg == "--r") {
            o.spec.ro = number;
        } else if (arg == "--notch") {
            // Each --notch fills the next slot; once notchCount reaches image::maxMDerived,
            // further notches are refused instead of written.
            if (o.notchCount == image::maxMDerived) return "at most five --notch frequencies";
            o.spec.notches[o.notchCount++] = number;
        } else {
            return "unknown option " + arg;
        }
    }
    // --band is the only option the parser insists on; other missing values are left to the
    // design's own check.
    if (!haveBand) return "--band is needed";
    return std::nullopt;
}

}  // namespace

int runImageParamCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    ImageOptions options;
    if (const auto problem = parseImageOptions(args, options)) {
        err << name << ": " << *problem << "\n";
        return 1;
    }
    // openFolder has already reported on err when it fails. The lock held in open lasts until this
    // function returns, so it covers both the design and the save.
    auto open = openFolder(options.workdir, "imageparam", err);
    if (!open) return 1;
    const auto& folder = open->folder;
    try {
        const auto units =
            core::workfiles::unitSettings(core::workfiles::loadOrCreateUnitConfig(folder));
        const auto design = image::runImageFilter(folder, options.spec, units);
        // A failed check prints its messages and returns 2 before anything reaches out.
        if (!design.check.ok()) {
            for (const auto& message : design.check.messages)
                err << message.text << "\n";
            return 2;
        }
        out << "== Image Parameter ==\n" << core::joinLines(design.report);
        // Notes go to the error stream, so out holds only the heading and the report.
        for (const auto& note : design.notes)
            err << note << "\n";
        if (!options.saveName.empty()) {
            // The save goes into the working folder under the checked plain name, and the path
            // actually written is reported back.
            const auto path = image::saveImageCircuitFile(
                core::synthesis::cirPathFor(folder, options.saveName), options.spec, design);
            err << "Saved " << path.string() << "\n";
        }
    } catch (const std::exception& e) {
        err << name << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace quarnel::cli
