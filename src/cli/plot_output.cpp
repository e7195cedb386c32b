/*
 * Forwards each plot writer to the separately built plot module, which is loaded with dlopen on
 * first use and looked up by symbol name. Each writer returns an empty text at once when nothing
 * is requested, so runs without plots never load the module. Otherwise any load or lookup failure
 * becomes the returned error text.
 */
#include "cli/plot_output.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "cli/plots/plot_module.h"

namespace quarnel::cli {

namespace {

// The plot module lives beside the quarnel-cli executable. It is opened by its full path (no
// library search path, so nothing in the environment can substitute another file) and only
// when a plot is requested.
void* plotModule(std::string* error) {
    // These statics record a single load attempt: a failure is cached, and every later call gets
    // the same error without retrying.
    static void* handle = nullptr;
    static std::string loadError;
    static bool tried = false;
    if (!tried) {
        tried = true;
        char self[PATH_MAX];
        // readlink does not add a terminating null, so one byte is kept free for the terminator
        // written after it.
        const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0) {
            loadError = "plots: cannot locate quarnel-cli";
        } else {
            self[length] = '\0';
            const auto path = std::filesystem::path(self).parent_path() / QUARNEL_PLOT_MODULE_FILE;
            // RTLD_NOW resolves every symbol at load time, so a missing dependency is reported
            // here rather than at the first call. RTLD_LOCAL keeps the module's symbols out of the
            // global namespace.
            handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = ::dlerror();
                loadError = "plots need " + path.string() + " (the Qt build of quarnel-cli)" +
                            (why ? std::string(": ") + why : std::string());
            }
        }
    }
    // The error is written only on failure; on success the caller's text is left untouched.
    if (!handle) *error = loadError;
    return handle;
}

// Returns the named entry point cast to Fn, or null with the error set when either the module or
// the symbol is missing.
template <typename Fn>
Fn plotEntry(const char* name, std::string* error) {
    void* handle = plotModule(error);
    if (!handle) return nullptr;
    void* symbol = ::dlsym(handle, name);
    if (!symbol) *error = std::string("plots: the plot module has no ") + name;
    return reinterpret_cast<Fn>(symbol);
}

}  // namespace

std::string writeResultsPlots(const PlotRequests& plots, const core::workfiles::WorkFolder& folder,
                              const core::design::Design& design,
                              const core::results::ResultsComputation& results) {
    if (plots.empty()) return {};
    std::string error;
    const auto entry = plotEntry<QuarnelResultsPlotsFn>("quarnelWriteResultsPlots", &error);
    return entry ? entry(plots, folder, design, results) : error;
}

std::string writeFirPlots(const PlotRequests& plots, const core::analysis::FirAnalysis& analysis) {
    if (plots.empty()) return {};
    std::string error;
    const auto entry = plotEntry<QuarnelFirPlotsFn>("quarnelWriteFirPlots", &error);
    return entry ? entry(plots, analysis) : error;
}

std::string writeDrawings(const DrawingRequests& drawings) {
    if (drawings.empty()) return {};
    std::string error;
    const auto entry = plotEntry<QuarnelDrawingsFn>("quarnelWriteDrawings", &error);
    return entry ? entry(drawings) : error;
}

std::string writeResponsePlots(const PlotRequests& plots, const core::plot::ResponsePlotData& data) {
    if (plots.empty()) return {};
    std::string error;
    const auto entry = plotEntry<QuarnelResponsePlotsFn>("quarnelWriteResponsePlots", &error);
    return entry ? entry(plots, data) : error;
}

}  // namespace quarnel::cli
