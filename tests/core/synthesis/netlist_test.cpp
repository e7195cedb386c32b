/*
 * Tests the netlist layer: how each element becomes a letter line and a field line in DEFAULT.NET,
 * how DefaultNetFile writes its comment and then appends records, how parseDefaultNet reads
 * records back or refuses them with a line-numbered message, and how a circuit becomes .CIR text.
 * The .CIR heading comes from a design: saveCirFile(folder, name) reads it from TFILE and the
 * circuit from DEFAULT.NET, while the four-argument overload takes both directly. Tests that touch
 * disk build a WorkFolder on a fresh TempFolder.
 */
#include <gtest/gtest.h>

#include "core/synthesis/netlist.h"
#include "support/temp_folder.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::synthesis;

// Traced from the cases: a ground node prints as "0" with no leading space, a non-ground node as "
// n", and a literal node as a bare number ("1,2"). Doubles print up to 16 digits with no leading
// zero (".0333333333333333"), ValueForm::Single prints 7 (".03333334"), and small values use
// exponent form ("4.7E-09"). An op-amp given three nodes gets a fourth node 0, 1000000 and 1.
TEST(NetlistElements, FieldsUseTheNumberTextFormAndBareLiteralNodes) {
    struct Case {
        Element element;
        std::vector<std::string> lines;
    };
    // clang-format off
    const Case cases[] = {
        {resistor(1, 2, 1580),                             {"R", " 1, 2, 1580"}},
        {capacitor(3, groundNode, 4.7e-9),                 {"C", " 3,0, 4.7E-09"}},
        {inductor(12, 13, 0.1 / 3),                        {"L", " 12, 13, .0333333333333333"}},
        {opAmp({groundNode, 2, 3}),                        {"O", "0, 2, 3,0, 1000000, 1"}},
        // The ladder holds single-precision values and names its source nodes by literals.
        {inductor(2, 3, 0.1 / 3, ValueForm::Single),       {"L", " 2, 3, .03333334"}},
        {resistor(NetNode::literalNode(1), NetNode::literalNode(2), 50, ValueForm::Single),
                                                           {"R", "1,2, 50"}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(elementLines(c.element), c.lines) << c.lines[1];
}

// A switched-capacitor circuit has its own netlist; handing its elements to DEFAULT.NET is a
// fault of the caller, not a file with unreadable records.
TEST(NetlistElements, SwitchedCapacitorElementsHaveNoDefaultNetForm) {
    // Switches and switched-capacitor elements have no DEFAULT.NET record, so elementLines throws
    // instead of returning lines.
    EXPECT_THROW(elementLines(switchElement(3, groundNode, ClockPhase::Complement)),
                 std::logic_error);
    EXPECT_THROW(elementLines(scCapacitor(5, 6, 1)), std::logic_error);
    // cirFromElements does not throw on a switched-capacitor element. Its output with one equals
    // its output without it.
    EXPECT_EQ(cirFromElements({scCapacitor(5, 6, 1), resistor(1, 2, 50)}, {}),
              cirFromElements({resistor(1, 2, 50)}, {}));
}

// The three text pieces join into the comment ";ACTIVE MULTIPLE-FEEDBACK  HIGHPASS  ELLIPTIC ", so
// family code 3 reads as ELLIPTIC.
TEST(NetlistFile, AppendKeepsTheCommentAndCommittedRecords) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    DefaultNetFile file(folder, ";ACTIVE MULTIPLE-FEEDBACK " + netlistBandText(Band::Highpass) +
                                    netlistFamilyText(3));
    // Construction alone writes the file: one line, the comment, before any append. The file is
    // read back under both spellings of its name.
    EXPECT_EQ(folder.readLines("default.net")->size(), 1u);
    file.append({resistor(1, 2, 10)});
    file.append({capacitor(2, groundNode, 1e-6)});
    EXPECT_EQ(*folder.readLines("DEFAULT.NET"),
              (std::vector<std::string>{";ACTIVE MULTIPLE-FEEDBACK  HIGHPASS  ELLIPTIC ", "R",
                                        " 1, 2, 10", "C", " 2,0, 1E-06"}));
    // circuit() returns the appended elements in append order, across separate append calls.
    EXPECT_EQ(file.circuit().elements,
              (std::vector<Element>{resistor(1, 2, 10), capacitor(2, groundNode, 1e-6)}));
}

TEST(NetlistParse, ReportsUnknownLettersAndShortRecords) {
    // "X" is not an element letter, and an op-amp record with only three fields is too short. The
    // line at 80 shows that five fields are enough.
    EXPECT_TRUE(parseDefaultNet({";", "X", "1,2,3"}).error.has_value());
    EXPECT_TRUE(parseDefaultNet({";", "O", "0, 2, 3"}).error.has_value());
    // Blank lines between records are skipped. "1,2" parses to literal nodes, while " 2,0" parses
    // to plain node 2 and ground, matching what the writer prints for each.
    const auto ok = parseDefaultNet({"; c", "R", "1,2, 5", "", "C", " 2,0, 1E-06", ""});
    ASSERT_FALSE(ok.error);
    EXPECT_EQ(ok.circuit.comment, "; c");
    EXPECT_EQ(ok.circuit.elements,
              (std::vector<Element>{resistor(NetNode::literalNode(1), NetNode::literalNode(2), 5),
                                    capacitor(2, groundNode, 1e-6)}));
}

// Reading a written netlist gives the circuit back, nodes written as literals included, so a
// netlist the user reopens is the circuit the synthesis made.
TEST(NetlistParse, ReadsBackTheCircuitItsWriterWrote) {
    const Circuit circuit{";ACTIVE MULTIPLE-FEEDBACK  LOWPASS  BUTTERWORTH ",
                          {resistor(1, 2, 15915.4943091895), resistor(2, 4, 31830.988618379),
                           capacitor(2, groundNode, 1e-8),
                           inductor(NetNode::literalNode(4), 5, 2.5), opAmp({groundNode, 3, 4})}};
    // Round trip: writing with defaultNetLines and parsing again gives an equal Circuit, including
    // the inductor's literal node 4.
    const auto parsed = parseDefaultNet(defaultNetLines(circuit));
    ASSERT_FALSE(parsed.error);
    EXPECT_EQ(parsed.circuit, circuit);
    // The op-amp's final field is not needed: five fields read as well as six.
    const auto five = parseDefaultNet({";", "O", "0, 3, 4,0, 1000"});
    ASSERT_FALSE(five.error);
    EXPECT_EQ(five.circuit.elements.front(), opAmp({groundNode, 3, 4, groundNode, 1000}));
}

// Nodes a conversion cannot use: each is refused with the line, before any circuit file is
// made. Node 2147483647 once overflowed the counter of the inductors' extra nodes.
TEST(NetlistParse, RefusesNodesOutOfRangeAndValuesThatAreNotFinite) {
    struct Case {
        std::vector<std::string> lines;
        std::string error;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{";", "L", " 2147483647, 0, 1E-03"},
         "DEFAULT.NET line 3: node 2147483647 is not a whole number from 0 to 1000000"},
        {{";", "R", "1,2, 5", "R", "-1,2, 5"},
         "DEFAULT.NET line 5: node -1 is not a whole number from 0 to 1000000"},
        {{";", "C", " 1.5,0, 1E-06"},
         "DEFAULT.NET line 3: node 1.5 is not a whole number from 0 to 1000000"},
        {{";", "O", "0, 2, 1E+07,0, 1000000,1"},
         "DEFAULT.NET line 3: node 10000000 is not a whole number from 0 to 1000000"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto parsed = parseDefaultNet(c.lines);
        // value_or("accepted") makes a parse that wrongly succeeds fail against the expected
        // message instead of crashing.
        EXPECT_EQ(parsed.error.value_or("accepted"), c.error) << c.lines.back();
    }
    // The upper bound 1000000 is inclusive.
    EXPECT_FALSE(parseDefaultNet({";", "R", "1000000,0, 5"}).error);
}

TEST(CirConversion, SaveRefusesAHugeNodeAndWritesNothing) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    design::Design d;
    // One pole and fl = 500 are enough for a design that saveCirFile can read from TFILE.
    d.poles.resize(1);
    d.fl = 500;
    workfiles::writeDesignFile(folder, d);
    folder.writeLines(defaultNetName, {";", "R", "1,2147483647, 50", "L", "2147483647,0, 1"});
    const auto outcome = saveCirFile(folder, "LP");
    // The parse failure comes back unchanged as the save's failure, and the check at 123 shows
    // that no LP.CIR was created.
    EXPECT_EQ(outcome.failure.value_or(""),
              "DEFAULT.NET line 3: node 2147483647 is not a whole number from 0 to 1000000");
    EXPECT_FALSE(std::filesystem::exists(folder.filesDir() / "LP.CIR"));
}

// A small passive-style netlist with every letter: the whole circuit file.
TEST(CirConversion, SmallNetlistGivesTheWholeCircuitFile) {
    const std::vector<std::string> net = {"; PASSIVE BUTTERWORTH LOWPASS ",
                                          "R",
                                          " 1, 2, 50",
                                          "L",
                                          " 2, 3, .0079577",
                                          "C",
                                          " 3,0, 3.1831E-06",
                                          "L",
                                          " 3, 4, 1E-03",
                                          "O",
                                          "0, 4, 5,0, 1000000, 1",
                                          "R",
                                          " 5,0, 50"};
    const auto parsed = parseDefaultNet(net);
    ASSERT_FALSE(parsed.error);
    // The heading gives kind, band, family code 0 (BUTTERWORTH), order 3 and upper frequency 1000.
    // The sweep runs from 1000/50 = 20 to 2·1000 = 2000.
    const CirHeading heading{Kind::Passive, Band::Lowpass, 0, 3, 1000};
    // Traced: each inductor is moved to a new node past the highest one (5), so 2→6 and then 3→7,
    // with a 0.00001 resistor back to its second node. Each capacitor gets a 1E+10 resistor across
    // the same nodes. The op-amp fields "0, 4, 5,0, 1000000" become EAMP1 with nodes 5 0 0 4 and
    // gain 1000000. "1E-03" is rewritten as ".001".
    EXPECT_EQ(cirFromElements(parsed.circuit.elements, heading),
              "* PASSIVE  LOWPASS  BUTTERWORTH ORDER= 3\n"
              ".WIDTH OUT=80\n"
              ".AC LIN  1000  20  2000\n"
              "VIN 1 0 AC 1\n"
              "R1  1  2  50\n"
              "L1  2  6  .0079577\n"
              "R2  6  3 0.00001\n"
              "C1  3  0  3.1831E-06\n"
              "R3  3  0  1E+10\n"
              "L2  3  7  .001\n"
              "R4  7  4 0.00001\n"
              "EAMP1  5  0  0  4  1000000\n"
              "R5  5  0  50\n"
              ".PRINT AC VM( 5 )\n"
              ".PROBE VM( 5 )\n"
              ".END\n");
}

TEST(CirConversion, HeadingFollowsTheDesignFileAndUpperBandEdge) {
    design::Design d;
    d.band = Band::Bandstop;
    d.familyCode = 2;
    d.poles.resize(8);
    d.fl = 1000;
    d.fh = 2490;
    // For a bandstop design, the upper frequency is fh (2490), not fl, and the order is the pole
    // count.
    const auto heading = cirHeadingFor(d);
    EXPECT_EQ(heading.order, 8);
    EXPECT_EQ(heading.upperFrequency, 2490);
    const auto text = cirFromElements({}, heading);
    // Sweep from fh: 2490/50 = 49.8, printed as 49, up to 2·2490 = 4980. rfind(..., 0) == 0 checks
    // that the text starts with this prefix.
    EXPECT_EQ(text.rfind("* ACTIVE BANDSTOP  TCHEBYSCHEFF II ORDER= 8\n.WIDTH OUT=80\n"
                         ".AC LIN  1000  49  4980\n",
                         0),
              0u)
        << text;
}

TEST(CirConversion, SaveWritesTheNamedFileInTheFilesFolder) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    // With no TFILE in the folder, the file-based save fails before reading DEFAULT.NET.
    EXPECT_TRUE(saveCirFile(folder, "LP").failure.has_value());  // no TFILE yet
    design::Design d;
    d.poles.resize(1);
    d.fl = 500;
    workfiles::writeDesignFile(folder, d);
    DefaultNetFile net(folder, ";");
    net.append({resistor(1, 2, 1000), capacitor(2, groundNode, 1e-6)});
    const auto outcome = saveCirFile(folder, "LP");
    ASSERT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.path, folder.filesDir() / "LP.CIR");
    const auto lines = workfiles::readLinesAt(outcome.path).value();
    // fl = 500 gives a start of 500/50 = 10 and a stop of 2·500 = 1000.
    EXPECT_EQ(lines[2], ".AC LIN  1000  10  1000");
    EXPECT_EQ(lines.back(), ".END");
    // The text built from the folder's files matches cirText built from the same design and
    // circuit in memory.
    EXPECT_EQ(circuitFileText(folder).text, cirText(d, net.circuit()));
}

// The in-memory save needs neither TFILE nor DEFAULT.NET: a step hands its design and circuit
// over directly, and the folder's files are not consulted (here they disagree with it).
TEST(CirConversion, InMemorySaveWritesTheGivenCircuit) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    // This DEFAULT.NET cannot be parsed ("X"), so the save would fail if it read the file.
    folder.writeLines(defaultNetName, {";", "X", "damaged"});
    design::Design d;
    d.band = Band::Highpass;
    d.poles.resize(2);
    d.fl = 800;
    const Circuit circuit{";", {capacitor(1, 2, 1e-7), resistor(2, groundNode, 2000)}};
    const auto path = saveCirFile(folder, d, circuit, "HP");
    EXPECT_EQ(path, folder.filesDir() / "HP.CIR");
    // fl = 800 gives ".AC LIN  1000  16  1600". The capacitor between 1 and 2 gets its 1E+10
    // resistor across the same nodes.
    EXPECT_EQ(workfiles::readLinesAt(path).value(),
              (std::vector<std::string>{"* ACTIVE HIGHPASS  BUTTERWORTH ORDER= 2", ".WIDTH OUT=80",
                                        ".AC LIN  1000  16  1600", "VIN 1 0 AC 1",
                                        "C1  1  2  1E-07", "R1  1  2  1E+10", "R2  2  0  2000",
                                        ".PRINT AC VM( 2 )", ".PROBE VM( 2 )", ".END"}));
    // The in-memory save does not create TFILE either.
    EXPECT_FALSE(std::filesystem::exists(folder.resolve("TFILE")));
}

}  // namespace
