/*
 * Covers order estimation from a loss specification. validateOrderSpec reports the first check
 * that fails, together with the field it names. estimateOrders gives an exact and a rounded order
 * for each IIR family, and for digital specs also an equiripple FIR length. orderSelectivities
 * supplies the edge ratio of each band side, prewarped when the spec is digital. orderResultLines
 * prints the estimates in fixed columns.
 */
#include "core/design/order_estimation.h"
#include "support/print_fields.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quarnel::core::design {
namespace {

// Lowpass and highpass read only the first two edges. Any fs > 0 makes the spec digital, and the
// default 0 keeps it analog.
OrderSpec spec(Band band, double amax, double amin, std::array<double, 4> edges, double fs = 0) {
    OrderSpec s;
    s.band = band;
    s.amax = amax;
    s.amin = amin;
    s.edges = edges;
    s.fs = fs;
    s.domain = fs > 0 ? OrderDomain::Digital : OrderDomain::Analog;
    return s;
}

using quarnel::test::PrintTo;

struct ValidationCase {
    const char* name;
    OrderSpec spec;
    // The field is checked only when a message is expected. Passing rows carry Amax as a filler.
    const char* message;  // nullptr: passes
    OrderField field;
};

class OrderValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(OrderValidation, FirstFailedCheckAndItsField) {
    const auto& c = GetParam();
    // The result is empty when every check passes. Otherwise it names the first failed check and
    // its field.
    const auto message = validateOrderSpec(c.spec);
    if (!c.message) {
        EXPECT_FALSE(message) << message->text;
        return;
    }
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text, c.message);
    EXPECT_EQ(message->field, c.field);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, OrderValidation, ::testing::Values(
    ValidationCase{"ZeroAmax", spec(Band::Lowpass, 0, 40, {1000, 2000}),
        "Maximum Passband Attenuation Must Be Greater Than Zero", OrderField::Amax},
    // The attenuation check runs before the edges: both faults, the first is shown.
    ValidationCase{"AmaxAboveAmin", spec(Band::Lowpass, 41, 40, {0, 0}),
        "Minimum Stopband Attenuation Must Be Greater Than Passband Attenuation", OrderField::Amin},
    ValidationCase{"EqualAttenuationsPass", spec(Band::Lowpass, 3, 3, {1000, 2000}),
        nullptr, OrderField::Amax},
    ValidationCase{"ZeroF1", spec(Band::Lowpass, 1, 40, {0, 2000}),
        "F1 Must Be Greater Than Zero", OrderField::F1},
    ValidationCase{"EqualF1F2", spec(Band::Highpass, 1, 40, {2000, 2000}),
        "F2 Must Be Greater Than F1", OrderField::F2},
    ValidationCase{"BandpassF3", spec(Band::Bandpass, 1, 40, {1000, 2000, 2000, 3000}),
        "F3 Must Be Greater Than F2", OrderField::F3},
    ValidationCase{"BandstopF4", spec(Band::Bandstop, 1, 40, {1000, 2000, 3000, 2500}),
        "F4 Must Be Greater Than F3", OrderField::F4},
    // A lowpass never reads F3 and F4.
    ValidationCase{"LowpassIgnoresF3F4", spec(Band::Lowpass, 1, 40, {1000, 2000, 0, 0}),
        nullptr, OrderField::Amax},
    ValidationCase{"DigitalLowpassAtTwiceF2", spec(Band::Lowpass, 1, 40, {1000, 2000}, 4000),
        "Sampling Frequency Must Be Greater Than Twice The Highest Frequency", OrderField::Fs},
    ValidationCase{"DigitalBandpassChecksF4", spec(Band::Bandpass, 1, 40, {100, 200, 300, 2100}, 4000),
        "Sampling Frequency Must Be Greater Than Twice The Highest Frequency", OrderField::Fs},
    ValidationCase{"DigitalBandpassPasses", spec(Band::Bandpass, 1, 40, {100, 200, 300, 1900}, 4000),
        nullptr, OrderField::Amax},
    // Outside these ranges the discrimination and the prewarped edges leave double precision
    // and the estimates would be empty lines.
    ValidationCase{"TinyAmax", spec(Band::Lowpass, 1e-300, 1e300, {1000, 2000}),
        "Maximum Passband Attenuation Must Be Between 1E-06 And 1000 dB", OrderField::Amax},
    ValidationCase{"HugeAmin", spec(Band::Lowpass, 1, 1001, {1000, 2000}),
        "Minimum Stopband Attenuation Must Be Between 1E-06 And 1000 dB", OrderField::Amin},
    ValidationCase{"WidestAttenuationsPass", spec(Band::Lowpass, 1e-6, 1000, {1000, 2000}),
        nullptr, OrderField::Amax},
    ValidationCase{"HugeF4", spec(Band::Bandstop, 1, 40, {1000, 2000, 3000, 1e300}),
        "F4 Must Be Between 1E-06 And 1E+12 Hertz", OrderField::F4},
    ValidationCase{"TinyF1", spec(Band::Highpass, 1, 40, {1e-300, 2000}),
        "F1 Must Be Between 1E-06 And 1E+12 Hertz", OrderField::F1},
    ValidationCase{"HugeFs", spec(Band::Lowpass, 1, 40, {1000, 2000}, 1e300),
        "Sampling Frequency Must Be Between 1E-06 And 1E+12 Hertz", OrderField::Fs}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(OrderEstimate, AnalogLowpassWorkedExample) {
    // 3 dB at 1 kHz, 40 dB at 2 kHz: D = (10^4 − 1)/(10^0.3 − 1) = 9976.7;
    // Butterworth ln D/(2 ln 2) = 6.647, Tchebyscheff arccosh(99.88)/arccosh(2) = 4.025.
    const auto e = estimateOrders(spec(Band::Lowpass, 3, 40, {1000, 2000}));
    ASSERT_TRUE(e.butterworth && e.tchebyscheff && e.elliptic);
    // 6.6472 and 4.0249 both round up. The Tchebyscheff II line in AnalogLayout prints the same
    // exact order as Tchebyscheff I.
    EXPECT_NEAR(e.butterworth->exact, 6.6472, 1e-4);
    EXPECT_EQ(e.butterworth->rounded, 7);
    EXPECT_NEAR(e.tchebyscheff->exact, 4.0249, 1e-4);
    EXPECT_EQ(e.tchebyscheff->rounded, 5);
    EXPECT_EQ(e.elliptic->rounded, 3);
    // fs = 0 makes the spec analog, and only a digital spec gets an FIR length.
    EXPECT_FALSE(e.fir);  // analog: no FIR estimate
}

TEST(OrderEstimate, EllipticDegreeFromTabulatedIntegrals) {
    // n = K(k)K(k1')/(K(k')K(k1)) with k = 1/Ω = 1/2 and k1 = 1/√D.
    const auto e = estimateOrders(spec(Band::Lowpass, 1, 60, {1000, 2000}));
    ASSERT_TRUE(e.elliptic);
    // K(0.5) = 1.685750354812596, K(√0.75) = 2.156515647499643 (A&S table 17.1); for
    // D = (10^6 − 1)/(10^0.1 − 1) the modulus k1 is small, K(k1) = π/2·(1 + k1²/4), and
    // K(k1') = ln(4/k1) + (ln(4/k1) − 1)·k1²/4 to 1e-12.
    const double d = (std::pow(10.0, 6.0) - 1) / (std::pow(10.0, 0.1) - 1);
    // k1 is about 5.1e-4 here, so the two-term series for K(k1) and K(k1') hold to far below the
    // 1e-8 tolerance.
    const double k1 = 1 / std::sqrt(d);
    const double kk1 = M_PI / 2 * (1 + k1 * k1 / 4);
    const double kk1p = std::log(4 / k1) + (std::log(4 / k1) - 1) * k1 * k1 / 4;
    EXPECT_NEAR(e.elliptic->exact, 1.685750354812596 * kk1p / (2.156515647499643 * kk1), 1e-8);
}

// Within the validated ranges every family has a finite order, even at the extremes.
TEST(OrderEstimate, ExtremesOfTheRangesGiveEveryOrder) {
    // These are the extremes: the widest attenuation span with edges 1e12 apart, a transition of
    // only 0.001 Hz, and a bandstop stretched over the whole frequency range.
    for (const auto& s : {spec(Band::Lowpass, 1e-6, 1000, {1, 1e12}),
                          spec(Band::Lowpass, 1e-6, 1000, {1000, 1000.001}),
                          spec(Band::Bandstop, 1e-6, 1000, {1e-6, 1, 2, 1e12})}) {
        ASSERT_FALSE(validateOrderSpec(s));
        const auto e = estimateOrders(s);
        EXPECT_TRUE(e.butterworth && e.tchebyscheff && e.elliptic);
    }
}

TEST(OrderEstimate, EqualAttenuationsNeedNoOrder) {
    // Equal attenuations give a discrimination of 1, whose logarithm is 0, so every order comes
    // out 0.
    const auto e = estimateOrders(spec(Band::Bandpass, 3, 3, {100, 200, 300, 400}));
    ASSERT_TRUE(e.butterworth && e.tchebyscheff && e.elliptic);
    EXPECT_EQ(e.butterworth->rounded, 0);
    EXPECT_EQ(e.tchebyscheff->rounded, 0);
    EXPECT_EQ(e.elliptic->rounded, 0);
}

TEST(OrderEstimate, BandSidesTakeTheHarderSide) {
    // Passband 1000..2000 (geometric centre 1414): the lower stopband edge 700 is relatively
    // farther than the upper one at 2500, so the upper side sets the order.
    const auto s = spec(Band::Bandpass, 1, 40, {700, 1000, 2000, 2500});
    const auto omegas = orderSelectivities(s);
    ASSERT_EQ(omegas.size(), 2u);
    // Each side's ratio is |f² − f2·f3|/(f·B), where B = 1000 and f2·f3 = 2e6. The lower side
    // gives 2.157 and the upper 1.7. The smaller ratio needs the higher order, which is why the
    // Butterworth order uses omegas[1].
    EXPECT_NEAR(omegas[0], (2e6 - 700.0 * 700) / (700.0 * 1000), 1e-12);
    EXPECT_NEAR(omegas[1], (2500.0 * 2500 - 2e6) / (2500.0 * 1000), 1e-12);
    const auto e = estimateOrders(s);
    const double d = attenuationDiscrimination(1, 40);
    EXPECT_NEAR(e.butterworth->exact, std::log(d) / (2 * std::log(omegas[1])), 1e-12);
}

TEST(OrderEstimate, DigitalEdgesArePrewarped) {
    // fs = 8000: 1000 → 2·fs·tan(π/8), 1500 → 2·fs·tan(3π/16) (π to six digits).
    const auto omegas = orderSelectivities(spec(Band::Lowpass, 1, 40, {1000, 1500}, 8000));
    ASSERT_EQ(omegas.size(), 1u);
    // The expectation uses the same six-digit π as the code, which is how it holds to 1e-12.
    EXPECT_NEAR(omegas[0], std::tan(3.14159 * 1500 / 8000) / std::tan(3.14159 * 1000 / 8000),
                1e-12);
}

TEST(RoundOrderUp, IntegersStayOthersGoUp) {
    // This is a ceiling: a whole number is kept, and any fraction, however small, goes up.
    EXPECT_EQ(roundOrderUp(7.0), 7);
    EXPECT_EQ(roundOrderUp(6.0001), 7);
    EXPECT_EQ(roundOrderUp(0.0), 0);
    EXPECT_EQ(roundOrderUp(4.999), 5);
}

TEST(FirEstimate, DigitalLowpassWorkedExample) {
    // δp = (1 − 10^-0.05)/2 = 0.054374, δs = 0.01: D∞ = 1.43440; ΔF = 500/8000;
    // N = ⌊1.43440/0.0625 + 2⌋ = 24; W = 11.74, shown as ⌊1 + W⌋ = 12.
    const auto fir = equirippleLengthEstimate(spec(Band::Lowpass, 1, 40, {1000, 1500}, 8000));
    ASSERT_TRUE(fir);
    // 24 is even, and a lowpass length is not forced odd.
    EXPECT_EQ(fir->length, 24);
    EXPECT_EQ(fir->wordLength, 12);
}

struct FirCase {
    const char* name;
    OrderSpec spec;
    bool estimated;
    bool odd;  // the length must be odd
};

class FirPresence : public ::testing::TestWithParam<FirCase> {};

TEST_P(FirPresence, LinesAndParity) {
    const auto& c = GetParam();
    const auto e = estimateOrders(c.spec);
    const auto lines = orderResultLines(c.spec, e);
    ASSERT_EQ(bool(e.fir), c.estimated);
    // There are four IIR lines, plus a fifth for the FIR estimate when one exists.
    ASSERT_EQ(lines.size(), c.estimated ? 5u : 4u);
    if (!c.estimated) return;
    EXPECT_EQ(lines[4].rfind("EQUIRIPPLE FIR FILTER LENGTH = ", 0), 0u) << lines[4];
    // The word-length label starts at index 42 of the FIR line.
    EXPECT_EQ(lines[4].find("ESTIMATED WORD LENGTH ="), 42u) << lines[4];
    EXPECT_EQ(e.fir->length, std::floor(e.fir->length));
    if (c.odd) {
        // fmod returning 1 confirms a whole, odd length for highpass and bandstop rows.
        EXPECT_EQ(std::fmod(e.fir->length, 2.0), 1.0);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FirPresence, ::testing::Values(
    FirCase{"DigitalLowpass", spec(Band::Lowpass, 1, 40, {1000, 1500}, 8000), true, false},
    FirCase{"AnalogLowpass", spec(Band::Lowpass, 1, 40, {1000, 1500}), false, false},
    // A highpass and a bandstop pass fs/2: their length is made odd.
    FirCase{"DigitalHighpass", spec(Band::Highpass, 1, 40, {1000, 1500}, 8000), true, true},
    FirCase{"HighpassOtherLength", spec(Band::Highpass, 0.5, 50, {1000, 1330}, 8000), true, true},
    FirCase{"CentredBandstop", spec(Band::Bandstop, 1, 40, {1000, 1500, 2500, 3000}, 8000), true, true},
    FirCase{"CentredBandstop2", spec(Band::Bandstop, 0.2, 60, {1200, 1510, 2490, 2800}, 8000), true, true},
    FirCase{"CentredBandpass", spec(Band::Bandpass, 1, 40, {1000, 1500, 2500, 3000}, 8000), true, false},
    // Passband 1400..2500 about fs/4 = 2000: |600 − 500| = 100 > 1 % of 2000.
    FirCase{"OffCentreBandpass", spec(Band::Bandpass, 1, 40, {1000, 1400, 2500, 3000}, 8000), false, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(OrderResultLines, AnalogLayout) {
    const auto s = spec(Band::Lowpass, 3, 40, {1000, 2000});
    const auto lines = orderResultLines(s, estimateOrders(s));
    const std::vector<std::string> expected{
        "REQUIRED BUTTERWORTH FILTER ORDER     = 6.64721       USE ORDER = 7 ",
        "REQUIRED TCHEBYSCHEFF I FILTER ORDER  = 4.024895      USE ORDER = 5 ",
        "REQUIRED TCHEBYSCHEFF II FILTER ORDER = 4.024895      USE ORDER = 5 ",
        "REQUIRED ELLIPTIC FILTER ORDER        = 2.982774      USE ORDER = 3 ",
    };
    EXPECT_EQ(lines, expected);
    // Index 49 is print column 50 counted from 1.
    EXPECT_EQ(lines[0].find("     USE ORDER ="), 49u);  // print column 50
}

TEST(OrderDomainFor, SampledKindsAreDigital) {
    // Only the sampled kinds, Digital and SwitchedCapacitor, use the digital domain, whose edges
    // are prewarped.
    EXPECT_EQ(orderDomainFor(Kind::Active), OrderDomain::Analog);
    EXPECT_EQ(orderDomainFor(Kind::Passive), OrderDomain::Analog);
    EXPECT_EQ(orderDomainFor(Kind::Digital), OrderDomain::Digital);
    EXPECT_EQ(orderDomainFor(Kind::SwitchedCapacitor), OrderDomain::Digital);
}

}  // namespace
}  // namespace quarnel::core::design
