#include "core/analysis/fir_plots.h"

#include "core/plot/plot_builders.h"

namespace quarnel::core::analysis {

namespace {

constexpr int columns = 5;
constexpr int rows = 4;

// firGraph places its points in canvas fractions of a grid from 0.1 to 0.9 both ways (y
// downward); these spans carry them into any frame: x 0.1 at the left edge, 0.9 at the
// right; y 0.9 at the bottom edge, 0.1 at the top.
constexpr plot::AxisSpan graphX{0.1, 0.9};
constexpr plot::AxisSpan graphY{0.9, 0.1};

template <std::size_t N>
std::vector<std::string> captions(const std::array<std::string, N>& labels) {
    return {labels.begin(), labels.end()};
}

}  // namespace

plot::DrawingList firPlot(const FirAnalysis& analysis, FirGraphChoice choice,
                          plot::CanvasSize size) {
    plot::DrawingList list;
    if (!analysis.errorMessage.empty()) return list;
    const FirGraph graph = firGraph(analysis, choice);
    const plot::Frame frame = plot::standardFrame(size);
    plot::addFramedGrid(list, frame, columns, rows);
    if (!graph.x.empty() && !graph.y.empty()) {
        list.markers.push_back({plot::toCanvas(frame, graphX, graphY, graph.x[0], graph.y[0]),
                                plot::MarkerKind::Dot, plot::ColorRole::Graph});
    }
    plot::addPolyline(list, frame, graph.x, graph.y, graphX, graphY);
    plot::setVerticalLabels(list, frame, captions(graph.yLabels), size);
    plot::setHorizontalLabels(list, frame, captions(graph.xLabels), size);
    plot::setTitle(list, frame, graph.title, size);
    return list;
}

std::optional<FirGraphChoice> firGraphFromName(std::string_view name) {
    for (const auto& entry : firGraphNames) {
        if (name == entry.name) return entry.choice;
    }
    return std::nullopt;
}

std::string firGraphNameList() {
    std::string list;
    for (const auto& entry : firGraphNames) {
        if (!list.empty()) list += ", ";
        list += entry.name;
    }
    return list;
}

}  // namespace quarnel::core::analysis
