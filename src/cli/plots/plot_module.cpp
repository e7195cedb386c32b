// The plot renderer of quarnel-cli, built as a module that the command line loads only when a
// run asks for an image: Qt Gui, Svg and their fonts cost more to load than a whole design
// takes to compute, so runs that draw nothing never touch them.
#include <QGuiApplication>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "cli/plot_output.h"
#include "cli/plots/plot_module.h"
#include "core/workfiles/settings_files.h"
#include "gui/render/fir_plot_export.h"
#include "gui/render/plot_render.h"
#include "gui/render/results_plot_export.h"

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

extern "C" {

std::string quarnelWriteResultsPlots(const quarnel::cli::PlotRequests& plots,
                                     const quarnel::core::workfiles::WorkFolder& folder,
                                     const quarnel::core::design::Design& design,
                                     const quarnel::core::results::ResultsComputation& results) {
    ensureGuiApplication();
    const auto palette = quarnel::core::workfiles::readPalette(folder);
    for (const auto& [kind, file] : plots) {
        std::string error;
        if (!quarnel::gui::saveResultsPlot(design, results, kind, palette, file, &error))
            return error;
    }
    return {};
}

std::string quarnelWriteFirPlots(const quarnel::cli::PlotRequests& plots,
                                 const quarnel::core::analysis::FirAnalysis& analysis) {
    ensureGuiApplication();
    for (const auto& [kind, file] : plots) {
        std::string error;
        if (!quarnel::gui::saveFirPlot(analysis, kind, file, &error)) return error;
    }
    return {};
}

std::string quarnelWriteDrawings(const quarnel::cli::DrawingRequests& drawings) {
    ensureGuiApplication();
    const QSize size(static_cast<int>(quarnel::cli::drawingCanvas.width),
                     static_cast<int>(quarnel::cli::drawingCanvas.height));
    for (const auto& [list, file] : drawings) {
        const QString path = QString::fromStdString(file);
        std::string error;
        if (!quarnel::gui::saveDrawing(list, quarnel::core::workfiles::Palette{}, size, path,
                                       &error))
            return error;
    }
    return {};
}

std::string quarnelWriteResponsePlots(const quarnel::cli::PlotRequests& plots,
                                      const quarnel::core::plot::ResponsePlotData& data) {
    ensureGuiApplication();
    for (const auto& [kind, file] : plots) {
        std::string error;
        if (!quarnel::gui::saveResponsePlot(data, kind, quarnel::core::workfiles::Palette{}, file,
                                            &error))
            return error;
    }
    return {};
}

}  // extern "C"
