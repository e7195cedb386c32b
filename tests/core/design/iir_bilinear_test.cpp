/*
 * Exercises the stage that turns a normalised analog design into digital sections. prewarpEdges
 * maps the band edges through the tangent law. applyBilinear takes a spec and a Design, fills the
 * design's digital fields in place, and returns the section coefficients and their text listings.
 * The remaining tests drive the parts one at a time: formSections and assignSectionGains split
 * poles and zeros into analog sections, bilinearSection and iirCoefficients turn one section into
 * Z^(-1) coefficients, and quadText and word16Text print them as decimals and 16-bit words.
 */
#include "core/design/iir_bilinear.h"

#include <gtest/gtest.h>

#include <cmath>

#include "iir_test_text.h"
#include "support/print_fields.h"

namespace quarnel::core::design {
namespace {

using workfiles::AnalogSpecFile;

// The second-order Butterworth poles at 135° and 225° sit at −1/√2 ± j/√2.
constexpr double invSqrt2 = 0.70710678118654752;

// The sampling frequency of a digital spec is stored in terminationOrFs. f2 stays 0 for a lowpass
// or highpass.
AnalogSpecFile digitalSpec(Family family, Band band, double f1, double f2, double fs) {
    AnalogSpecFile spec;
    spec.kind = Kind::Digital;
    spec.family = family;
    spec.band = band;
    spec.f1 = f1;
    spec.f2 = f2;
    spec.terminationOrFs = fs;
    return spec;
}

// Poles and zeros are those of the normalised prototype, which applyBilinear scales and maps. With
// no zeros given, every lowpass zero lies at infinity.
Design normalisedDesign(Kind kind, Band band, std::vector<Complex> poles,
                        std::vector<Complex> zeros = {}, double gain = 1.0) {
    Design d;
    d.kind = kind;
    d.band = band;
    d.poles = std::move(poles);
    d.zeros = std::move(zeros);
    d.gain = gain;
    return d;
}

using testing::linesOf;

// ---- Prewarping -------------------------------------------------------------------------

TEST(IirPrewarpTest, EdgesFollowTheTangentLaw) {
    // ωa = 2·fs·tan(π·f1/fs): 16000·tan(π/8) for 1 kHz at 8 kHz.
    const auto lp = prewarpEdges(Band::Lowpass, 1000, 0, 8000);
    // tan(π/8) = 0.414214, so ωa = 6627.4 rad/s and e = 0.828427, which is ωa·T with T = 1/8000.
    EXPECT_NEAR(lp.omegaA, 16000 * std::tan(M_PI / 8), 1e-5);
    EXPECT_NEAR(lp.e, 2 * std::tan(M_PI / 8), 1e-9);
    // A lowpass has no upper edge, so both upper-edge results stay 0.
    EXPECT_EQ(lp.omegaB, 0);
    EXPECT_EQ(lp.bandRatio, 0);

    // For f2 = 2000 Hz, tan(π/4) = 1, so ωb = 16000 and the ratio ωb/ωa = 2.414.
    const auto bp = prewarpEdges(Band::Bandstop, 1000, 2000, 8000);
    EXPECT_NEAR(bp.omegaB, 16000 * std::tan(M_PI / 4), 1e-5);
    // Prewarping stretches the upper edge more: the ratio exceeds f2/f1 = 2.
    EXPECT_NEAR(bp.bandRatio, 1 / std::tan(M_PI / 8), 1e-9);
}

// ---- The second-order Butterworth lowpass, 1 kHz at 8 kHz ----------------------------------

class ButterworthBiquadTest : public ::testing::Test {
  protected:
    // SetUp runs before every TEST_F, so each test sees a fresh design. applyBilinear writes into
    // that design, and DesignFileCarriesTheDigitalLines reads those fields.
    void SetUp() override {
        design = normalisedDesign(Kind::Digital, Band::Lowpass,
                                  {{-invSqrt2, invSqrt2}, {-invSqrt2, -invSqrt2}});
        outcome =
            applyBilinear(digitalSpec(Family::Butterworth, Band::Lowpass, 1000, 0, 8000), design);
    }
    Design design;
    DigitalOutcome outcome;
};

TEST_F(ButterworthBiquadTest, CoefficientsAreTheTextbookBiquad) {
    // Bilinear Butterworth biquad with K = tan(π·fc/fs): b0 = K²/(1 + √2K + K²), b1 = 2·b0,
    // a1 = 2(K² − 1)/(1 + √2K + K²), a2 = (1 − √2K + K²)/(1 + √2K + K²) (Zölzer, "Digital Audio
    // Signal Processing", table 2.2); scipy.signal.butter(2, 1000, fs=8000) agrees.
    const double k = std::tan(M_PI / 8);
    // With K = √2 − 1, norm = 3(2 − √2) = 1.757359, so b0 = K²/norm = 0.0976311. That is A and C
    // in the quad listing.
    const double norm = 1 + std::sqrt(2.0) * k + k * k;
    ASSERT_EQ(outcome.coefficients.size(), 1u);
    const auto& c = outcome.coefficients[0];
    EXPECT_NEAR(c.p2, k * k / norm, 1e-9);
    EXPECT_NEAR(c.p1, 2 * k * k / norm, 1e-9);
    EXPECT_NEAR(c.p0, k * k / norm, 1e-9);
    // d2 and d1 are the Z^(-2) and Z^(-1) denominator terms, scaled so that the constant term is 1
    // (D, E and F = 1 in the listing).
    EXPECT_NEAR(c.d2, (1 - std::sqrt(2.0) * k + k * k) / norm, 1e-9);
    EXPECT_NEAR(c.d1, 2 * (k * k - 1) / norm, 1e-9);
    // Exactly: d2 = (2 − √2)/(3(2 − √2)) = 1/3 and d1 = −2√2/3 = −0.942809.
    EXPECT_NEAR(c.d2, 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(c.d1, -0.9428090416, 1e-9);
    // The one section of a Butterworth lowpass peaks at 1 at zero frequency, so its gain stays 1.
    EXPECT_NEAR(outcome.analogSections[0].gain, 1.0, 1e-9);
}

TEST_F(ButterworthBiquadTest, QuadShowsCoefficientsAndWordsInColumns) {
    // Each second-order section takes a numerator line, a rule, a denominator line and a blank
    // line. Each value is followed by its Q15 word: 0.09763107·32767 = 3199.1 becomes C7FH, and
    // 1/3 becomes 10922 = 2AAAH.
    const auto lines = linesOf(outcome.quadText);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "A*Z^(-2)+B*Z^(-1)+C  A =  .09763107     = C7FH     B =  .1952621      = 18FEH");
    EXPECT_EQ(lines[1],
              "-------------------  C =  .09763107     = C7FH     D =  .3333333      = 2AAAH");
    EXPECT_EQ(lines[2],
              "D*Z^(-2)+E*Z^(-1)+F  E = -.942809       = 8753H    F =  1             = 7FFFH");
    EXPECT_EQ(lines[3], " ");
}

TEST_F(ButterworthBiquadTest, IirCoefsHoldFiveValuesPerSection) {
    // Five lines hold the five values of one section, and the fourth line begins with d2. The
    // round trip through parseIirCoefs agrees to 1e-14, so the text keeps enough digits to
    // reproduce d1.
    const auto lines = linesOf(outcome.iirCoefsText);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].substr(0, 11), " .333333333");
    const auto back = parseIirCoefs(lines);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NEAR(back[0].d1, outcome.coefficients[0].d1, 1e-14);
}

TEST_F(ButterworthBiquadTest, DesignFileCarriesTheDigitalLines) {
    // denorm and warpedOmega both hold ωa. warpedTimesT is ωa/fs = 0.828427, the e of the prewarp
    // test.
    const double omegaA = 16000 * std::tan(M_PI / 8);
    EXPECT_NEAR(design.denorm, omegaA, 1e-5);
    EXPECT_NEAR(design.warpedOmega, omegaA, 1e-5);
    EXPECT_NEAR(design.warpedTimesT, omegaA / 8000, 1e-9);
    EXPECT_EQ(design.fs, 8000);
    EXPECT_EQ(design.warpedUpper, 0);
    EXPECT_EQ(design.bandRatio, 0);
    // Two zeros at Z^(-1) = −1, the images of the lowpass zeros at infinity.
    ASSERT_EQ(design.zeros.size(), 2u);
    // The zeros are exactly −1, not just near it.
    EXPECT_EQ(design.zeros[0], Complex(-1, 0));
    EXPECT_EQ(design.zeros[1], Complex(-1, 0));
}

TEST(IirBilinearTest, SwitchedCapacitorWritesNoCoefficientFile) {
    auto spec = digitalSpec(Family::Butterworth, Band::Lowpass, 1000, 0, 8000);
    // A switched-capacitor design gets the quad listing but no coefficient file.
    spec.kind = Kind::SwitchedCapacitor;
    auto design = normalisedDesign(Kind::SwitchedCapacitor, Band::Lowpass, {{-1, 0}});
    const auto outcome = applyBilinear(spec, design);
    EXPECT_FALSE(outcome.quadText.empty());
    EXPECT_TRUE(outcome.iirCoefsText.empty());
}

TEST(IirBilinearTest, EllipticDesignsAreStoredWithFamilyCodeTwo) {
    auto design = normalisedDesign(Kind::Digital, Band::Lowpass,
                                   {{-0.5238, 0}, {-0.2272, 0.9766}, {-0.2272, -0.9766}},
                                   {{0, 2.756}, {0, -2.756}});
    // familyCode is set to 3 first, so the check below shows that applyBilinear overwrites it.
    design.familyCode = 3;
    applyBilinear(digitalSpec(Family::Elliptic, Band::Lowpass, 1000, 0, 48000), design);
    EXPECT_EQ(design.familyCode, 2);
    // Three poles and two finite zeros leave one zero at infinity. That zero becomes a third zero
    // at Z^(-1) = −1.
    EXPECT_EQ(design.zeros.size(), 3u);
}

// ---- Sections ---------------------------------------------------------------------------

using quarnel::test::PrintTo;

struct SectionLayoutCase {
    const char* name;
    Band band;
    Family family;
    std::vector<Complex> poles;
    std::vector<Complex> zeros;
    // Counted in the order the sections come out.
    std::vector<int> orders;       // order of each section
    // 'z' marks a numerator s² + ω0² from a zero pair ±jω0.
    std::vector<char> numerators;  // '0' N0 = 1, '1' N1 = 1, '2' N2 = 1, 'z' zero pair
};

class SectionLayoutTest : public ::testing::TestWithParam<SectionLayoutCase> {};

// Poles are taken in order from the start of the list, so a leading real pole gives a first-order
// section. A second-order denominator has unit s² coefficient, and a first-order one has d2 = 0.
TEST_P(SectionLayoutTest, SectionsTakePolesFromTheStart) {
    const auto& c = GetParam();
    const auto sections = formSections(c.poles, c.zeros, c.band, c.family);
    ASSERT_EQ(sections.size(), c.orders.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const auto& s = sections[i];
        EXPECT_EQ(s.order, c.orders[i]) << "section " << i;
        EXPECT_EQ(s.d2, s.order == 2 ? 1.0 : 0.0);
        switch (c.numerators[i]) {
            case '0':
                EXPECT_TRUE(s.n0 == 1 && s.n1 == 0 && s.n2 == 0) << i;
                break;
            case '1':
                EXPECT_TRUE(s.n0 == 0 && s.n1 == 1 && s.n2 == 0) << i;
                break;
            case '2':
                EXPECT_TRUE(s.n0 == 0 && s.n1 == 0 && s.n2 == 1) << i;
                break;
            default:
                // A zero pair ±jω0 gives n2 = 1, n1 = 0 and n0 = ω0², which is positive.
                EXPECT_TRUE(s.n2 == 1 && s.n0 > 0) << i;
                break;
        }
    }
}

// r1 and c1/c1c are the third-order Butterworth poles (0.866 ≈ √3/2). z1 and z2 are zero pairs on
// the jω axis. origin stands for the zeros that a highpass or bandpass transform places at s = 0.
const Complex r1{-1, 0};
const Complex c1{-0.5, 0.866}, c1c{-0.5, -0.866};
const Complex c2{-0.2, 1.1}, c2c{-0.2, -1.1};
const Complex z1{0, 2}, z1c{0, -2}, z2{0, 1.3}, z2c{0, -1.3}, origin{0, 0};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, SectionLayoutTest, ::testing::Values(
    SectionLayoutCase{"ThirdOrderLowpass", Band::Lowpass, Family::Butterworth,
                      {r1, c1, c1c}, {}, {1, 2}, {'0', '0'}},
    SectionLayoutCase{"ThirdOrderHighpass", Band::Highpass, Family::Tchebyscheff,
                      {r1, c1, c1c}, {origin, origin, origin}, {1, 2}, {'1', '2'}},
    SectionLayoutCase{"InverseLowpassRealPoleHasNoZero", Band::Lowpass, Family::InverseTchebyscheff,
                      {r1, c1, c1c, c2, c2c}, {z1, z1c, z2, z2c}, {1, 2, 2}, {'0', 'z', 'z'}},
    SectionLayoutCase{"EllipticHighpassOddKeepsOriginZeroLast", Band::Highpass, Family::Elliptic,
                      {r1, c1, c1c}, {z1, z1c, origin}, {1, 2}, {'1', 'z'}},
    SectionLayoutCase{"ButterworthBandpass", Band::Bandpass, Family::Butterworth,
                      {c1, c1c, c2, c2c}, {origin, origin}, {2, 2}, {'1', '1'}},
    SectionLayoutCase{"EllipticBandpassOriginZeroSection", Band::Bandpass, Family::Elliptic,
                      {c1, c1c, c2, c2c}, {z1, z1c, origin}, {2, 2}, {'z', '1'}},
    SectionLayoutCase{"ButterworthBandstopUsesZeroPairs", Band::Bandstop, Family::Butterworth,
                      {c1, c1c, c2, c2c}, {z2, z2c, z2, z2c}, {2, 2}, {'z', 'z'}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(IirSectionGainTest, EveryPartialCascadePeaksAtOneOnTheGrid) {
    // A fourth-order Tchebyscheff bandpass-like set: partial cascades with very different
    // levels; after the gains each partial product peaks at exactly 1 on the grid.
    auto sections =
        formSections({c1, c1c, c2, c2c}, {origin, origin}, Band::Bandpass, Family::Tchebyscheff);
    // The grid has 99 points from 0.00001 to 3.332, stepped by ratio/50, plus the point 100.
    const double ratio = 1.7;
    assignSectionGains(sections, ratio);
    std::vector<double> grid;
    for (int g = 1; g <= 99; ++g)
        grid.push_back(0.00001 + ratio * (g - 1) / 50.0);
    grid.push_back(100);
    // Every leading part of the cascade is checked, not only the whole, so each intermediate level
    // also peaks at 1.
    for (std::size_t upTo = 1; upTo <= sections.size(); ++upTo) {
        double peak = 0;
        for (double x : grid) {
            double m = 1;
            for (std::size_t i = 0; i < upTo; ++i)
                m *= sections[i].gain * sectionMagnitude(sections[i], x);
            peak = std::max(peak, m);
        }
        EXPECT_NEAR(peak, 1.0, 1e-12) << "sections 1.." << upTo;
    }
}

TEST(IirSectionGainTest, FirstOrderBilinearSection) {
    // (s + 1) at ωa = 1, T = 2: s = (1 − z^-1)/(1 + z^-1) gives 1/(s + 1) = (1 + z^-1)/2.
    AnalogSection s;
    s.order = 1;
    s.d2 = 0;
    s.d1 = 1;
    s.d0 = 1;
    s.n0 = 1;
    // Here s = (2/T)(1 − z^-1)/(1 + z^-1)/ωa = (1 − z^-1)/(1 + z^-1). Then 1/(s + 1) = (1 +
    // z^-1)/2, so the Z^(-1) term of the denominator cancels.
    const auto b = bilinearSection(s, 1.0, 2.0);
    const auto c = iirCoefficients(b);
    EXPECT_NEAR(c.p1, 0.5, 1e-15);
    EXPECT_NEAR(c.p0, 0.5, 1e-15);
    EXPECT_EQ(c.p2, 0);
    EXPECT_EQ(c.d2, 0);
    EXPECT_NEAR(c.d1, 0, 1e-15);
    // First-order "quad" layout: numerator line, rule, denominator line, blank.
    const auto lines = linesOf(quadText({b}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 10), "A*Z^(-1)+B");
    EXPECT_EQ(lines[1], "----------");
    // First-order lines use the same value columns as the second-order ones: a label at 21 and at
    // 51.
    EXPECT_EQ(lines[2].substr(0, 10), "C*Z^(-1)+D");
    EXPECT_EQ(lines[2].substr(21, 4), "C = ");
    EXPECT_EQ(lines[2].substr(51, 4), "D = ");
}

// ---- 16-bit words -----------------------------------------------------------------------

struct WordCase {
    double value;
    const char* text;
};
class Word16Test : public ::testing::TestWithParam<WordCase> {};
TEST_P(Word16Test, RoundsToQ15) {
    // The value is scaled by 32767 and rounded half to even. A negative word is printed as its
    // 16-bit two's complement in hex with an H suffix and no leading zeros: −0.5 gives −16384,
    // which prints as C000H.
    EXPECT_EQ(word16Text(GetParam().value), GetParam().text);
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, Word16Test, ::testing::Values(
    WordCase{1.0, "7FFFH"},
    WordCase{-1.0, "8001H"},
    WordCase{0.0, "0H"},
    WordCase{0.5, "4000H"},     // 16383.5 rounds to the even 16384
    WordCase{-0.5, "C000H"},
    WordCase{-0.942809, "8753H"}
));
// clang-format on

// ---- Z^(-1) mapping ---------------------------------------------------------------------

TEST(IirZInverseTest, MappedDesignHasTheAnalogResponseAtWarpedFrequencies) {
    // H(s) of a third-order elliptic-like lowpass; after the mapping H(z^-1) at
    // e^(−jωT) equals the analog response at s = j(2/e)tan(ωT/2) (normalised).
    Design d = normalisedDesign(Kind::Digital, Band::Lowpass, {r1, c1, c1c}, {z1, z1c}, 0.3);
    // The copy is taken first because mapToZInverse rewrites d in place.
    const Design analog = d;
    const double e = 0.6;
    mapToZInverse(d, e);
    ASSERT_EQ(d.zeros.size(), 3u);
    // There are three poles and two zeros, so the one zero at infinity maps to −1.
    EXPECT_EQ(d.zeros[2], Complex(-1, 0));
    // ωT stays below π, where tan(ωT/2) and the matching analog frequency grow without bound.
    for (double wt : {0.1, 0.7, 1.9, 3.0}) {
        const Complex u = std::exp(Complex(0, -wt));
        // u is Z^(-1) on the unit circle. The mapped gain must absorb every scale factor, because
        // it is compared with the analog H(s) directly.
        Complex hz = d.gain;
        for (auto z : d.zeros)
            hz *= z - u;
        for (auto p : d.poles)
            hz /= p - u;
        const Complex s(0, 2 / e * std::tan(wt / 2));
        Complex hs = analog.gain;
        for (auto z : analog.zeros)
            hs *= s - z;
        for (auto p : analog.poles)
            hs /= s - p;
        EXPECT_LT(std::abs(hz - hs), 1e-12 * std::abs(hs) + 1e-15) << wt;
    }
}

}  // namespace
}  // namespace quarnel::core::design
