/*
 * Turns a design into the lines of its file and back, with the writer and the parser walking the
 * same fields in the same order. asWritten runs both to give the design at the precision the file
 * keeps, and the folder functions pair the layout with WorkFolder's line reading and writing.
 */
#include "core/workfiles/design_file.h"

namespace quarnel::core::workfiles {

using design::Design;
namespace {
// A count outside 0..200 makes readList return an empty list without reading any of its numbers.
constexpr int maximumListLength = 200;

// Reads count pairs, real part then imaginary; a count of 2 consumes four numbers and yields two
// complex values.
std::vector<std::complex<double>> readList(LineReader& reader, int count) {
    std::vector<std::complex<double>> values;
    if (count < 0 || count > maximumListLength) return values;
    for (int i = 0; i < count; ++i) {
        const double re = reader.number();
        const double im = reader.number();
        values.emplace_back(re, im);
    }
    return values;
}
}  // namespace

std::vector<std::string> formatDesignFile(const Design& d) {
    LineWriter w;
    // The leading empty() entry matches the skip() at the start of parseDesignFile, so the field
    // positions line up.
    w.empty().integer(toCode(d.kind)).integer(toCode(d.band)).integer(d.familyCode);
    // The pole count is written as order() and the zero count as the size of zeros; the parser
    // uses these two counts to size the two lists.
    w.integer(d.order()).integer(static_cast<long long>(d.zeros.size()));
    for (const auto& z : d.zeros)
        w.number(z.real()).number(z.imag());
    for (const auto& p : d.poles)
        w.number(p.real()).number(p.imag());
    w.number(d.bandRatio).number(d.denorm).number(d.fl).number(d.fh).integer(d.bandFlag);
    w.number(d.fs).number(d.warpedTimesT).number(d.warpedOmega).number(d.lowpassF1);
    w.number(d.warpedUpper).number(d.gain).number(d.frequencyScale).number(d.ellipticAp);
    w.number(d.ellipticAs).number(d.terminationOrFs);
    // The final field depends on the band, bigmag for an approximation and dual1 otherwise; the
    // parser makes the same choice from the band it read earlier.
    if (d.band == Band::Approximation) {
        w.number(d.bigmag);
    } else {
        w.integer(d.dual1);
    }
    return w.lines();
}

std::optional<Design> parseDesignFile(const std::vector<std::string>& lines) {
    LineReader r(lines);
    Design d;
    r.skip();
    d.kind = kindFromCode(r.number());
    d.band = designBandFromCode(r.number());
    d.familyCode = r.integer();
    const int n = r.integer();
    // nz is read after n, but the zero list comes first, matching the writer's zeros-then-poles
    // order.
    const int nz = r.integer();
    d.zeros = readList(r, nz);
    d.poles = readList(r, n);
    d.bandRatio = r.number();
    d.denorm = r.number();
    d.fl = r.number();
    d.fh = r.number();
    d.bandFlag = r.integer();
    d.fs = r.number();
    d.warpedTimesT = r.number();
    d.warpedOmega = r.number();
    d.lowpassF1 = r.number();
    d.warpedUpper = r.number();
    d.gain = r.number();
    d.frequencyScale = r.number();
    d.ellipticAp = r.number();
    d.ellipticAs = r.number();
    d.terminationOrFs = r.number();
    if (d.band == Band::Approximation) {
        d.bigmag = r.number();
    } else {
        d.dual1 = r.integer();
    }
    // A design is returned whatever the lines hold, so nullopt from readDesignFile means only a
    // missing file.
    return d;
}

Design asWritten(const Design& design) {
    // The round trip through the text rounds every number to the precision the file keeps.
    return parseDesignFile(formatDesignFile(design)).value_or(design);
}

std::optional<Design> readDesignFile(const WorkFolder& folder, const std::string& name) {
    const auto lines = folder.readLines(name);
    if (!lines) return std::nullopt;
    return parseDesignFile(*lines);
}

void writeDesignFile(const WorkFolder& folder, const Design& design, const std::string& name) {
    folder.writeLines(name, formatDesignFile(design), Content::Computed);
}

}  // namespace quarnel::core::workfiles
