// The steps after "&Continue" for every kind × family × band × topology × FIR method, as the
// workbench and the command line both walk them.
#include "core/app/design_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/spec_model.h"

namespace {

using quarnel::core::Band;
using quarnel::core::Family;
using quarnel::core::FirMethod;
using quarnel::core::Kind;
using quarnel::core::Topology;
using quarnel::core::app::DesignPlan;
using quarnel::core::app::planDesign;
using quarnel::core::app::SpecField;
using quarnel::core::app::SpecModel;
using quarnel::core::app::StepKind;

// A plan as one line: "approximation > ladder window > results"; an unavailable window is
// written as its message.
std::string describe(const DesignPlan& plan) {
    std::string text;
    for (const auto& step : plan.steps) {
        if (!text.empty()) text += " > ";
        switch (step.kind) {
            case StepKind::Approximation:
                text += "approximation";
                break;
            case StepKind::SilentLadder:
                text += "silent ladder";
                break;
            case StepKind::PassiveLadder:
                text += "ladder window";
                break;
            case StepKind::EllipticLadder:
                text += "elliptic ladder window";
                break;
            case StepKind::ActiveSynthesis:
                text += quarnel::core::app::synthesisCaption(step.topology);
                break;
            case StepKind::SwitchedCapacitorSynthesis:
                text += "Switched Capacitor";
                break;
            case StepKind::Results:
                text += "results";
                break;
            case StepKind::FirEquiripple:
                text += "equiripple";
                break;
            case StepKind::FirWindowMethod:
                text += "window method";
                break;
            case StepKind::FirAnalysis:
                text += "FIR analysis";
                break;
            case StepKind::Unavailable:
                text += "\"" + step.message + "\"";
                break;
        }
    }
    return text;
}

// The plans there are; each combination of choices must give one of them.
const std::string firEquiripple = "equiripple > FIR analysis";
const std::string firWindow = "window method > FIR analysis";
const std::string digitalIir = "approximation > results";
const std::string switchedCapacitor = "approximation > Switched Capacitor > results";
const std::string passiveLadder = "approximation > ladder window > results";
const std::string passiveElliptic = "approximation > elliptic ladder window > results";

std::string activePlan(Family family, Topology topology) {
    const bool ladder = family == Family::Butterworth || family == Family::Tchebyscheff;
    std::string plan = ladder ? "approximation > silent ladder" : "approximation";
    switch (topology) {
        case Topology::SkipSynthesis:
            return plan + " > results";
        case Topology::MultipleFeedback:
            return plan + " > Multiple Feedback > results";
        case Topology::StateVariable:
            return plan + " > State Variable > results";
        case Topology::Vcvs:
            return plan + " > VCVS > results";
        case Topology::HighQ:
            return plan + " > High-Q Op-Amp > results";
        case Topology::SingleOpAmp:
            return plan + " > Third Order, Single Op-Amp > results";
        default:
            return plan + " > \"The " + quarnel::core::app::synthesisCaption(topology) +
                   " synthesis window is not available yet.\"";
    }
}

// Whether a plan walks through an active synthesis window ("... > State Variable > ...").
bool opensSynthesisWindow(const std::string& plan) {
    for (const auto t : {Topology::MultipleFeedback, Topology::StateVariable, Topology::Vcvs,
                         Topology::HighQ, Topology::SingleOpAmp})
        if (plan.find("> " + quarnel::core::app::synthesisCaption(t) + " >") != std::string::npos)
            return true;
    return plan.find("> Switched Capacitor >") != std::string::npos;
}

std::string expectedPlan(const SpecModel& m) {
    switch (m.kind()) {
        case Kind::Digital:
            if (m.firMethod() == FirMethod::Equiripple) return firEquiripple;
            if (m.firMethod() == FirMethod::Window) return firWindow;
            return digitalIir;
        case Kind::SwitchedCapacitor:
            return switchedCapacitor;
        case Kind::Passive:
            return m.family() == Family::Elliptic ? passiveElliptic : passiveLadder;
        case Kind::Active:
            return activePlan(m.family(), m.topology());
    }
    return {};
}

TEST(DesignPlan, EveryCombinationOfChoices) {
    int combinations = 0;
    for (const auto kind : {Kind::Active, Kind::Passive, Kind::Digital, Kind::SwitchedCapacitor}) {
        for (const auto family : {Family::Butterworth, Family::Tchebyscheff,
                                  Family::InverseTchebyscheff, Family::Elliptic}) {
            for (const auto band :
                 {Band::Lowpass, Band::Bandpass, Band::Bandstop, Band::Highpass}) {
                for (const auto topology :
                     {Topology::SkipSynthesis, Topology::MultipleFeedback, Topology::StateVariable,
                      Topology::Vcvs, Topology::HighQ, Topology::SingleOpAmp}) {
                    for (const auto method :
                         {FirMethod::IirBilinear, FirMethod::Equiripple, FirMethod::Window}) {
                        for (const char* order : {"3", "4"}) {
                            SpecModel m;
                            m.editText(quarnel::core::app::fieldIndex(SpecField::Order), order);
                            m.selectFamily(family);
                            m.selectBand(band);
                            m.selectTopology(topology);
                            m.selectKind(kind);
                            m.selectFirMethod(method);
                            const auto plan = planDesign(m);
                            EXPECT_EQ(describe(plan), expectedPlan(m))
                                << "kind " << static_cast<int>(m.kind()) << ", family "
                                << static_cast<int>(m.family()) << ", band "
                                << static_cast<int>(m.band()) << ", topology "
                                << static_cast<int>(m.topology()) << ", FIR method "
                                << static_cast<int>(m.firMethod()) << ", order " << order;
                            // A circuit to save comes only from a synthesis window.
                            const auto expected = expectedPlan(m);
                            EXPECT_EQ(plan.synthesises(),
                                      expected.find("ladder window >") != std::string::npos ||
                                          opensSynthesisWindow(expected));
                            ++combinations;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(combinations, 4 * 4 * 4 * 6 * 3 * 2);
}

// The third-order single op-amp topology is offered for an active Butterworth lowpass of order
// 3; chosen, its window follows the approximation.
TEST(DesignPlan, SingleOpAmpWhereOffered) {
    SpecModel m;
    m.editText(quarnel::core::app::fieldIndex(SpecField::Order), "3");
    m.selectTopology(Topology::SingleOpAmp);
    ASSERT_EQ(m.topology(), Topology::SingleOpAmp);
    EXPECT_EQ(describe(planDesign(m)),
              "approximation > silent ladder > Third Order, Single Op-Amp > results");
    EXPECT_FALSE(planDesign(m).unavailable());
}

}  // namespace
