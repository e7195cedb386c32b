#include "core/app/continue_design.h"

#include "core/app/parameter_file.h"

namespace quarnel::core::app {

namespace {
constexpr int text1 = 0, text2 = 1, text3 = 2, text4 = 3, text5 = 4, text6 = 5, text7 = 6;
constexpr double infiniteLoadOhms = 100000000.0;
}  // namespace

workfiles::AnalogSpecFile makeAnalogSpec(const SpecModel& m) {
    workfiles::AnalogSpecFile s;
    s.active = m.active();
    s.lowpass = m.lowpass();
    s.butter = m.butter();
    s.order = m.value(text1);
    s.f1 = m.value(text2);
    s.f2 = m.value(text3);
    s.ap = m.value(text4);
    s.as = m.value(text5);
    const bool passiveElliptic = m.active() == Kind::Passive && m.butter() == Family::Elliptic;
    s.line10 = passiveElliptic ? m.value(text7) : m.value(text6);
    s.load = m.infiniteLoad() ? infiniteLoadOhms : m.value(text7);
    s.syn = m.syn();
    s.dual1 = m.dual1();
    s.swap1 = m.swap1();
    return s;
}

workfiles::EquirippleSpecFile makeEquirippleSpec(const SpecModel& m) {
    workfiles::EquirippleSpecFile s;
    s.taps = static_cast<int>(m.value(text1));
    s.ap = m.value(text4);
    s.as = m.value(text5);
    s.fs = m.value(text6);
    s.lowpass = m.lowpass();
    s.f1 = m.value(7);
    s.f2 = m.value(8);
    s.f3 = m.value(9);
    s.f4 = m.value(10);
    return s;
}

workfiles::WindowSpecFile makeWindowSpec(const SpecModel& m) {
    workfiles::WindowSpecFile s;
    s.bandCode = m.hilbert() ? 4 : toCode(m.lowpass());
    s.taps = static_cast<int>(m.value(text1));
    s.f1 = m.value(text2);
    s.f2 = m.value(text3);
    s.fs = m.value(text6);
    s.window1 = m.window1();
    s.parameter = m.value(text7);
    return s;
}

ContinueResult pressContinue(SpecModel& model, const workfiles::WorkFolder& folder) {
    ContinueResult result;
    result.path = model.path();
    result.messages = model.validate();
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
            folder.writeLines(workfiles::analogSpecName, workfiles::formatAnalogSpec(result.analog),
                              computed);
            break;
    }
    folder.writeLines(storedParameterName, formatParameterFile(model));
    result.plan = planDesign(model);
    return result;
}

}  // namespace quarnel::core::app
