// INI files: the reader and writer of sections and keys, and the INI commands called as compiled
// code calls them, through a bound command table, on files in a folder of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "gen/client_commands.h"
#include "host/app/state/file_functions.h"
#include "services/files/file_object.h"
#include "services/files/standard_file_functions.h"
#include "services/ini/ini_text.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/system/hostile_paths.h"

namespace orv {

using namespace orv::host;
using namespace orv::services;
namespace {

namespace fs = std::filesystem;

TEST(IniText, LooksUpSectionsAndKeysWithoutRegardToCaseOrSurroundingBlanks) {
    const std::string contents =
        "stray=before any section\r\n"
        "[Video]\r\n"
        "  Width = 640 \r\n"
        "Title=a=b\n"
        "no assignment here\n"
        "[video]\n"
        "width=800\n"
        "[Audio]\n"
        "Volume=\n"
        "[Quotes]\n"
        "padded = \"  a b  \" \n"
        "empty=\"\"\n"
        "lone=\"\n"
        "open=\"a\n"
        "inner=a \"b\" c\n"
        "both=\"a\"b\"\n";
    struct Case {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"video", "WIDTH", true, "640"},     // first matching section and key count
        {" VIDEO ", "width ", true, "640"},  // names lose their blanks
        {"Video", "Title", true, "a=b"},     // the value runs from the first "="
        {"audio", "volume", true, ""},       // present but empty
        {"Video", "Volume", false, ""},      // keys belong to their own section
        {"Audio", "Width", false, ""},
        {"", "stray", false, ""},  // lines before the first section assign nothing
        {"Video", "no assignment here", false, ""},
        {"Missing", "Width", false, ""},
        {"Quotes", "padded", true, "  a b  "},  // a matching pair of double quotes goes, blanks stay
        {"Quotes", "empty", true, ""},
        {"Quotes", "lone", true, "\""},  // one quote is no pair
        {"Quotes", "open", true, "\"a"},
        {"Quotes", "inner", true, "a \"b\" c"},
        {"Quotes", "both", true, "a\"b"},  // only the outer pair goes
    };
    for (const Case& c : cases) {
        std::string value;
        EXPECT_EQ(ini::FindValue(contents, c.section, c.key, value), c.found) << c.section << "/" << c.key;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.section << "/" << c.key;
        }
    }
}

TEST(IniText, IntegerPrefixReadsTheNumberAtTheStartOfAValue) {
    struct Case {
        const char* value;
        std::int32_t number;
    } cases[] = {{"42", 42}, {"42abc", 42}, {"  -17 apples", -17}, {"abc", 0}, {"", 0},    {"-", 0},
                 {"7.9", 7}, {"+42", 42},   {" +8 lives", 8},      {"+", 0},   {"+-5", 0}, {"-+5", 0},
                 {"--3", 0}, {"-0", 0},     {"+0012", 12}};
    for (const Case& c : cases) EXPECT_EQ(ini::IntegerPrefix(c.value), c.number) << c.value;
}

TEST(IniText, EditsChangeOnlyTheLinesTheyConcern) {
    std::string contents = "; kept\n[A]\nx=1\n\n[B]\ny=2\n";
    ASSERT_TRUE(ini::SetValue(contents, "a", "X", "10"));   // replaces the key's line
    ASSERT_TRUE(ini::SetValue(contents, "A", "z", " 3 "));  // after the section's last non-blank line
    ASSERT_TRUE(ini::SetValue(contents, "C", "w", "4"));    // a new section at the end
    EXPECT_EQ(contents, "; kept\n[A]\nX=10\nz=3\n\n[B]\ny=2\n[C]\nw=4\n");

    EXPECT_TRUE(ini::RemoveKey(contents, "a", "Z"));
    EXPECT_FALSE(ini::RemoveKey(contents, "b", "z"));
    EXPECT_TRUE(ini::RemoveSection(contents, "b"));
    EXPECT_FALSE(ini::RemoveSection(contents, "b"));
    EXPECT_EQ(contents, "; kept\n[A]\nX=10\n\n[C]\nw=4\n");
}

// Found by fuzz/ini_fuzz: edits rewrote every line end, so carriage returns in lines that an edit
// did not concern were lost, one more with every edit. An edit keeps every other byte as it was,
// and a line it adds takes the file's own line end.
TEST(IniText, EditsKeepTheLineEndsOfLinesTheyDoNotConcern) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* after;  // with the key set to "0"
    } cases[] = {
        {"[A]\nkeep=v\r\r\nk=1\n", "A", "k", "[A]\nkeep=v\r\r\nk=0\n"},
        {"[A]\nkeep=v\r\r\r\nk=1\n", "A", "k", "[A]\nkeep=v\r\r\r\nk=0\n"},
        {"[A]\r\nkeep=\r\r\nk=1\r\n", "A", "k", "[A]\r\nkeep=\r\r\nk=0\r\n"},
        {"[A]\rk=1\n", "A", "k", "[A]\rk=0\n"},  // a replaced line keeps its own end
        {"[A]\nk=1", "A", "k", "[A]\nk=0"},
        {"[A]\nk=1\r", "A", "j", "[A]\nk=1\rj=0\n"},  // an added line takes the first line end
        {"[A]\nk=1", "A", "j", "[A]\nk=1\nj=0\n"},    // a last line without an end gets one
        {"[A]\r\nk=1", "B", "j", "[A]\r\nk=1\r\n[B]\r\nj=0\r\n"},
        {"[A]", "A", "k", "[A]\r\nk=0\r\n"},  // no line end yet: CR LF
        {"", "A", "k", "[A]\r\nk=0\r\n"},
    };
    for (const Case& c : cases) {
        std::string contents = c.before;
        ASSERT_TRUE(ini::SetValue(contents, c.section, c.key, "0")) << c.before;
        EXPECT_EQ(contents, c.after) << c.before;
        ASSERT_TRUE(ini::SetValue(contents, c.section, c.key, "0"));
        EXPECT_EQ(contents, c.after) << c.before << " edited again";
    }
}

TEST(IniText, RefusesNamesAndValuesThatWouldNotReadBackAsWritten) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"A", "k", "1\n[Other]\nk=2"},  // a value must not add lines
        {"A", "k", "1\r2"},
        {"A\n", "k", "1"},
        {"A]x", "k", "1"},
        {"A", "k=v", "1"},
        {"A", "[B]", "1"},
        {"A", "k\n", "1"},
    };
    for (const Case& c : cases) {
        std::string contents = "[A]\nk=0\n";
        EXPECT_FALSE(ini::SetValue(contents, c.section, c.key, c.value)) << c.section << "/" << c.key << "/" << c.value;
        EXPECT_EQ(contents, "[A]\nk=0\n");
    }
}

class IniCommands : public ::testing::Test {
 protected:
    void SetUp() override {
        InitFileFunctionTable();
        folder_ = fs::temp_directory_path() / ("orv_ini_" + std::to_string(getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        CloseAllFiles();
        InitFileFunctionTable();
        fs::remove_all(folder_);
    }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    static std::string ReadDisk(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string ReadString(const std::string& file, const char* section, const char* key) {
        char* text = nullptr;
        cmd.ReadStringINI(&text, file.c_str(), section, key);
        std::string value = text ? text : "<none>";
        cmd.Free(text);
        return value;
    }

    fs::path folder_;
    test::BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

TEST_F(IniCommands, WritingCreatesTheFileAndReadsGiveWhatWasWrittenOrTheDefaults) {
    const std::string file = PathOf("settings.ini");
    cmd.WriteDataINI(file.c_str(), "Game", "Level", "12th floor");
    EXPECT_EQ(ReadDisk(file), "[Game]\r\nLevel=12th floor\r\n");  // one section, one key, CR LF lines
    cmd.WriteDataINI(file.c_str(), "Game", "Lives", "+3");
    cmd.WriteDataINI(file.c_str(), "Game", "Depth", "-40");
    cmd.WriteDataINI(file.c_str(), "Game", "Motto", "\"  hold on  \"");
    cmd.WriteDataINI(file.c_str(), "Game", "Bonus", "\"+12\"");

    struct Case {
        const char* section;
        const char* key;
        const char* text;
        std::int32_t number;
    } cases[] = {
        {"Game", "Level", "12th floor", 12},  // a number followed by letters reads as the number
        {"GAME", "level", "12th floor", 12},
        {"Game", "Lives", "+3", 3},  // a leading sign
        {"Game", "Depth", "-40", -40},
        {"Game", "Motto", "  hold on  ", 0},  // the quotes go, the blanks inside them stay
        {"Game", "Bonus", "+12", 12},         // numbers are read from the unquoted value
        {"Game", "Missing", "", 0},
        {"Missing", "Level", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadString(file, c.section, c.key), c.text) << c.section << "/" << c.key;
        EXPECT_EQ(cmd.ReadIntINI(file.c_str(), c.section, c.key), c.number) << c.section << "/" << c.key;
    }
    const std::string absent = PathOf("absent.ini");
    EXPECT_EQ(ReadString(absent, "Game", "Level"), "");
    EXPECT_EQ(cmd.ReadIntINI(absent.c_str(), "Game", "Level"), 0);
    EXPECT_FALSE(fs::exists(absent));  // reading creates nothing
}

TEST_F(IniCommands, WhatIsNoFileReadsAsNoValueAndIsNotWrittenTo) {
    for (const test::HostilePath& hostile : test::HostileReadPaths(folder_, ".ini")) {
        EXPECT_EQ(test::RunBounded(hostile,
                                   [&] {
                                       return ReadString(hostile.path, "Game", "Level") == "" &&
                                                      cmd.ReadIntINI(hostile.path.c_str(), "Game", "Level") == 0
                                                  ? 0
                                                  : 1;
                                   }),
                  "exit 0")
            << hostile.what;
    }
    // A folder is not replaced by a file.
    EXPECT_EQ(test::RunBounded([&] {
                  cmd.WriteDataINI(PathOf("folder.ini").c_str(), "Game", "Level", "3");
                  return fs::is_directory(PathOf("folder.ini")) ? 0 : 1;
              }),
              "exit 0");
}

TEST_F(IniCommands, FilesWithAnyLineEndReadAndEditsKeepTheRestAsItWas) {
    struct Style {
        const char* name;
        const char* end;
    } styles[] = {{"crlf", "\r\n"}, {"lf", "\n"}, {"cr", "\r"}};
    for (const Style& style : styles) {
        const auto lines = [&](std::initializer_list<const char*> texts) {
            std::string contents;
            for (const char* text : texts) contents.append(text).append(style.end);
            return contents;
        };
        const std::string file = PathOf(std::string(style.name) + ".ini");
        {
            std::ofstream(file, std::ios::binary)
                << lines({"; options", "[Player]", "Name=Ann", "Lives=3", "", "[Video]", "Width=640"});
        }
        EXPECT_EQ(ReadString(file, "Player", "Name"), "Ann") << style.name;
        EXPECT_EQ(cmd.ReadIntINI(file.c_str(), "Player", "Lives"), 3) << style.name;
        EXPECT_EQ(cmd.ReadIntINI(file.c_str(), "Video", "Width"), 640) << style.name;
        EXPECT_EQ(ReadString(file, "Player", "Width"), "") << style.name;  // keys stay in their section

        cmd.WriteDataINI(file.c_str(), "Player", "Lives", "4");
        cmd.WriteDataINI(file.c_str(), "Player", "Level", "2");
        cmd.RemoveDataINI(file.c_str(), "Video", "Width");
        cmd.WriteDataINI(file.c_str(), "Sound", "On", "1");
        EXPECT_EQ(ReadDisk(file),
                  lines({"; options", "[Player]", "Name=Ann", "Lives=4", "Level=2", "", "[Video]", "[Sound]", "On=1"}))
            << style.name;
        EXPECT_EQ(cmd.ReadIntINI(file.c_str(), "Player", "Lives"), 4) << style.name;
    }
}

TEST_F(IniCommands, RemovingASectionOrAKeyLeavesTheRestAndMissingOnesChangeNothing) {
    const std::string file = PathOf("remove.ini");
    cmd.WriteDataINI(file.c_str(), "Keep", "a", "1");
    cmd.WriteDataINI(file.c_str(), "Drop", "b", "2");
    cmd.WriteDataINI(file.c_str(), "Drop", "c", "3");
    cmd.WriteDataINI(file.c_str(), "Keep", "d", "4");

    cmd.RemoveSectionINI(file.c_str(), "drop");
    EXPECT_EQ(ReadString(file, "Drop", "b"), "");
    EXPECT_EQ(cmd.ReadIntINI(file.c_str(), "Drop", "c"), 0);
    EXPECT_EQ(ReadString(file, "Keep", "d"), "4");

    cmd.RemoveDataINI(file.c_str(), "KEEP", "A");
    EXPECT_EQ(ReadString(file, "Keep", "a"), "");
    const std::string before = ReadDisk(file);
    EXPECT_EQ(before, "[Keep]\r\nd=4\r\n");
    cmd.RemoveDataINI(file.c_str(), "Keep", "nothing");
    cmd.RemoveSectionINI(file.c_str(), "Nothing");
    EXPECT_EQ(ReadDisk(file), before);

    // A remove on a file that does not exist yet creates it empty.
    const std::string fresh = PathOf("fresh.ini");
    cmd.RemoveSectionINI(fresh.c_str(), "Any");
    EXPECT_TRUE(fs::is_regular_file(fresh));
    EXPECT_EQ(ReadDisk(fresh), "");
}

TEST_F(IniCommands, ABareFileNameMeansTheCurrentFolderAndLongValuesAreCut) {
    const fs::path previous = fs::current_path();
    fs::current_path(folder_);
    const std::string longValue(300, 'v');
    cmd.WriteDataINI("local.ini", "S", "long", longValue.c_str());
    fs::current_path(previous);
    EXPECT_EQ(ReadDisk(PathOf("local.ini")), "[S]\r\nlong=" + longValue + "\r\n");
    EXPECT_EQ(ReadString(PathOf("local.ini"), "S", "long"), std::string(259, 'v'));
}

TEST_F(IniCommands, AFileThatCannotBeReadIsNeverReplaced) {
    const std::string file = PathOf("locked.ini");
    { std::ofstream(file, std::ios::binary) << "[A]\r\nk=1\r\n"; }
    // The file function table's open refuses reading, as for a file this user may write but not read.
    FileFunctions.open = [](const char* path, const char* mode) -> std::FILE* {
        return mode[0] == 'r' ? nullptr : StandardFileFunctions().open(path, mode);
    };
    cmd.WriteDataINI(file.c_str(), "B", "j", "2");
    cmd.RemoveSectionINI(file.c_str(), "A");
    cmd.RemoveDataINI(file.c_str(), "A", "k");
    InitFileFunctionTable();
    EXPECT_EQ(ReadDisk(file), "[A]\r\nk=1\r\n");
}

}  // namespace
}  // namespace orv
