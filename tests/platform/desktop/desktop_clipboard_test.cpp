// The clipboard's text shared with the real display's (Xvfb) clipboard both ways, with xclip as the
// other program: text the program sets is what xclip reads from the display's CLIPBOARD selection
// (the presenter hands it over while the program's messages run), and text xclip puts there is what
// the program reads, when it changed since the program last looked. Each test points
// XDG_RUNTIME_DIR at a folder of its own, so the private store starts empty.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clipboard/clipboard_store.h"
#include "platform/clipboard/desktop_sharing.h"
#include "platform/desktop/running_presenter.h"
#include "tests/platform/desktop/desktop_input_fixture.h"

extern char** environ;

namespace orv::platform::desktop::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kXclip = "/usr/bin/xclip";

class DesktopSharedClipboard : public DesktopInput {
 protected:
    void SetUp() override {
        DesktopInput::SetUp();
        if (IsSkipped()) return;
        if (::access(kXclip, X_OK) != 0) GTEST_SKIP() << kXclip << " is missing (scripts/setup installs it)";
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
        root_ = fs::temp_directory_path() / ("orv_desktop_clip_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
        clipboard::ShareWithDesktop(DesktopClipboardPort());
    }
    void TearDown() override {
        if (!root_.empty()) {
            clipboard::ShareWithDesktop(clipboard::DesktopClipboard{});
            if (saved_)
                ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
            else
                ::unsetenv("XDG_RUNTIME_DIR");
            fs::remove_all(root_);
        }
        DesktopInput::TearDown();
    }

    static std::string Take() {
        char* text = nullptr;
        cmd.GetClipboardString(&text);
        const std::string taken = text != nullptr ? text : "<none>";
        if (text != nullptr) cmd.Free(text);
        return taken;
    }

    // Runs xclip on the display's CLIPBOARD selection with `input` as its standard input ("-i": it
    // takes the selection and keeps it from a process of its own once this one ended) or reading it
    // ("-o"), running main-loop steps until it ends, so that the program hands its selection over.
    // Its standard output; nullopt when it failed or did not end within 10 seconds.
    static std::optional<std::string> Xclip(const char* direction, const std::string& input) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return std::nullopt;
        if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const char* argv[] = {kXclip, "-selection", "clipboard", direction, nullptr};
        pid_t pid = 0;
        const bool spawned = ::posix_spawn(&pid, kXclip, &actions, nullptr, const_cast<char**>(argv), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        if (spawned && !input.empty()) (void)!::write(in[1], input.data(), input.size());
        ::close(in[1]);
        ::fcntl(out[0], F_SETFL, O_NONBLOCK);
        std::string output;
        int status = -1;
        bool ended = !spawned;
        const bool inTime = SyncUntil([&] {
            char buffer[4096];
            for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, got);
            if (!ended) ended = ::waitpid(pid, &status, WNOHANG) == pid;
            return ended;
        });
        if (!inTime) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        ::close(out[0]);
        if (!inTime || !spawned || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
        return output;
    }

    // Copies the text on the desktop with xclip, and waits until the display's selection is xclip's
    // (xclip's process takes it only after the one started has ended): reading it gives the text.
    static bool CopyOnTheDesktop(const std::string& text) {
        if (!Xclip("-i", text)) return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Xclip("-o", "") != text)
            if (std::chrono::steady_clock::now() > deadline) return false;
        return true;
    }

    std::optional<std::string> saved_;
    fs::path root_;
};

TEST_F(DesktopSharedClipboard, TextGoesBothWaysWithTheDisplaysClipboard) {
    // The program's text, Latin-1 (0xFC, 0xDF), is the display's, in UTF-8.
    ASSERT_EQ(cmd.SetClipboardString("Gr\xFC\xDF"
                                     "e from the program"),
              1);
    EXPECT_EQ(Xclip("-o", ""), std::optional<std::string>("Gr\xC3\xBC\xC3\x9F"
                                                          "e from the program"));

    // Copied on the desktop: the program reads it, in Latin-1, and the private store keeps it.
    ASSERT_TRUE(CopyOnTheDesktop("copied on the desktop \xC3\xA9"));
    EXPECT_EQ(Take(), "copied on the desktop \xE9");
    std::string kept;
    clipboard::LoadClipboardText(kept);
    EXPECT_EQ(kept, "copied on the desktop \xE9");

    // Unchanged on the desktop: what another process of the user stored privately since.
    const std::string script = "from a script";
    ASSERT_TRUE(clipboard::StoreClipboardText(script.data(), script.size()));
    EXPECT_EQ(Take(), script);
    ASSERT_TRUE(CopyOnTheDesktop("copied again"));
    EXPECT_EQ(Take(), "copied again");

    // The program's text again, which ends xclip's hold on the selection.
    ASSERT_EQ(cmd.SetClipboardString("the last word"), 1);
    EXPECT_EQ(Xclip("-o", ""), std::optional<std::string>("the last word"));
}

}  // namespace
}  // namespace orv::platform::desktop::test
