/*
 * Exports a results-window graph. saveResultsPlot builds the response data from a design and its
 * computed results and passes it to saveResponsePlot. That function resolves the kind, draws the
 * list at 800 by 600 and writes it in the given palette with saveDrawing.
 */
#include "gui/render/results_plot_export.h"

#include "core/results/results_plot_data.h"
#include "gui/render/plot_render.h"

namespace quarnel::gui {

bool saveResultsPlot(const core::design::Design& design,
                     const core::results::ResultsComputation& results, const std::string& kind,
                     const core::workfiles::Palette& palette, const std::string& path,
                     std::string* error) {
    return saveResponsePlot(core::results::responsePlotData(design, results), kind, palette, path,
                            error);
}

bool saveResponsePlot(const core::plot::ResponsePlotData& data, const std::string& kind,
                      const core::workfiles::Palette& palette, const std::string& path,
                      std::string* error) {
    const auto choice = core::results::resultsPlotFromName(kind);
    if (!choice) {
        if (error) *error = "unknown plot " + kind + " (linmag, logmag, phase, delay or pz)";
        return false;
    }
    constexpr int width = 800, height = 600;
    const auto list = core::plot::resultsPlot(*choice, data, {width, height});
    const QString file = QString::fromStdString(path);
    // The extension is checked here as well as in saveDrawing, so this message, not saveDrawing's,
    // is the one reported for an unsupported name.
    if (!imageFormatFor(file)) {
        if (error) *error = "cannot write the plot " + path + " (use .png, .svg or .bmp)";
        return false;
    }
    return saveDrawing(list, palette, QSize(width, height), file, error);
}

}  // namespace quarnel::gui
