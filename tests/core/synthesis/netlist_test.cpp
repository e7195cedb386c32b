#include <gtest/gtest.h>

#include "core/synthesis/netlist.h"
#include "support/temp_folder.h"

namespace {

using namespace quarnel::core;
using namespace quarnel::core::synthesis;

TEST(NetlistRecords, FieldsUseTheNumberTextFormAndBareLiteralGround) {
    EXPECT_EQ(recordLines(resistorRecord(1, 2, 1580)),
              (std::vector<std::string>{"R", " 1, 2, 1580"}));
    EXPECT_EQ(recordLines(capacitorRecord(3, groundNode, 4.7e-9)),
              (std::vector<std::string>{"C", " 3,0, 4.7E-09"}));
    EXPECT_EQ(recordLines(opAmpRecord({groundNode, 2, 3})),
              (std::vector<std::string>{"O", "0, 2, 3,0, 1000000, 1"}));
}

TEST(NetlistFile, AppendKeepsTheCommentAndCommittedRecords) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    DefaultNetFile file(folder, ";ACTIVE MULTIPLE-FEEDBACK " + netlistBandText(Band::Highpass) +
                                    netlistFamilyText(3));
    EXPECT_EQ(folder.readLines("default.net")->size(), 1u);
    file.append({resistorRecord(1, 2, 10)});
    EXPECT_EQ(*folder.readLines("DEFAULT.NET"),
              (std::vector<std::string>{";ACTIVE MULTIPLE-FEEDBACK  HIGHPASS  ELLIPTIC ", "R",
                                        " 1, 2, 10"}));
}

TEST(NetlistParse, ReportsUnknownLettersAndShortRecords) {
    EXPECT_TRUE(parseDefaultNet({";", "X", "1,2,3"}).error.has_value());
    EXPECT_TRUE(parseDefaultNet({";", "O", "0, 2, 3"}).error.has_value());
    const auto ok = parseDefaultNet({"; c", "R", "1,2, 5", "", "C", " 2,0, 1E-06", ""});
    ASSERT_FALSE(ok.error);
    ASSERT_EQ(ok.records.size(), 2u);
    EXPECT_EQ(ok.records[1].fields, (std::vector<double>{2, 0, 1e-6}));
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
        EXPECT_EQ(parsed.error.value_or("accepted"), c.error) << c.lines.back();
    }
    EXPECT_FALSE(parseDefaultNet({";", "R", "1000000,0, 5"}).error);
}

TEST(CirConversion, SaveRefusesAHugeNodeAndWritesNothing) {
    TempFolder temp;
    workfiles::WorkFolder folder(temp.path());
    ASSERT_TRUE(folder.ensureExists());
    workfiles::DesignFile d;
    d.poles.resize(1);
    d.fl = 500;
    workfiles::writeDesignFile(folder, d);
    folder.writeLines(defaultNetName, {";", "R", "1,2147483647, 50", "L", "2147483647,0, 1"});
    const auto outcome = saveCirFile(folder, "LP");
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
    const CirHeading heading{Kind::Passive, Band::Lowpass, 0, 3, 1000};
    EXPECT_EQ(cirFromDefaultNet(parsed.records, heading),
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
    workfiles::DesignFile d;
    d.lowpass = Band::Bandstop;
    d.familyCode = 2;
    d.poles.resize(8);
    d.fl = 1000;
    d.fh = 2490;
    const auto heading = cirHeadingFor(d);
    EXPECT_EQ(heading.order, 8);
    EXPECT_EQ(heading.upperFrequency, 2490);
    const auto text = cirFromDefaultNet({}, heading);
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
    EXPECT_TRUE(saveCirFile(folder, "LP").failure.has_value());  // no TFILE yet
    workfiles::DesignFile d;
    d.poles.resize(1);
    d.fl = 500;
    workfiles::writeDesignFile(folder, d);
    DefaultNetFile net(folder, ";");
    net.append({resistorRecord(1, 2, 1000), capacitorRecord(2, groundNode, 1e-6)});
    const auto outcome = saveCirFile(folder, "LP");
    ASSERT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.path, folder.filesDir() / "LP.CIR");
    const auto lines = workfiles::readLinesAt(outcome.path).value();
    EXPECT_EQ(lines[2], ".AC LIN  1000  10  1000");
    EXPECT_EQ(lines.back(), ".END");
}

}  // namespace
