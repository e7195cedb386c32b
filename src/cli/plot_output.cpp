#include "cli/plot_output.h"

#ifdef QUARNEL_CLI_PLOTS
#include <QGuiApplication>
#include <filesystem>

#include <unistd.h>

#include "core/workfiles/settings_files.h"
#include "gui/analysis/fir_plot_export.h"
#include "gui/design/results_plot_export.h"
#endif

namespace quarnel::cli {

#ifdef QUARNEL_CLI_PLOTS
namespace {

// Text needs fonts, and fonts need a Qt application; the offscreen platform needs no display.
// The application lives until the process ends: Qt's own teardown at exit must not run after
// the objects it refers to are gone.
void ensureGuiApplication() {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt wants a private runtime folder; make one rather than warn on every run.
        namespace fs = std::filesystem;
        const fs::path runtime =
            fs::temp_directory_path() / ("quarnel-runtime-" + std::to_string(::getuid()));
        std::error_code ec;
        fs::create_directories(runtime, ec);
        fs::permissions(runtime, fs::perms::owner_all, ec);
        if (!ec) qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
    }
    static int argc = 1;
    static char name[] = "quarnel-cli";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

}  // namespace

std::string writeResultsPlots(const PlotRequests& plots, const core::workfiles::WorkFolder& folder,
                              const core::workfiles::DesignFile& design,
                              const core::design::ResultsComputation& results) {
    if (plots.empty()) return {};
    ensureGuiApplication();
    const auto palette = core::workfiles::readPalette(folder);
    for (const auto& [kind, file] : plots) {
        std::string error;
        if (!gui::saveResultsPlot(design, results, kind, palette, file, &error)) return error;
    }
    return {};
}

std::string writeFirPlots(const PlotRequests& plots, const core::analysis::FirAnalysis& analysis) {
    if (plots.empty()) return {};
    ensureGuiApplication();
    for (const auto& [kind, file] : plots) {
        std::string error;
        if (!gui::saveFirPlot(analysis, kind, file, &error)) return error;
    }
    return {};
}

#else

std::string writeResultsPlots(const PlotRequests& plots, const core::workfiles::WorkFolder&,
                              const core::workfiles::DesignFile&,
                              const core::design::ResultsComputation&) {
    return plots.empty() ? std::string() : "plots need the Qt build of quarnel-cli";
}

std::string writeFirPlots(const PlotRequests& plots, const core::analysis::FirAnalysis&) {
    return plots.empty() ? std::string() : "plots need the Qt build of quarnel-cli";
}

#endif

}  // namespace quarnel::cli
