// The command index that the catalogue generator writes: each slot by name with the source file
// that defines its bare entry, found in the tree; a command defined in no file or in two is refused,
// and --check-index fails on an index that the catalogue and the sources no longer give.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

class CommandIndexTest : public ::testing::Test {
 protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("command_index_test_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }

    std::string Read(const std::string& path) {
        std::ifstream in(root_ / path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs the generator in the given mode on catalogue.txt and the tree; its status and output.
    std::pair<int, std::string> Run(const std::string& mode) {
        const std::string command = std::string(CATALOGUE_GEN) + " " + mode + " " + (root_ / "catalogue.txt").string() +
                                    " " + root_.string() + " " + (root_ / "docs/commands.md").string() + " 2>&1";
        std::string output;
        FILE* p = ::popen(command.c_str(), "r");
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) output += buffer;
        return {::pclose(p), output};
    }

    // A catalogue with a shared slot and a fixed-argument slot, the files that define its commands,
    // and files that must not count: a declaration and a call, a copy under tests/ and one in a
    // build folder.
    void WriteTree() {
        Write("catalogue.txt",
              "10 Gamma fixlast=11:1\n11 Gamma family=fa sig=none(int)\n12 alpha same=13\n"
              "13 alpha family=fa sig=none()\n14 Beta family=fb sig=int()\n");
        Write("lib/a/a_commands.cpp",
              "#include \"gen/commands/fa.h\"\nnamespace orv::cmd {\nvoid Gamma(std::int32_t n) {\n    (void)n;\n}\n"
              "void alpha() {}\n}\n");
        Write("lib/a/a_use.cpp",
              "#include \"gen/commands/fa.h\"\nnamespace orv::cmd {\nvoid alpha();\n}\nvoid Use() {\n"
              "    orv::cmd::alpha();\n}\n");
        Write("lib/b/b_commands.cpp",
              "#include \"gen/commands/fb.h\"\n\nnamespace orv::cmd {\n\nstd::int32_t Beta() { return 1; }\n\n}\n");
        Write("tests/b_copy.cpp", "#include \"gen/commands/fb.h\"\nstd::int32_t Beta() { return 2; }\n");
        Write("build-x/CMakeCache.txt", "");
        Write("build-x/b_copy.cpp", "#include \"gen/commands/fb.h\"\nstd::int32_t Beta() { return 3; }\n");
    }

    fs::path root_;
};

TEST_F(CommandIndexTest, ListsEverySlotByNameWithTheFileThatDefinesItsEntry) {
    WriteTree();
    const auto [status, output] = Run("--index");
    ASSERT_EQ(status, 0) << output;
    const std::string index = Read("docs/commands.md");
    const char* rows[] = {
        "| `alpha` | 12 (the entry of 13) | `fa` | `lib/a/a_commands.cpp` |\n",
        "| `alpha` | 13 | `fa` | `lib/a/a_commands.cpp` |\n",
        "| `Beta` | 14 | `fb` | `lib/b/b_commands.cpp` |\n",
        "| `Gamma` | 10 (11 with the last argument 1) | `fa` | `lib/a/a_commands.cpp` |\n",
        "| `Gamma` | 11 | `fa` | `lib/a/a_commands.cpp` |\n",
    };
    std::size_t previous = 0;
    for (const char* row : rows) {
        const std::size_t at = index.find(row);
        ASSERT_NE(at, std::string::npos) << row << "in:\n" << index;
        EXPECT_GT(at, previous) << row << "out of order (by name, case aside, then slot)";
        previous = at;
    }
}

TEST_F(CommandIndexTest, RefusesACommandDefinedInNoFileOrInTwo) {
    WriteTree();
    Write("lib/b/b_commands.cpp", "#include \"gen/commands/fb.h\"\nstd::int32_t Beta();\n");
    auto [status, output] = Run("--index");
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("defines orv::cmd::Beta (slot 14)"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(root_ / "docs/commands.md"));

    Write("lib/b/b_commands.cpp", "#include \"gen/commands/fb.h\"\nstd::int32_t Beta() { return 1; }\n");
    Write("lib/b/b_again.cpp", "#include \"gen/commands/fb.h\"\nstd::int32_t Beta() { return 1; }\n");
    std::tie(status, output) = Run("--index");
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("orv::cmd::Beta (slot 14) is defined in more than one file: lib/b/b_again.cpp "
                          "lib/b/b_commands.cpp"),
              std::string::npos)
        << output;
}

TEST_F(CommandIndexTest, CheckFailsOnceTheIndexIsStale) {
    WriteTree();
    EXPECT_NE(Run("--check-index").first, 0) << "no index yet";
    ASSERT_EQ(Run("--index").first, 0);
    EXPECT_EQ(Run("--check-index").first, 0);

    // The definition moves to another file: the index still names the old one.
    Write("lib/b/b_commands.cpp", "#include \"gen/commands/fb.h\"\n");
    Write("lib/b/b_moved.cpp", "#include \"gen/commands/fb.h\"\nstd::int32_t Beta() { return 1; }\n");
    const auto [status, output] = Run("--check-index");
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("commands.md is not what the catalogue and the sources give"), std::string::npos) << output;
    ASSERT_EQ(Run("--index").first, 0);
    EXPECT_NE(Read("docs/commands.md").find("`lib/b/b_moved.cpp`"), std::string::npos);
    EXPECT_EQ(Run("--check-index").first, 0);
}

}  // namespace
