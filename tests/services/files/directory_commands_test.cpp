// The directory commands through a bound command table: listings with "." and "..", making and
// removing folders, the current folder, and listings closed at shutdown.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "host/app/state/file_functions.h"
#include "host/binding/live_records.h"
#include "services/files/directory.h"
#include "services/files/standard_file_functions.h"
#include "tests/support/engine/bound_table.h"

namespace orv {

using namespace orv::host;
using namespace orv::services;
namespace {

namespace fs = std::filesystem;

class DirectoryCommands : public ::testing::Test {
 protected:
    void SetUp() override {
        InitFileFunctionTable();
        baselineRecords_ = LiveRecordCount();
        startFolder_ = fs::current_path();
        folder_ = fs::temp_directory_path() / ("orv_dircmds_" + std::to_string(getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        CloseAllDirectories();
        InitFileFunctionTable();
        fs::current_path(startFolder_);
        fs::remove_all(folder_);
        EXPECT_EQ(LiveRecordCount(), baselineRecords_);
    }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    void Touch(const std::string& name) { std::ofstream(PathOf(name)) << "x"; }

    // The next entry, or "<none>" when the out-pointer was left untouched.
    std::string Next(std::uintptr_t directory) {
        char* text = nullptr;
        cmd.ReadDir(&text, directory);
        if (!text) return "<none>";
        std::string result = text;
        cmd.Free(text);
        return result;
    }
    // Every entry until the first "<none>", sorted.
    std::vector<std::string> List(std::uintptr_t directory) {
        std::vector<std::string> names;
        for (std::string name = Next(directory); name != "<none>"; name = Next(directory)) names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string CurrentDir() {
        char* text = nullptr;
        cmd.GetCurrentDir(&text);
        if (!text) return "<none>";
        std::string result = text;
        cmd.Free(text);
        return result;
    }

    test::BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
    fs::path folder_;
    fs::path startFolder_;

 private:
    std::size_t baselineRecords_ = 0;
};

TEST_F(DirectoryCommands, ListingGivesEveryEntryOnceWithDotsThenNothing) {
    Touch("b.txt");
    Touch("a.bin");
    fs::create_directories(folder_ / "sub");
    Touch("sub/hidden");
    for (const std::string& spelling : {folder_.string(), folder_.string() + "/", folder_.string() + "\\"}) {
        std::uintptr_t dir = cmd.OpenDir(spelling.c_str());
        ASSERT_NE(dir, 0u) << spelling;
        EXPECT_EQ(List(dir), (std::vector<std::string>{".", "..", "a.bin", "b.txt", "sub"})) << spelling;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Next(dir), "<none>");
        cmd.CloseDir(dir);
        EXPECT_FALSE(IsLiveRecord(dir, HandleType::Dir));
    }
    // An empty folder still lists its dots; the root lists without a doubled separator.
    fs::create_directories(folder_ / "empty");
    std::uintptr_t empty = cmd.OpenDir(PathOf("empty").c_str());
    EXPECT_EQ(List(empty), (std::vector<std::string>{".", ".."}));
    std::uintptr_t root = cmd.OpenDir("/");
    ASSERT_NE(root, 0u);
    const std::vector<std::string> top = List(root);
    EXPECT_NE(std::find(top.begin(), top.end(), "tmp"), top.end());
}

TEST_F(DirectoryCommands, OpeningOnlyOpensFolders) {
    Touch("file");
    for (const char* path : {"file", "missing", "missing/"}) EXPECT_EQ(cmd.OpenDir(PathOf(path).c_str()), 0u) << path;
    EXPECT_EQ(cmd.OpenDir(""), 0u);
    EXPECT_EQ(cmd.OpenDir(nullptr), 0u);
    // A folder removed after opening lists nothing, and says so quietly.
    fs::create_directories(folder_ / "gone");
    std::uintptr_t dir = cmd.OpenDir(PathOf("gone").c_str());
    ASSERT_NE(dir, 0u);
    fs::remove(folder_ / "gone");
    EXPECT_EQ(Next(dir), "<none>");
    EXPECT_EQ(Next(dir), "<none>");
    cmd.CloseDir(dir);
    // Null directories: nothing, and no error.
    cmd.CloseDir(0);
    EXPECT_EQ(Next(0), "<none>");
}

TEST_F(DirectoryCommands, MakeAndDeleteOnlyTheLastFolder) {
    struct Step {
        bool make;
        std::string path;
        std::int32_t result;
    };
    Touch("file");
    for (const Step& s :
         {Step{true, "one", 1}, Step{true, "one", 0}, Step{true, "a/b", 0}, Step{true, "one/two/", 1},
          Step{true, "file", 0}, Step{false, "one", 0},  // not empty
          Step{false, "one\\two", 1}, Step{false, "one", 1}, Step{false, "one", 0}, Step{false, "file", 0}}) {
        const std::string full = PathOf(s.path);
        EXPECT_EQ(s.make ? cmd.MakeDirectory(full.c_str()) : cmd.DeleteDirectory(full.c_str()), s.result)
            << (s.make ? "make " : "delete ") << s.path;
    }
    EXPECT_FALSE(fs::exists(folder_ / "one"));
    EXPECT_TRUE(fs::is_regular_file(folder_ / "file"));

    // The override cells take the calls when set.
    FileFunctions.makeFolderOverride = [](const char*) { return true; };
    FileFunctions.removeFolderOverride = [](const char*) { return false; };
    EXPECT_EQ(cmd.MakeDirectory(PathOf("viaOverride").c_str()), 1);
    EXPECT_FALSE(fs::exists(folder_ / "viaOverride"));
    fs::create_directories(folder_ / "kept");
    EXPECT_EQ(cmd.DeleteDirectory(PathOf("kept").c_str()), 0);
    EXPECT_TRUE(fs::exists(folder_ / "kept"));
}

TEST_F(DirectoryCommands, CurrentFolderFollowsFoldersAndTheFoldersOfFiles) {
    fs::create_directories(folder_ / "sub");
    Touch("sub/file.txt");
    const std::string canonical = fs::canonical(folder_).string();
    struct Case {
        std::string to;      // relative to the test's folder
        std::string result;  // relative to the test's folder
    };
    for (const Case& c : {Case{"sub", "/sub"}, Case{"", ""}, Case{"sub/file.txt", "/sub"}, Case{"missing", "/sub"},
                          Case{"sub/", "/sub"}}) {
        const std::string to = canonical + (c.to.empty() ? "" : "/" + c.to);
        cmd.SetCurrentDir(to.c_str());
        EXPECT_EQ(CurrentDir(), canonical + c.result) << c.to;
    }
    cmd.SetCurrentDir("..");  // relative to the current folder
    EXPECT_EQ(CurrentDir(), canonical);
    // A relative folder opens against the current one.
    std::uintptr_t dir = cmd.OpenDir("sub");
    ASSERT_NE(dir, 0u);
    EXPECT_EQ(List(dir), (std::vector<std::string>{".", "..", "file.txt"}));
    cmd.CloseDir(dir);
}

TEST_F(DirectoryCommands, ListingsGoThroughTheTableAndCloseAtShutdown) {
    // A replaced search: its entries are listed, its handle is not taken for the standard search's.
    static int nextCalls;
    nextCalls = 0;
    FileFunctions.findFirst = [](const char* pattern, FindData* entry) -> std::intptr_t {
        *entry = FindData{};
        std::snprintf(entry->name, sizeof entry->name, "%s",
                      std::string(pattern).substr(std::string(pattern).size() - 2).c_str());
        return 42;
    };
    FileFunctions.findNext = [](std::intptr_t search, FindData* entry) {
        if (search != 42 || ++nextCalls > 2) return 0;
        *entry = FindData{};
        std::snprintf(entry->name, sizeof entry->name, "next%d", nextCalls);
        return 1;
    };
    std::uintptr_t dir = cmd.OpenDir(folder_.string().c_str());
    EXPECT_EQ(Next(dir), "/*");  // the pattern the search was given ends with "/*"
    EXPECT_EQ(Next(dir), "next1");
    EXPECT_EQ(Next(dir), "next2");
    EXPECT_EQ(Next(dir), "<none>");
    cmd.CloseDir(dir);
    // A search that finds nothing gives no handle, and nothing is asked of findNext.
    FileFunctions.findFirst = [](const char*, FindData*) -> std::intptr_t { return kInvalidSearch; };
    nextCalls = 0;
    dir = cmd.OpenDir(folder_.string().c_str());
    EXPECT_EQ(Next(dir), "<none>");
    EXPECT_EQ(Next(dir), "<none>");
    EXPECT_EQ(nextCalls, 0);
    InitFileFunctionTable();

    std::uintptr_t a = cmd.OpenDir(folder_.string().c_str());
    std::uintptr_t b = cmd.OpenDir(folder_.string().c_str());
    EXPECT_NE(Next(a), "<none>");  // a search handle is held open
    EXPECT_NE(DirectoryObjects().first, nullptr);
    CloseAllDirectories();
    EXPECT_EQ(DirectoryObjects().first, nullptr);
    for (std::uintptr_t d : {dir, a, b}) EXPECT_FALSE(IsLiveRecord(d, HandleType::Dir));
    EXPECT_EQ(Next(a), "<none>");  // refused: no longer a directory
}

}  // namespace
}  // namespace orv
