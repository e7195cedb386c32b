/*
 * Reads and writes the 42-line parameter file. The first lines hold the field texts, then one
 * True/False line per choice, then the two check boxes, then the topology code. Writing and
 * applying both walk the same choices table, so the line order cannot drift between them. Applying
 * replays each True line as a user selection and stops quietly at the end of a short file.
 */
#include "core/app/parameter_file.h"

#include <functional>

#include "core/workfiles/work_folder.h"

namespace quarnel::core::app {
namespace {

using workfiles::LineReader;
using workfiles::LineWriter;

// Lines 12 to 39 in file order: each choice's state and the action that selects it.
struct Choice {
    // Reports whether the model currently shows this choice; formatParameterFile writes it as a
    // boolean line.
    std::function<bool(const SpecModel&)> selected;
    // Makes the choice as the user would; applyParameterFile calls it only for a True line.
    std::function<void(SpecModel&)> select;
};

const std::vector<Choice>& choices() {
    static const std::vector<Choice> table = [] {
        std::vector<Choice> t;
        for (Kind k : {Kind::Active, Kind::Passive, Kind::Digital, Kind::SwitchedCapacitor}) {
            t.push_back({[k](const SpecModel& m) { return m.kind() == k; },
                         [k](SpecModel& m) { m.selectKind(k); }});
        }
        for (Band b : {Band::Lowpass, Band::Bandpass, Band::Bandstop, Band::Highpass}) {
            t.push_back({[b](const SpecModel& m) { return m.band() == b; },
                         [b](SpecModel& m) { m.selectBand(b); }});
        }
        for (Family f : {Family::Butterworth, Family::Tchebyscheff, Family::InverseTchebyscheff,
                         Family::Elliptic}) {
            t.push_back({[f](const SpecModel& m) { return m.family() == f; },
                         [f](SpecModel& m) { m.selectFamily(f); }});
        }
        // The first-component choice is stored as two complementary lines, this one and the later
        // "series" line. When both read True, the later one wins because it is applied last.
        t.push_back({[](const SpecModel& m) { return !m.firstComponentSeries(); },
                     [](SpecModel& m) { m.selectFirstComponentSeries(false); }});
        for (Topology s : {Topology::MultipleFeedback, Topology::StateVariable, Topology::Vcvs,
                           Topology::HighQ}) {
            t.push_back({[s](const SpecModel& m) { return m.topology() == s; },
                         [s](SpecModel& m) { m.selectTopology(s); }});
        }
        for (FirMethod f : {FirMethod::IirBilinear, FirMethod::Equiripple, FirMethod::Window}) {
            t.push_back({[f](const SpecModel& m) { return m.firMethod() == f; },
                         [f](SpecModel& m) { m.selectFirMethod(f); }});
        }
        // Skip Synthesis has its own line, apart from the four topologies above.
        t.push_back({[](const SpecModel& m) { return m.topology() == Topology::SkipSynthesis; },
                     [](SpecModel& m) { m.selectTopology(Topology::SkipSynthesis); }});
        t.push_back({[](const SpecModel& m) { return m.firstComponentSeries(); },
                     [](SpecModel& m) { m.selectFirstComponentSeries(true); }});
        for (FirWindow w : {FirWindow::Rectangular, FirWindow::Triangular, FirWindow::Hamming,
                            FirWindow::Hanning, FirWindow::GeneralizedHamming, FirWindow::Kaiser}) {
            t.push_back({[w](const SpecModel& m) { return m.firWindow() == w; },
                         [w](SpecModel& m) { m.selectWindow(w); }});
        }
        return t;
    }();
    return table;
}

}  // namespace

std::vector<std::string> formatParameterFile(const SpecModel& model) {
    LineWriter w;
    for (const auto& text : model.texts())
        w.text(text);
    for (const auto& choice : choices())
        w.boolean(choice.selected(model));
    w.integer(model.swapBox() ? 1 : 0).integer(model.hilbert() ? 1 : 0);
    w.integer(toCode(model.topology()));
    return w.lines();
}

void applyParameterFile(SpecModel& model, const std::vector<std::string>& lines) {
    LineReader r(lines);
    const auto available = [&] { return r.position() < lines.size(); };
    // Stops at fieldCount or at the end of the lines, whichever comes first. Later fields keep
    // their current text.
    for (int field = 0; field < fieldCount && available(); ++field) {
        model.editText(field, r.rawText());
    }
    for (const auto& choice : choices()) {
        if (!available()) break;
        // A False line selects nothing. If no line of a group is True, the model keeps its earlier
        // choice; if several are True, the last one applied stands.
        if (r.boolean()) choice.select(model);
    }
    if (available()) model.setSwapBox(r.integer() != 0);
    if (available()) model.setHilbert(r.integer() != 0);
    // This comes after the choice lines, so the stored code overrides any topology selected from
    // them.
    if (available()) model.restoreTopology(topologyFromCode(r.number()));
    // Applied even when the file stops early.
    model.applySingleOpAmpRule();
}

}  // namespace quarnel::core::app
