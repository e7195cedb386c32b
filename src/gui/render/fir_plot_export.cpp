/*
 * Exports one FIR analysis graph to an image file. The kind name is resolved first, and an
 * analysis that carries an error is refused. The drawing list is then built at 800 by 600 and
 * handed to saveDrawing, which picks the format and writes the file.
 */
#include "gui/render/fir_plot_export.h"

#include <QString>

#include "core/analysis/fir_plots.h"
#include "gui/render/plot_render.h"

namespace quarnel::gui {

bool saveFirPlot(const core::analysis::FirAnalysis& analysis, const std::string& kind,
                 const std::string& path, std::string* error) {
    const auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    const auto choice = core::analysis::firGraphFromName(kind);
    if (!choice) {
        return fail("unknown plot \"" + kind + "\" (one of " + core::analysis::firGraphNameList() +
                    ")");
    }
    // A non-empty analysis error message is passed through unchanged as the failure text.
    if (!analysis.errorMessage.empty()) return fail(analysis.errorMessage);
    const QString file = QString::fromStdString(path);
    const core::plot::CanvasSize size{firPlotWidth, firPlotHeight};
    const auto list = core::analysis::firPlot(analysis, *choice, size);
    return saveDrawing(list, core::workfiles::Palette{}, QSize(firPlotWidth, firPlotHeight), file,
                       error);
}

}  // namespace quarnel::gui
