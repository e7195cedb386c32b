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
    // Joins the step names with " > " in plan order, using the synthesis caption for an active
    // topology and a quoted message for an unavailable step.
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

// Every plan there is, by the choices it depends on; kAny matches every value of a choice the
// plan does not depend on. The first row that matches a specification gives its plan and
// whether a synthesis window makes a circuit to save. The single op-amp topology is offered to
// Butterworth and Tchebyscheff designs only.
constexpr int kAny = -1;

// A family, topology or method of kAny matches every value, so one row can stand for many
// specifications.
struct PlanRow {
    Kind kind;
    int family;    // Family, or kAny
    int topology;  // Topology, or kAny
    int method;    // FirMethod, or kAny
    const char* plan;
    bool synthesises;
};

// Turns an enum into int so it can sit beside kAny in a row.
constexpr int code(auto value) {
    return static_cast<int>(value);
}

// Row order matters because expectedRow takes the first match: the passive elliptic row must stay
// before the passive row with kAny family. Only Butterworth and Tchebyscheff go through the silent
// ladder, and no inverse Tchebyscheff or elliptic row lists the single op-amp topology, so a model
// that kept that choice for them would match no row.
const PlanRow kPlans[] = {
    {Kind::Active, code(Family::Butterworth), code(Topology::SkipSynthesis), kAny,
     "approximation > silent ladder > results", false},
    {Kind::Active, code(Family::Butterworth), code(Topology::MultipleFeedback), kAny,
     "approximation > silent ladder > Multiple Feedback > results", true},
    {Kind::Active, code(Family::Butterworth), code(Topology::StateVariable), kAny,
     "approximation > silent ladder > State Variable > results", true},
    {Kind::Active, code(Family::Butterworth), code(Topology::Vcvs), kAny,
     "approximation > silent ladder > VCVS > results", true},
    {Kind::Active, code(Family::Butterworth), code(Topology::HighQ), kAny,
     "approximation > silent ladder > High-Q Op-Amp > results", true},
    {Kind::Active, code(Family::Butterworth), code(Topology::SingleOpAmp), kAny,
     "approximation > silent ladder > Third Order, Single Op-Amp > results", true},
    {Kind::Active, code(Family::Tchebyscheff), code(Topology::SkipSynthesis), kAny,
     "approximation > silent ladder > results", false},
    {Kind::Active, code(Family::Tchebyscheff), code(Topology::MultipleFeedback), kAny,
     "approximation > silent ladder > Multiple Feedback > results", true},
    {Kind::Active, code(Family::Tchebyscheff), code(Topology::StateVariable), kAny,
     "approximation > silent ladder > State Variable > results", true},
    {Kind::Active, code(Family::Tchebyscheff), code(Topology::Vcvs), kAny,
     "approximation > silent ladder > VCVS > results", true},
    {Kind::Active, code(Family::Tchebyscheff), code(Topology::HighQ), kAny,
     "approximation > silent ladder > High-Q Op-Amp > results", true},
    {Kind::Active, code(Family::Tchebyscheff), code(Topology::SingleOpAmp), kAny,
     "approximation > silent ladder > Third Order, Single Op-Amp > results", true},
    {Kind::Active, code(Family::InverseTchebyscheff), code(Topology::SkipSynthesis), kAny,
     "approximation > results", false},
    {Kind::Active, code(Family::InverseTchebyscheff), code(Topology::MultipleFeedback), kAny,
     "approximation > Multiple Feedback > results", true},
    {Kind::Active, code(Family::InverseTchebyscheff), code(Topology::StateVariable), kAny,
     "approximation > State Variable > results", true},
    {Kind::Active, code(Family::InverseTchebyscheff), code(Topology::Vcvs), kAny,
     "approximation > VCVS > results", true},
    {Kind::Active, code(Family::InverseTchebyscheff), code(Topology::HighQ), kAny,
     "approximation > High-Q Op-Amp > results", true},
    {Kind::Active, code(Family::Elliptic), code(Topology::SkipSynthesis), kAny,
     "approximation > results", false},
    {Kind::Active, code(Family::Elliptic), code(Topology::MultipleFeedback), kAny,
     "approximation > Multiple Feedback > results", true},
    {Kind::Active, code(Family::Elliptic), code(Topology::StateVariable), kAny,
     "approximation > State Variable > results", true},
    {Kind::Active, code(Family::Elliptic), code(Topology::Vcvs), kAny,
     "approximation > VCVS > results", true},
    {Kind::Active, code(Family::Elliptic), code(Topology::HighQ), kAny,
     "approximation > High-Q Op-Amp > results", true},
    {Kind::Passive, code(Family::Elliptic), kAny, kAny,
     "approximation > elliptic ladder window > results", true},
    {Kind::Passive, kAny, kAny, kAny, "approximation > ladder window > results", true},
    {Kind::Digital, kAny, kAny, code(FirMethod::Equiripple), "equiripple > FIR analysis", false},
    {Kind::Digital, kAny, kAny, code(FirMethod::Window), "window method > FIR analysis", false},
    {Kind::Digital, kAny, kAny, code(FirMethod::IirBilinear), "approximation > results", false},
    {Kind::SwitchedCapacitor, kAny, kAny, kAny, "approximation > Switched Capacitor > results",
     true},
};

// Matches on what the model reports after the selections, not on what was requested, because the
// model may refuse a choice such as a topology it does not offer.
const PlanRow& expectedRow(const SpecModel& m) {
    const auto matches = [](int want, int have) { return want == kAny || want == have; };
    for (const auto& row : kPlans)
        if (row.kind == m.kind() && matches(row.family, code(m.family())) &&
            matches(row.topology, code(m.topology())) && matches(row.method, code(m.firMethod())))
            return row;
    // Records the failure but returns an empty static row so the loop can go on and report other
    // combinations.
    ADD_FAILURE() << "no row for kind " << code(m.kind());
    static const PlanRow none{};
    return none;
}

// Walks 4 kinds × 4 families × 4 bands × 6 topologies × 3 FIR methods × 2 orders; no row depends
// on band or order, so each plan must be the same across them.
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
                            // The order is typed first, then family, band and topology, and only
                            // then the kind and FIR method, so a topology offered only for some
                            // families or orders is judged against those already chosen.
                            SpecModel m;
                            m.editText(quarnel::core::app::fieldIndex(SpecField::Order), order);
                            m.selectFamily(family);
                            m.selectBand(band);
                            m.selectTopology(topology);
                            m.selectKind(kind);
                            m.selectFirMethod(method);
                            const auto plan = planDesign(m);
                            const auto& expected = expectedRow(m);
                            const auto where = testing::Message()
                                               << "kind " << code(m.kind()) << ", family "
                                               << code(m.family()) << ", band " << code(m.band())
                                               << ", topology " << code(m.topology())
                                               << ", FIR method " << code(m.firMethod())
                                               << ", order " << order;
                            EXPECT_EQ(describe(plan), expected.plan) << where;
                            // synthesises() must agree with the row: passive, switched-capacitor
                            // and active designs with a real topology make a circuit, while
                            // skipping synthesis and every digital plan do not.
                            EXPECT_EQ(plan.synthesises(), expected.synthesises) << where;
                            ++combinations;
                        }
                    }
                }
            }
        }
    }
    // 4 * 4 * 4 * 6 * 3 * 2 = 2304 combinations, all reaching a row.
    EXPECT_EQ(combinations, 4 * 4 * 4 * 6 * 3 * 2);
}

// The third-order single op-amp topology is offered for an active Butterworth lowpass of order
// 3; chosen, its window follows the approximation.
TEST(DesignPlan, SingleOpAmpWhereOffered) {
    SpecModel m;
    m.editText(quarnel::core::app::fieldIndex(SpecField::Order), "3");
    m.selectTopology(Topology::SingleOpAmp);
    // Confirms the model kept the topology, since with order 3 and the model's other defaults the
    // choice is offered.
    ASSERT_EQ(m.topology(), Topology::SingleOpAmp);
    EXPECT_EQ(describe(planDesign(m)),
              "approximation > silent ladder > Third Order, Single Op-Amp > results");
    // The plan contains no unavailable step.
    EXPECT_FALSE(planDesign(m).unavailable());
}

}  // namespace
