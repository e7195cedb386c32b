/*
 * Tests the Transform Window against two hosts: a real PassiveWindow over a temporary work folder
 * holding a Butterworth bandpass design, and a FakeHost that stands in for the elliptic callers
 * and records each rerun it is asked for. The passive tests act as a user would: type a section,
 * open the window, type K, press the button. They then check DEFAULT.NET, the passive report,
 * kforward and the window's per-section flags. The parameterised tests feed section codes and
 * design facts through FakeHost and check the caption, the buttons, the K box and which of the six
 * pictures shows.
 */
#include "core/app/transform_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/passive_window.h"
#include "core/design/approximation.h"
#include "core/synthesis/passive/ladder_fixture.h"
#include "core/workfiles/spec_files.h"
#include "support/temp_folder.h"
#include "support/print_fields.h"

namespace {

using quarnel::core::Band;
using quarnel::core::Family;
using quarnel::core::app::kErrorMessage;
using quarnel::core::app::PassiveWindow;
using quarnel::core::app::TransformCaller;
using quarnel::core::app::TransformHost;
using quarnel::core::app::TransformWindow;
using quarnel::core::workfiles::WorkFolder;

// A passive bandpass design of prototype order 4 (series, shunt, series, shunt sections) run
// through the approximation as the main window does it, with its `Passive` window and the
// Transform Window opened from it.
class PassiveSession : public ::testing::Test {
  protected:
    // Each step works on the same folder: the spec is written as TFILE, then the approximation and
    // the passive run follow in that order. EXPECT is used rather than ASSERT, so a failure here
    // is reported and the test body still runs.
    PassiveSession() {
        folder_.writeLines("TFILE", quarnel::core::workfiles::formatAnalogSpec(
                                        quarnel::test::analogRequest(case_)));
        EXPECT_FALSE(quarnel::core::design::runApproximation(folder_).failure);
        EXPECT_FALSE(passive_.run().failure);
    }

    // Reads DEFAULT.NET afresh on every call, so a comparison made before and after a press sees
    // what the transform wrote to the file.
    std::vector<std::string> netlist() const { return *folder_.readLines("DEFAULT.NET"); }

    // "Show Transforms for Section" for a section, then K and the button.
    std::optional<std::string> press(const std::string& section, const std::string& k) {
        passive_.typeSection(section);
        // "not opened" keeps a failed open apart from success, which is nullopt. Without this
        // return the K box would be typed into a window that never opened.
        if (!window_.open()) return "not opened";
        window_.setKBox(k);
        return window_.pressImplement();
    }

    // Order 4 gives the four sections named in the class comment: 1 and 3 series, 2 and 4 shunt.
    quarnel::test::PassiveCase case_{Family::Butterworth, Band::Bandpass, 4, 50, 50, 0};
    // Members are initialised in declaration order, and each one below uses the one before it:
    // temp_ gives folder_ its path, passive_ works on folder_, and window_ opens from passive_.
    // Their order must stay.
    TempFolder temp_;
    WorkFolder folder_{temp_.path()};
    PassiveWindow passive_{folder_, {}};
    TransformWindow window_{passive_};
};

TEST_F(PassiveSession, ImplementingThenReversingReturnsTheNetlistAndReport) {
    const auto netBefore = netlist();
    const auto reportBefore = passive_.result().report;

    // An empty optional means the press was accepted without a message.
    EXPECT_FALSE(press("1", "0.5"));
    EXPECT_FALSE(window_.view().visible);
    EXPECT_NE(netlist(), netBefore);
    EXPECT_EQ(passive_.result().kforward, 0.5);

    // open reads the section box, so the section is typed again before reopening.
    passive_.typeSection("1");
    ASSERT_TRUE(window_.open());
    EXPECT_EQ(window_.view().implementCaption, "Reverse Transform");
    EXPECT_FALSE(window_.view().kVisible);
    // On a transformed section the same button reverses the transform, and no K is asked for.
    EXPECT_FALSE(window_.pressImplement());

    EXPECT_EQ(netlist(), netBefore);
    EXPECT_EQ(passive_.result().report, reportBefore);
    EXPECT_EQ(window_.flag(1), 0);
}

// K is read as every numeric field is: a multiplier counts, other text is refused naming K and
// leaves the ladder as it was.
TEST_F(PassiveSession, KTextIsReadWithMultipliersAndOtherTextIsRefused) {
    // The cases run in order in one fixture, so every refusal comes before the one accepted K.
    // Only while nothing has been implemented can each refusal still be compared with netBefore.
    // kforward stays 1 through every refusal; "500m" reads as 0.5 through the milli multiplier.
    const auto netBefore = netlist();
    // clang-format off
    const struct { const char* k; std::optional<std::string> message; double kforward; } cases[] = {
        {"0.5x", "K: \"0.5x\" is not a number. Type a number with an optional multiplier p, n, u, "
                 "m, k, M (or Meg) or G, such as 4.7k or 2.2Meg.", 1},
        {"abc",  "K: \"abc\" is not a number. Type a number with an optional multiplier p, n, u, "
                 "m, k, M (or Meg) or G, such as 4.7k or 2.2Meg.", 1},
        {"",     "Error in K value", 1},
        {"500m", std::nullopt, 0.5},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(press("1", c.k), c.message) << c.k;
        EXPECT_DOUBLE_EQ(passive_.result().kforward, c.kforward) << c.k;
        // Only refusals check focus, flag and netlist; the accepted case changes the netlist.
        if (c.message) {
            EXPECT_TRUE(window_.view().focusOnK) << c.k;
            EXPECT_EQ(window_.flag(1), 0) << c.k;
            EXPECT_EQ(netlist(), netBefore) << c.k;
        }
    }
}

// Sections 1 and 3 are both series. K of 0.5 and then 4 give a kforward of 2, so kforward is the
// product of the K values implemented.
TEST_F(PassiveSession, TwoSectionsTransformedOneAfterTheOtherBothStay) {
    EXPECT_FALSE(press("1", "0.5"));
    EXPECT_FALSE(press("3", "4"));
    EXPECT_EQ(window_.flag(1), 1);
    EXPECT_EQ(window_.flag(3), 1);
    EXPECT_EQ(passive_.transformState().transformed[1], 1);
    EXPECT_EQ(passive_.transformState().transformed[3], 1);
    EXPECT_DOUBLE_EQ(passive_.result().kforward, 2);
}

TEST_F(PassiveSession, OpensOnlyForSectionsOneToForty) {
    // 0, 41 and -3 lie outside 1 to 40, so the window refuses to open and stays hidden.
    for (const char* section : {"0", "41", "-3"}) {
        passive_.typeSection(section);
        EXPECT_FALSE(window_.open()) << section;
        EXPECT_FALSE(window_.view().visible) << section;
    }
    passive_.typeSection("40");  // no such section in this ladder: opens, offers nothing
    ASSERT_TRUE(window_.open());
    EXPECT_EQ(window_.view().caption, "Section 40. No transforms are available for this section.");
}

// A shunt section still shows a picture and the associated-transform button, but no button to
// implement and no K box.
TEST_F(PassiveSession, ShuntSectionShowsItsPictureAndOffersNoTransform) {
    passive_.typeSection("2");
    ASSERT_TRUE(window_.open());
    const auto& v = window_.view();
    EXPECT_EQ(v.caption, "Section 2. No transforms are available for this section.");
    EXPECT_FALSE(v.implementVisible);
    EXPECT_FALSE(v.kVisible);
    // Pictures are indexed from 1: 1 to 6 belong to the sections and 7 and 8 to the examples.
    EXPECT_TRUE(v.pictures[6]);
    EXPECT_TRUE(v.showAssociatedVisible);
}

TEST_F(PassiveSession, SeriesSectionOffersTheTransformWithItsKBox) {
    passive_.typeSection("3");
    ASSERT_TRUE(window_.open());
    const auto& v = window_.view();
    EXPECT_EQ(v.caption, "Section 3");
    EXPECT_TRUE(v.implementVisible);
    EXPECT_EQ(v.implementCaption, "Implement Transform");
    EXPECT_TRUE(v.kVisible);
    EXPECT_TRUE(v.pictures[1]);
    // Opening from the passive window records it as the caller and stores the section in the
    // passive transform state.
    EXPECT_EQ(window_.wherefrom(), "passive");
    EXPECT_EQ(passive_.transformState().sect, 3);
}

// Zero, a negative K and an empty box all give kErrorMessage. The window stays open with focus on
// K, no flag is set, and after all three the netlist is unchanged.
TEST_F(PassiveSession, KThatIsNotPositiveIsRefusedAndChangesNothing) {
    const auto before = netlist();
    for (const char* k : {"0", "-1", ""}) {
        EXPECT_EQ(press("1", k), std::string(kErrorMessage)) << k;
        EXPECT_TRUE(window_.view().visible) << k;
        EXPECT_TRUE(window_.view().focusOnK) << k;
        EXPECT_EQ(window_.flag(1), 0) << k;
    }
    EXPECT_EQ(netlist(), before);
}

// K of 1 is accepted without a message and closes the window, yet nothing is implemented. The
// elliptic callers below rerun even for 1.
TEST_F(PassiveSession, KOfOneIsNotImplemented) {
    const auto before = netlist();
    EXPECT_FALSE(press("1", "1"));
    EXPECT_FALSE(window_.view().visible);
    EXPECT_EQ(window_.flag(1), 0);
    EXPECT_EQ(netlist(), before);
}

// Continue puts "1" back in the K box, sets firsttime to 0 and clears the section's mark and the
// stored section.
TEST_F(PassiveSession, ContinueClearsTheTransformsAndTheNextUseStartsAfresh) {
    EXPECT_FALSE(press("1", "0.5"));
    passive_.pressContinue(window_);
    EXPECT_EQ(window_.view().kBox, "1");
    EXPECT_EQ(window_.firsttime(), 0);
    EXPECT_EQ(passive_.transformState().transformed[1], 0);
    EXPECT_EQ(passive_.transformState().sect, 0);

    // The next design: its first opening clears the window's flag list.
    EXPECT_FALSE(passive_.run().failure);
    EXPECT_DOUBLE_EQ(passive_.result().kforward, 1);
    passive_.typeSection("1");
    ASSERT_TRUE(window_.open());
    EXPECT_EQ(window_.flag(1), 0);
    EXPECT_EQ(window_.view().implementCaption, "Implement Transform");
}

TEST_F(PassiveSession, ScrollBarAndSectionBoxFollowEachOther) {
    passive_.scrollTo(7);
    EXPECT_EQ(passive_.sectionText(), "7");
    // Values past 40 are clamped: 55 leaves the scroll bar at 40.
    passive_.scrollTo(55);
    EXPECT_EQ(passive_.scrollValue(), 40);
    passive_.typeSection("12");
    // The box moves the scroll bar only once focus leaves it.
    passive_.leaveSectionBox();
    EXPECT_EQ(passive_.scrollValue(), 12);
}

// ---- The other callers plug in by their name and codes ----

struct FakeHost : TransformHost {
    // Tests that leave these alone get a Sellip caller, section box "2" and code 2.
    TransformCaller who = TransformCaller::Sellip;
    std::string box = "2";
    int code = 2;
    DesignFacts facts;
    // One entry per rerun call, in call order, holding the alt value and the K text it was given.
    std::vector<std::pair<int, std::string>> reruns;

    TransformCaller caller() const override { return who; }
    std::string sectionBox() const override { return box; }
    // The section number is ignored, so every section reports the same code.
    int sectionCode(int) const override { return code; }
    DesignFacts designFacts() const override { return facts; }
    void rerun(int alt, const std::string& kBox) override { reruns.emplace_back(alt, kBox); }
};

using quarnel::test::PrintTo;

struct CallerCase {
    TransformCaller caller;
    int code;
    TransformHost::DesignFacts facts;
    const char* caption;
    bool implement;
    bool k;
    int picture;  // 0: none
    const char* wherefrom;
};

class EllipticCallers : public ::testing::TestWithParam<CallerCase> {};

// Exactly one of pictures 1 to 6 may show: the one in c.picture, or none when it is 0.
TEST_P(EllipticCallers, OpeningShowsWhatTheSectionCodeAllows) {
    const auto& c = GetParam();
    FakeHost host;
    host.who = c.caller;
    host.code = c.code;
    host.facts = c.facts;
    TransformWindow window(host);
    ASSERT_TRUE(window.open());
    const auto& v = window.view();
    EXPECT_EQ(v.caption, c.caption);
    EXPECT_EQ(v.implementVisible, c.implement);
    EXPECT_EQ(v.kVisible, c.k);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(v.pictures[i], i == c.picture) << "picture " << i;
    EXPECT_EQ(window.wherefrom(), c.wherefrom);
}

// ellipticBandpass and ellipticBandpassSeries differ only in the first field. For Cellip with code
// 3 that field alone hides the K box. Sellip with code 0 gives a caption with no section number
// and an empty wherefrom.
constexpr TransformHost::DesignFacts ellipticBandpass{0, Band::Bandpass, Family::Elliptic};
constexpr TransformHost::DesignFacts ellipticBandpassSeries{1, Band::Bandpass, Family::Elliptic};
constexpr TransformHost::DesignFacts ellipticLowpass{0, Band::Lowpass, Family::Elliptic};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Codes, EllipticCallers, ::testing::Values(
    CallerCase{TransformCaller::Sellip, 0, ellipticBandpass, "No transforms are available for this section.", false, false, 0, ""},
    CallerCase{TransformCaller::Sellip, 2, ellipticBandpass, "Section 2", true, false, 2, "Sellip"},
    CallerCase{TransformCaller::Cellip, 3, ellipticBandpass, "Section 2", true, true, 3, "cellip"},
    CallerCase{TransformCaller::Cellip, 3, ellipticBandpassSeries, "Section 2", true, false, 3, "cellip"},
    CallerCase{TransformCaller::Amstutz, 3, ellipticLowpass, "Section 2", true, false, 3, "amstutz"},
    CallerCase{TransformCaller::Amstutz, 5, ellipticBandpass, "Section 2.   No transforms are available for this section.", false, false, 5, "amstutz"}));
// clang-format on

TEST(TransformWindowCallers, EllipticCallersImplementEvenWithAFactorOfOne) {
    // The host's defaults apply: Sellip, code 2.
    FakeHost host;
    TransformWindow window(host);
    ASSERT_TRUE(window.open());
    window.setKBox("1");
    EXPECT_FALSE(window.pressImplement());
    EXPECT_FALSE(window.pressImplement());
    // The first press reruns with alt 1 and the second with alt 0, each passing the K text "1"
    // unchanged.
    const std::vector<std::pair<int, std::string>> expected{{1, "1"}, {0, "1"}};
    EXPECT_EQ(host.reruns, expected);
}

// The associated transform of code 2 replaces picture 2 with 6. An example shows 7 or 8, one at a
// time, and hides the associated button while it shows; removing it brings the button back.
TEST(TransformWindowPictures, AssociatedTransformAndExamplesSwapThePictures) {
    FakeHost host;
    host.code = 2;
    TransformWindow window(host);
    ASSERT_TRUE(window.open());
    EXPECT_TRUE(window.view().showAssociatedVisible);
    window.showAssociated();
    EXPECT_FALSE(window.view().pictures[2]);
    EXPECT_TRUE(window.view().pictures[6]);

    window.showExample(2);
    EXPECT_TRUE(window.view().pictures[8]);
    EXPECT_FALSE(window.view().showAssociatedVisible);
    EXPECT_TRUE(window.view().removeExampleVisible);
    window.showExample(1);
    EXPECT_TRUE(window.view().pictures[7]);
    EXPECT_FALSE(window.view().pictures[8]);
    window.removeExample();
    EXPECT_FALSE(window.view().pictures[7]);
    EXPECT_FALSE(window.view().removeExampleVisible);
    EXPECT_TRUE(window.view().showAssociatedVisible);

    // open reads the code again, so the same window now follows code 4. Its associated transform
    // is picture 3.
    host.code = 4;
    ASSERT_TRUE(window.open());
    window.showAssociated();
    EXPECT_TRUE(window.view().pictures[3]);
    EXPECT_FALSE(window.view().pictures[4]);
}

}  // namespace
