// A fresh, empty working folder per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/workfiles/work_folder.h"

namespace quarnel::core::testing {

// Gives each test its own folder under the system temp directory, named from the suite and test
// names, so two tests never share files.
class WorkFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("quarnel_" + std::string(info->test_suite_name()) + "_" + info->name());
        // Clearing first removes anything an earlier run of the same test left behind, so every
        // test starts empty.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    // Builds a new WorkFolder on root_ on each call.
    workfiles::WorkFolder folder() const { return workfiles::WorkFolder(root_); }

    std::filesystem::path root_;
};

}  // namespace quarnel::core::testing
