/*
 * Turns a validated specification model into the file record of its design path, writes that
 * record and the parameter file, and returns both with the plan of steps. The three make functions
 * copy the model's field values into the analog, equiripple and window records. pressContinue
 * validates first, writes nothing when there is any message, and writes the parameter file last.
 */
#include "core/app/continue_design.h"

#include "core/app/parameter_file.h"

namespace quarnel::core::app {

namespace {
// The load in ohms that is stored when the load is infinite.
constexpr double infiniteLoadOhms = 100000000.0;
}  // namespace

workfiles::AnalogSpecFile makeAnalogSpec(const SpecModel& m) {
    workfiles::AnalogSpecFile s;
    s.kind = m.kind();
    s.band = m.band();
    s.family = m.family();
    s.order = m.value(SpecField::Order);
    s.f1 = m.value(SpecField::Edge1);
    s.f2 = m.value(SpecField::Edge2);
    s.ap = m.value(SpecField::PassbandDb);
    s.as = m.value(SpecField::StopbandDb);
    const bool passiveElliptic = m.kind() == Kind::Passive && m.family() == Family::Elliptic;
    // A passive elliptic design stores its load in this slot; every other analog design stores the
    // source value.
    s.terminationOrFs = passiveElliptic ? m.value(SpecField::Load) : m.value(SpecField::Source);
    s.load = m.infiniteLoad() ? infiniteLoadOhms : m.value(SpecField::Load);
    s.topology = m.topology();
    s.dual1 = m.dual1();
    s.swap1 = m.swap1();
    return s;
}

workfiles::EquirippleSpecFile makeEquirippleSpec(const SpecModel& m) {
    workfiles::EquirippleSpecFile s;
    // The order field holds the tap count; a fractional value is truncated toward zero.
    s.taps = static_cast<int>(m.value(SpecField::Order));
    s.ap = m.value(SpecField::PassbandDb);
    s.as = m.value(SpecField::StopbandDb);
    s.fs = m.value(SpecField::Source);
    s.band = m.band();
    s.f1 = m.value(SpecField::TemplateF1);
    s.f2 = m.value(SpecField::TemplateF2);
    s.f3 = m.value(SpecField::TemplateF3);
    s.f4 = m.value(SpecField::TemplateF4);
    return s;
}

workfiles::WindowSpecFile makeWindowSpec(const SpecModel& m) {
    workfiles::WindowSpecFile s;
    // A Hilbert design is stored as band code 4, whatever band the model holds.
    s.bandCode = m.hilbert() ? 4 : toCode(m.band());
    s.taps = static_cast<int>(m.value(SpecField::Order));
    s.f1 = m.value(SpecField::Edge1);
    s.f2 = m.value(SpecField::Edge2);
    s.fs = m.value(SpecField::Source);
    s.window1 = m.firWindow();
    // On this path the load field carries the window parameter.
    s.parameter = m.value(SpecField::Load);
    return s;
}

ContinueResult pressContinue(SpecModel& model, const workfiles::WorkFolder& folder) {
    ContinueResult result;
    result.path = model.path();
    result.messages = model.validate();
    // Any validation message returns before a file is written, leaving the plan empty.
    if (!result.messages.empty()) return result;
    // The specification files carry the fields' numeric values; filter.par keeps the texts as
    // typed ("Inf" is a valid load text).
    constexpr auto computed = workfiles::Content::Computed;
    switch (result.path) {
        case DesignPath::FirEquiripple:
            result.equiripple = makeEquirippleSpec(model);
            folder.writeLines(workfiles::firSpecName,
                              workfiles::formatEquirippleSpec(result.equiripple), computed);
            break;
        case DesignPath::FirWindow:
            result.window = makeWindowSpec(model);
            folder.writeLines(workfiles::firSpecName, workfiles::formatWindowSpec(result.window),
                              computed);
            break;
        case DesignPath::Analog:
            result.analog = makeAnalogSpec(model);
            result.sourceText = model.text(static_cast<int>(SpecField::Source));
            result.loadText = model.text(static_cast<int>(SpecField::Load));
            folder.writeLines(workfiles::analogSpecName, workfiles::formatAnalogSpec(result.analog),
                              computed);
            break;
    }
    // filter.par is written on every path, after the specification file.
    folder.writeLines(storedParameterName, formatParameterFile(model));
    result.plan = planDesign(model);
    return result;
}

}  // namespace quarnel::core::app
