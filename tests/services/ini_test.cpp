// INI files: the reader and writer of sections and keys, and the INI commands called as compiled
// code calls them, through a bound command table, on files in a folder of the test's own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/file_functions.h"
#include "orrivane/client_commands.h"
#include "services/files/file_object.h"
#include "services/files/standard_file_functions.h"
#include "services/ini/ini_text.h"
#include "tests/support/bound_table.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

constexpr EntryWord kQuietProbes = 4;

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
        "Volume=\n";
    struct Case {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } cases[] = {
        {"video", "WIDTH", true, "640"},      // first matching section and key count
        {" VIDEO ", "width ", true, "640"},   // names lose their blanks
        {"Video", "Title", true, "a=b"},      // the value runs from the first "="
        {"audio", "volume", true, ""},        // present but empty
        {"Video", "Volume", false, ""},       // keys belong to their own section
        {"Audio", "Width", false, ""},
        {"", "stray", false, ""},             // lines before the first section assign nothing
        {"Video", "no assignment here", false, ""},
        {"Missing", "Width", false, ""},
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
    } cases[] = {{"42", 42}, {"42abc", 42}, {"  -17 apples", -17}, {"abc", 0}, {"", 0}, {"-", 0}, {"7.9", 7}};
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

// Found by fuzz/ini_fuzz: an edit wrote every line back with a lone LF, so a line whose own text
// ends in a carriage return lost it (each edit ate one more) though the edit did not concern it.
TEST(IniText, LinesWhoseTextEndsInACarriageReturnKeepItThroughEdits) {
    struct Case {
        const char* contents;
        const char* key;
        const char* value;  // the key's value before and after editing another key
    } cases[] = {
        {"[A]\nkeep=v\r\r\nk=1\n", "keep", "v\r"},
        {"[A]\nkeep=v\r\r\r\nk=1\n", "keep", "v\r\r"},
        {"[A]\r\nkeep=\r\r\nk=1\r\n", "keep", "\r"},
    };
    for (const Case& c : cases) {
        std::string contents = c.contents;
        for (int edit = 0; edit < 2; ++edit) {
            ASSERT_TRUE(ini::SetValue(contents, "A", "k", std::to_string(edit).c_str()));
            std::string value;
            ASSERT_TRUE(ini::FindValue(contents, "A", c.key, value)) << c.contents;
            EXPECT_EQ(value, c.value) << c.contents << " after edit " << edit;
        }
    }
    // An unterminated last line loses a carriage return at its end, as any reading does.
    std::string contents = "[A]\nk=1\r";
    ASSERT_TRUE(ini::SetValue(contents, "A", "j", "2"));
    EXPECT_EQ(contents, "[A]\nk=1\nj=2\n");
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
    test::BoundTable bound{kQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

TEST_F(IniCommands, WritingCreatesTheFileAndReadsGiveWhatWasWrittenOrTheDefaults) {
    const std::string file = PathOf("settings.ini");
    cmd.WriteDataINI(file.c_str(), "Game", "Level", "12th floor");
    EXPECT_EQ(ReadDisk(file), "[Game]\r\nLevel=12th floor\r\n");  // one section, one key, CR LF lines

    struct Case {
        const char* section;
        const char* key;
        const char* text;
        std::int32_t number;
    } cases[] = {
        {"Game", "Level", "12th floor", 12},  // a number followed by letters reads as the number
        {"GAME", "level", "12th floor", 12},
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
