// ExecFile with a helper program built by the tests: parameters arrive as a Windows program would
// split them, the wait flag waits for the program's end, no shell ever reads a name or a parameter,
// and documents open through xdg-open when there is one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/engine/bound_table.h"
#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// Runs ExecFile through a bound command table against a helper executable and judges each run by
// the files it leaves in a scratch folder. Exec deletes args.bin, then starts the program with the
// scratch folder as its working folder; the helper writes its arguments there and ArgumentsWritten
// reads them back as a list. The files hold and go let a test decide when the helper may finish,
// and a file named pwned would show that a name or parameter had been run as a shell command.
class ExecFileTest : public ::testing::Test {
 protected:
    const fs::path& folder() const { return scratch.path(); }
    fs::path File(const std::string& name) const { return folder() / name; }

    // The helper's arguments, once it has written them; waits up to 20 seconds.
    Arguments ArgumentsWritten(bool wait = true) const {
        const fs::path written = File("args.bin");
        // With wait false the loop is skipped, so a file that comes late shows up as a failure
        // after a call that should have waited. The helper renames a finished file into place, so
        // one that exists is complete.
        for (int i = 0; wait && i < 20000 && !fs::exists(written); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Arguments arguments;
        std::ifstream in(written, std::ios::binary);
        // The marker tells a helper that never wrote from one started without arguments, whose
        // empty file gives an empty list.
        if (!in) return {"<nothing written>"};
        // Splitting at zero bytes keeps spaces and empty arguments intact.
        std::string argument;
        while (std::getline(in, argument, '\0')) arguments.push_back(argument);
        return arguments;
    }

    // A copy of the helper under the name, executable.
    fs::path HelperCopy(const std::string& name) const {
        const fs::path copy = File(name);
        // copy_file carries the permission bits over as well, which makes the copy executable.
        fs::copy_file(EXEC_HELPER, copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    bool Exec(const std::string& file, const char* parameters, std::int32_t flags) {
        // Arguments left by an earlier run would otherwise pass for those of this one.
        fs::remove(File("args.bin"));
        return cmd.ExecFile(file.c_str(), parameters, folder().c_str(), 0, flags) != 0;
    }

    test::ScratchFolder scratch;
    test::BoundTable bound{host::kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
};

TEST_F(ExecFileTest, ParametersArriveAsAWindowsProgramSplitsThem) {
    struct Case {
        const char* parameters;
        Arguments arguments;
    };
    // Backslashes are special only before a quote: each pair gives one backslash, and an odd one
    // left over makes the quote literal. Three before a quote give one backslash and a quote
    // character; four give two backslashes and open a quoted part, so b c stays together. A
    // doubled quote inside a quoted part gives one quote and ends that part, as in the sixth case.
    const Case cases[] = {
        {"", {}},
        {nullptr, {}},
        {R"("a b c" d e)", {"a b c", "d", "e"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        {R"(a"b"" c d)", {"ab\"", "c", "d"}},
        {R"(  "with  spaces"   "" end)", {"with  spaces", "", "end"}},
        {R"(; touch pwned && $(touch pwned) `touch pwned` | > pwned)",
         {";", "touch", "pwned", "&&", "$(touch", "pwned)", "`touch", "pwned`", "|", ">", "pwned"}},
    };
    const std::string helper = EXEC_HELPER;
    for (const Case& c : cases) {
        ASSERT_TRUE(Exec(helper, c.parameters, 1)) << (c.parameters ? c.parameters : "(null)");
        EXPECT_EQ(ArgumentsWritten(false), c.arguments) << (c.parameters ? c.parameters : "(null)");
    }
    EXPECT_FALSE(fs::exists(File("pwned")));
}

TEST_F(ExecFileTest, TheWaitFlagWaitsForTheProgramsEndAndWithoutItExecFileReturnsAtOnce) {
    // With hold in place the helper cannot write before go appears, so a missing args.bin shows
    // that ExecFile returned while the program was still running.
    std::ofstream(File("hold")).put('x');
    ASSERT_TRUE(Exec(EXEC_HELPER, "running", 0));
    EXPECT_FALSE(fs::exists(File("args.bin"))) << "the helper is still waiting for its go";
    std::ofstream(File("go")).put('x');
    EXPECT_EQ(ArgumentsWritten(), Arguments{"running"});

    fs::remove(File("go"));
    // ExecFile blocks this thread until the helper ends, so go has to come from another one.
    std::thread go([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::ofstream(File("go")).put('x');
    });
    const bool started = Exec(EXEC_HELPER, "waited for", 1);
    // The helper writes its file just before it ends: it is there as soon as ExecFile returns.
    const bool written = fs::exists(File("args.bin"));
    // Joined after the file was looked for, so the join cannot give a late helper extra time.
    go.join();
    EXPECT_TRUE(started);
    EXPECT_TRUE(written) << "ExecFile returned before the program ended";
    EXPECT_EQ(ArgumentsWritten(false), (Arguments{"waited", "for"}));
}

TEST_F(ExecFileTest, FileNamesWithShellCharactersRunNothingElse) {
    const std::string odd = "odd name; touch pwned && $(touch pwned) `touch pwned` | tee pwned";
    EXPECT_FALSE(Exec(File(odd).string(), "", 1)) << "there is no such file";
    EXPECT_FALSE(fs::exists(File("pwned")));

    HelperCopy(odd);
    EXPECT_TRUE(Exec(File(odd).string(), "'quoted' $HOME", 1));
    EXPECT_EQ(ArgumentsWritten(false), (Arguments{"'quoted'", "$HOME"}));
    EXPECT_FALSE(fs::exists(File("pwned")));
}

TEST_F(ExecFileTest, NothingToOpenStartsNothing) {
    EXPECT_EQ(cmd.ExecFile("", "", "", 0, 1), 0);
    EXPECT_EQ(cmd.ExecFile(nullptr, "", "", 0, 1), 0);
    EXPECT_EQ(cmd.ExecFile(File("missing").c_str(), "", "", 0, 1), 0);
    // The program exists here; the missing working folder alone makes the call fail.
    EXPECT_EQ(cmd.ExecFile(EXEC_HELPER, "", File("no such folder").c_str(), 0, 1), 0);
}

// PATH for the test's duration.
class PathSetting {
 public:
    explicit PathSetting(const std::string& path) {
        if (const char* old = std::getenv("PATH")) saved_ = old;
        ::setenv("PATH", path.c_str(), 1);
    }
    ~PathSetting() { ::setenv("PATH", saved_.c_str(), 1); }

 private:
    std::string saved_;
};

TEST_F(ExecFileTest, DocumentsOpenThroughXdgOpenAndFailCleanlyWithoutIt) {
    std::ofstream(File("letter.txt")) << "not a program";
    fs::create_directory(File("bin"));
    fs::create_directory(File("empty"));
    // Under this name the helper records what a document handler would be given: the document's
    // path, without the parameters.
    fs::copy_file(EXEC_HELPER, File("bin/xdg-open"));
    {
        PathSetting path(File("bin").string());
        EXPECT_TRUE(Exec(File("letter.txt").string(), "ignored for documents", 1));
        EXPECT_EQ(ArgumentsWritten(false), Arguments{File("letter.txt").string()});
    }
    {
        PathSetting path(File("empty").string());
        EXPECT_FALSE(Exec(File("letter.txt").string(), "", 1));
    }
}

}  // namespace
}  // namespace orv
