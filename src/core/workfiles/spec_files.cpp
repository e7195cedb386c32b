/*
 * Converts the three specification files and the passive hand-off between their structs and line
 * lists. Each format function writes its fields in a fixed order through LineWriter, and the
 * matching parse function reads them in the same order through LineReader, so the two must change
 * together. Enum fields are stored as numeric codes through toCode and turned back by the
 * *FromCode functions. The analog, equiripple and window files begin with an empty line, which
 * their parsers skip.
 */
#include "core/workfiles/spec_files.h"

namespace quarnel::core::workfiles {

std::vector<std::string> formatAnalogSpec(const AnalogSpecFile& s) {
    LineWriter w;
    // The leading empty line is the one parseAnalogSpec skips first. It is followed by 13 values,
    // giving the 14 lines the header states.
    w.empty().integer(toCode(s.kind)).integer(toCode(s.band)).integer(toCode(s.family));
    w.number(s.order).number(s.f1).number(s.f2).number(s.ap).number(s.as);
    w.number(s.terminationOrFs).number(s.load).integer(toCode(s.topology)).integer(s.dual1);
    if (s.swap1) {
        w.integer(*s.swap1);
    } else {
        // An empty line keeps the line count at 14 when swap1 was never set.
        w.empty();
    }
    return w.lines();
}

AnalogSpecFile parseAnalogSpec(const std::vector<std::string>& lines) {
    LineReader r(lines);
    AnalogSpecFile s;
    r.skip();
    s.kind = kindFromCode(r.number());
    s.band = bandFromCode(r.number());
    s.family = familyFromCode(r.number());
    s.order = r.number();
    s.f1 = r.number();
    s.f2 = r.number();
    s.ap = r.number();
    s.as = r.number();
    s.terminationOrFs = r.number();
    s.load = r.number();
    s.topology = topologyFromCode(r.number());
    s.dual1 = r.integer();
    // An empty line reads as 0 through integer(), so an unset swap1 comes back holding 0 rather
    // than empty.
    s.swap1 = r.integer();
    return s;
}

std::vector<std::string> formatEquirippleSpec(const EquirippleSpecFile& s) {
    LineWriter w;
    // The same layout as parseEquirippleSpec: one empty line, then nine values.
    w.empty().integer(s.taps).number(s.ap).number(s.as).number(s.fs).integer(toCode(s.band));
    w.number(s.f1).number(s.f2).number(s.f3).number(s.f4);
    return w.lines();
}

EquirippleSpecFile parseEquirippleSpec(const std::vector<std::string>& lines) {
    LineReader r(lines);
    EquirippleSpecFile s;
    r.skip();
    s.taps = r.integer();
    s.ap = r.number();
    s.as = r.number();
    s.fs = r.number();
    s.band = bandFromCode(r.number());
    s.f1 = r.number();
    s.f2 = r.number();
    s.f3 = r.number();
    s.f4 = r.number();
    return s;
}

std::vector<std::string> formatWindowSpec(const WindowSpecFile& s) {
    LineWriter w;
    w.empty().integer(s.bandCode).integer(s.taps).number(s.f1).number(s.f2).number(s.fs);
    // window1 is stored as its code; the reader decodes it with firWindowFromCode.
    w.integer(toCode(s.window1)).number(s.parameter);
    return w.lines();
}

WindowSpecFile parseWindowSpec(const std::vector<std::string>& lines) {
    LineReader r(lines);
    WindowSpecFile s;
    r.skip();
    s.bandCode = r.integer();
    s.taps = r.integer();
    s.f1 = r.number();
    s.f2 = r.number();
    s.fs = r.number();
    s.window1 = firWindowFromCode(r.number());
    s.parameter = r.number();
    return s;
}

std::vector<std::string> formatPassiveHandoff(const PassiveHandoff& h) {
    LineWriter w;
    // The names are written verbatim, with no leading empty line in this file.
    w.number(h.source).number(h.load).text(h.familyName).text(h.bandName).integer(h.dual1);
    // This sixth line is left empty; parsePassiveHandoff skips it before reading the ripple.
    w.empty().number(h.rippleDb);
    return w.lines();
}

PassiveHandoff parsePassiveHandoff(const std::vector<std::string>& lines) {
    LineReader r(lines);
    PassiveHandoff h;
    h.source = r.number();
    h.load = r.number();
    // rawText keeps the names exactly, so the trailing blank in "LOWPASS " survives, where text()
    // would trim it.
    h.familyName = r.rawText();
    h.bandName = r.rawText();
    h.dual1 = r.integer();
    r.skip();
    h.rippleDb = r.number();
    return h;
}

PassiveHandoff asWritten(const PassiveHandoff& handoff) {
    // A round trip through the text form, so each number comes back at the precision numberText
    // writes.
    return parsePassiveHandoff(formatPassiveHandoff(handoff));
}

}  // namespace quarnel::core::workfiles
