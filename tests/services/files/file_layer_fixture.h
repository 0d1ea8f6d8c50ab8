#pragma once
// A test of the file layer with the standard file functions in the table and a folder of its own,
// named after the test; every file object still open is closed when the test ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "services/files/file_object.h"
#include "services/files/standard_file_functions.h"

namespace orv::test {

class FileLayerTest : public ::testing::Test {
 protected:
    void SetUp() override {
        services::InitFileFunctionTable();
        folder_ =
            std::filesystem::temp_directory_path() / ("orv_files_" + std::to_string(getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        services::CloseAllFiles();
        services::InitFileFunctionTable();
        std::filesystem::remove_all(folder_);
    }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::filesystem::path folder_;
};

}  // namespace orv::test
