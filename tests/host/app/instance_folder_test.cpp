// Instance folders between runs. Each run is a forked child with its own process state; the runs
// talk to the test through pipes.

#include "host/app/state/instance_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/programs/run_program.h"

namespace orv {

using namespace orv::host;
namespace {

namespace fs = std::filesystem;

// A run of the instance-folder code in a child process. The child writes what it reports to the
// test, then waits until the test lets it end.
class ChildRun {
 public:
    // The pipes are made before the fork, so that both processes hold them. The child leaves
    // through _exit in each branch, so it never runs on into the rest of the test.
    explicit ChildRun(std::function<std::string()> body) {
        if (::pipe(report_) != 0 || ::pipe(release_) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            // The newline marks the end of the report, so the text a body returns must not contain
            // one.
            std::string said = body() + "\n";
            if (::write(report_[1], said.data(), said.size()) < 0) ::_exit(2);
            char c;
            // Blocks until End writes its byte. Until then the run counts as alive, which lets a
            // test look at its folders or start another run beside it.
            if (::read(release_[0], &c, 1) < 0) ::_exit(2);
            ::_exit(c == 'k' ? 0 : 1);  // 'k': end without the shutdown, like a run that crashed
        }
    }
    // Waits for the child's whole line, so when it returns the body has finished its work on the
    // folders. Reading stops at the newline.
    std::string Report() {
        std::string said;
        char c;
        while (::read(report_[0], &c, 1) == 1 && c != '\n') said += c;
        return said;
    }
    // Lets the child go and waits until it is gone, so checks after this see what the run left
    // behind. The letter only picks the exit status; folders are taken down only where the body
    // itself called RemoveInstanceFolders. Each run needs this call, or its child stays waiting.
    void End(char how = 'e') {
        if (::write(release_[1], &how, 1) < 0) return;
        int status;
        ::waitpid(pid_, &status, 0);
    }

 private:
    // In each pair, index 0 is the end to read from and index 1 the end to write to. Reports go
    // from child to test, releases from test to child.
    int report_[2], release_[2];
    pid_t pid_;
};

class InstanceFolders : public ::testing::Test {
 protected:
    // The variable is set before a test forks its runs, so that the children inherit it and build
    // their root inside the scratch folder.
    void SetUp() override {
        ::setenv("XDG_RUNTIME_DIR", scratch.path().c_str(), 1);
        root = scratch.path() / "Orrivane";
    }
    void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }
    test::ScratchFolder scratch;
    fs::path root;
};

std::string CreateAndSay() {
    std::string app;
    return host::CreateInstanceFolder(app) ? app : "failed";
}

TEST_F(InstanceFolders, TwoRunsAtOnceTakeZeroAndOne) {
    ChildRun a(CreateAndSay);
    EXPECT_EQ(a.Report(), (root / "0" / "app").string());
    // Started while a is still waiting to be released, so number 0 is in use and b has to take 1.
    ChildRun b([] {
        std::string app;
        bool made = host::CreateInstanceFolder(app);
        host::RemoveInstanceFolders();  // b's shutdown leaves a's folder alone
        return made ? app : "failed";
    });
    EXPECT_EQ(b.Report(), (root / "1" / "app").string());
    b.End();
    EXPECT_TRUE(fs::exists(root / "0" / "0.xrlock"));
    EXPECT_TRUE(fs::is_directory(root / "0" / "usr"));
    EXPECT_FALSE(fs::exists(root / "1"));
    a.End();
    EXPECT_TRUE(fs::exists(root / "0")) << "a ended without its shutdown";
}

TEST_F(InstanceFolders, AKilledRunsFolderGoesAtTheNextStartAndItsNumberIsReused) {
    ChildRun crashed(CreateAndSay);
    ASSERT_EQ(crashed.Report(), (root / "0" / "app").string());
    // Written by the test while the run is alive, to stand for old contents. A next start that
    // reused folder 0 without emptying it would still find this file and report "failed".
    std::ofstream(root / "0" / "app" / "left.bin") << "x";
    crashed.End('k');
    ChildRun next([] {
        std::string app;
        bool made = host::CreateInstanceFolder(app);
        bool leftGone = !fs::exists(fs::path(app) / "left.bin");
        return made && leftGone ? app : "failed";
    });
    EXPECT_EQ(next.Report(), (root / "0" / "app").string());
    next.End();
}

TEST_F(InstanceFolders, ALinkInTheRootIsRemovedNotFollowed) {
    fs::create_directories(root);
    fs::create_directories(scratch.path() / "outside");
    std::ofstream(scratch.path() / "outside" / "keep.txt") << "keep";
    // The link has a number for a name, like a run's folder. A clean-up that followed it would
    // delete keep.txt outside the root, so the file's survival shows that only the link itself was
    // removed.
    fs::create_directory_symlink(scratch.path() / "outside", root / "7");
    ChildRun run([] {
        std::string app;
        bool made = host::CreateInstanceFolder(app);
        host::RemoveInstanceFolders();
        return made ? "ok" : "failed";
    });
    EXPECT_EQ(run.Report(), "ok");
    run.End();
    EXPECT_TRUE(fs::exists(scratch.path() / "outside" / "keep.txt"));
    EXPECT_FALSE(fs::exists(root)) << "the root is removed once no run is left in it";
}

// Here the root itself is the link. Creation has to fail, and the empty target shows that nothing
// was written through the link before it did.
TEST_F(InstanceFolders, RefusesARootThatIsALink) {
    fs::create_directories(scratch.path() / "elsewhere");
    fs::create_directory_symlink(scratch.path() / "elsewhere", root);
    ChildRun linked(CreateAndSay);
    EXPECT_EQ(linked.Report(), "failed");
    linked.End();
    EXPECT_TRUE(fs::is_empty(scratch.path() / "elsewhere"));
}

TEST_F(InstanceFolders, StrayFilesInTheRootAreCleanedAway) {
    fs::create_directories(root);
    // A plain file takes the very name the first run needs. It has to be removed before folder 0
    // can be made.
    std::ofstream(root / "0") << "a file";
    ChildRun run(CreateAndSay);
    EXPECT_EQ(run.Report(), (root / "0" / "app").string());
    run.End();
}

TEST_F(InstanceFolders, TempFilesOfOneKindAreNumberedAndOneByteLong) {
    ChildRun run([] {
        std::string app, first, second, own;
        if (!host::CreateInstanceFolder(app)) return std::string("failed");
        // The last argument picks the place: true puts the file under usr, false under app. The
        // kind names both the subfolder and the extension, so the second sound file is
        // usr/snd/1.snd, while the first _tmp file starts again at 0.
        host::MakeInstanceTempFile(first, "snd", true);
        host::MakeInstanceTempFile(second, "snd", true);
        host::MakeInstanceTempFile(own, "_tmp", false);
        return first + "|" + second + "|" + own;
    });
    const fs::path usr = root / "0" / "usr" / "snd";
    EXPECT_EQ(run.Report(), (usr / "0.snd").string() + "|" + (usr / "1.snd").string() + "|" +
                                (root / "0" / "app" / "_tmp" / "0._tmp").string());
    EXPECT_EQ(fs::file_size(usr / "0.snd"), 1u);
    EXPECT_EQ(fs::file_size(usr / "1.snd"), 1u);
    run.End();
}

// Runs that start and end at the same time as others, over and over: every start gets a folder of
// its own, and no run's folder or files go while it lives, however the others' starts and
// shutdowns (which remove the root when they find it empty) fall between its own steps.
TEST_F(InstanceFolders, RunsStartingAndEndingAtOnceNeverLoseTheirFolders) {
    // Six runs with 150 starts each make 900 rounds of creating, checking and removing, with the
    // runs overlapping because they are all forked before the first report is read.
    constexpr int kRuns = 6;
    constexpr int kStarts = 150;
    std::vector<std::unique_ptr<ChildRun>> runs;
    for (int r = 0; r < kRuns; ++r)
        runs.push_back(std::make_unique<ChildRun>([] {
            int refused = 0, lost = 0;
            for (int i = 0; i < kStarts; ++i) {
                std::string app, file;
                if (!host::CreateInstanceFolder(app)) {
                    // Nothing was created in this round, so there is nothing to check or remove.
                    ++refused;
                    continue;
                }
                const bool made = host::MakeInstanceTempFile(file, "_tmp", false);
                const fs::path folder = fs::path(app).parent_path();
                // With an error code the file checks return false instead of throwing, so a path
                // that vanishes under them is counted as lost and the child goes on to its report.
                std::error_code error;
                if (!made || !fs::exists(folder / "0.xrlock", error) || !fs::is_directory(folder / "usr", error) ||
                    !fs::exists(file, error))
                    ++lost;
                host::RemoveInstanceFolders();
            }
            return "refused " + std::to_string(refused) + ", lost " + std::to_string(lost);
        }));
    for (auto& run : runs) EXPECT_EQ(run->Report(), "refused 0, lost 0");
    for (auto& run : runs) run->End();
    EXPECT_FALSE(fs::exists(root)) << "the last run to end removes the root";
}

}  // namespace
}  // namespace orv
