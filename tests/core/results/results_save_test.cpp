/*
 * Checks that saving a design's results under a name replaces the .TFL and .CIR pair only as a
 * whole. The fixture writes a design and a default netlist into a temporary working folder, then
 * plants an older "lp" pair. saveResultsDesign reads that netlist, and any failure it reports must
 * leave both old files as they were, with nothing listed as written. ScopedWriteFault makes chosen
 * writes or renames fail for as long as it is alive.
 */
#include "core/results/results_save.h"

#include <gtest/gtest.h>

#include "core/synthesis/netlist.h"
#include "core/workfiles/atomic_files.h"
#include "support/temp_folder.h"

namespace quarnel::core::results {
namespace {

namespace fs = std::filesystem;

// A synthesised active design in a working folder, and an older saved pair "lp".
class ResultsSave : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.ensureExists());
        design_.kind = Kind::Active;
        design_.poles.resize(1);
        design_.fl = 500;
        workfiles::writeDesignFile(folder_, design_);
        synthesis::DefaultNetFile net(folder_, ";");
        net.append({synthesis::resistor(1, 2, 1000),
                    synthesis::capacitor(2, synthesis::groundNode, 1e-6)});
        workfiles::writeTextAt(tfl(), "old tfl\n");
        workfiles::writeTextAt(cir(), "old cir\n");
    }
    fs::path tfl() const { return folder_.filesDir() / "lp.TFL"; }
    fs::path cir() const { return folder_.filesDir() / "lp.CIR"; }
    // An unreadable file reads as the single line "(missing)", so a comparison with the expected
    // lines fails rather than passing on an empty list.
    std::vector<std::string> linesOf(const fs::path& p) const {
        return workfiles::readLinesAt(p).value_or(std::vector<std::string>{"(missing)"});
    }

    TempFolder temp_;
    workfiles::WorkFolder folder_{temp_.path()};
    design::Design design_;
};

// A save that fails while its circuit file is written or renamed once left a new .TFL beside
// the old .CIR.
TEST_F(ResultsSave, FailureOnTheCircuitFileKeepsTheOldPair) {
    for (const auto step : {workfiles::WriteStep::Write, workfiles::WriteStep::Rename}) {
        // The fault hits only the .CIR target at the one step under test, so the .TFL half of the
        // save goes through, yet the old .TFL must remain afterwards.
        workfiles::ScopedWriteFault fault([step](const fs::path& target, workfiles::WriteStep s) {
            return s == step && target.extension() == ".CIR";
        });
        const auto saved = saveResultsDesign(folder_, design_, "lp", true);
        ASSERT_TRUE(saved.failure.has_value());
        EXPECT_EQ(saved.failure->rfind("Cannot write " + cir().string(), 0), 0u) << *saved.failure;
        EXPECT_TRUE(saved.written.empty());
        EXPECT_EQ(linesOf(tfl()), std::vector<std::string>{"old tfl"});
        EXPECT_EQ(linesOf(cir()), std::vector<std::string>{"old cir"});
    }
    // With the fault gone, the same save succeeds and lists .TFL then .CIR as written.
    const auto saved = saveResultsDesign(folder_, design_, "lp", true);
    ASSERT_FALSE(saved.failure) << *saved.failure;
    EXPECT_EQ(saved.written, (std::vector<fs::path>{tfl(), cir()}));
    EXPECT_EQ(linesOf(cir()).back(), ".END");
    EXPECT_EQ(linesOf(tfl()).front(), " 0");  // an analog design's transfer-function file
}

TEST_F(ResultsSave, DamagedNetlistSavesNothing) {
    folder_.writeLines(synthesis::defaultNetName, {";", "R", "1,2147483647, 50"});
    const auto saved = saveResultsDesign(folder_, design_, "lp", true);
    EXPECT_EQ(saved.failure.value_or(""),
              "DEFAULT.NET line 3: node 2147483647 is not a whole number from 0 to 1000000");
    EXPECT_EQ(linesOf(tfl()), std::vector<std::string>{"old tfl"});
}

}  // namespace
}  // namespace quarnel::core::results
