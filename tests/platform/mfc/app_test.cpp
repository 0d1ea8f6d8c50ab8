/*
 * Checks the life of an application object: its constructor makes it the current application,
 * AfxWinMain runs it on the calling thread, and its destructor gives the place up again.
 * RecordingApp replaces the steps to log their order, while a small local class keeps the base
 * loop to test real message pumping. The current application is shared by the whole process, so
 * each test builds its own within a scope and two must not be alive at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/app_entry.h"
#include "platform/mfc/thread_handle.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/win_thread.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/process.h"

namespace orv::platform::mfc {
namespace {

// An application that records which of its operations ran, in order.
class RecordingApp : public CWinApp {
 public:
    // The default results differ, so an exit code of 3 shows that Run supplied it and 5 that
    // ExitInstance did.
    explicit RecordingApp(bool initSucceeds, int runResult = 3, int exitResult = 5)
        : initSucceeds_(initSucceeds), runResult_(runResult), exitResult_(exitResult) {}

    bool InitInstance() override {
        calls.push_back("InitInstance");
        threadDuringInit = AfxGetThread();
        return initSucceeds_;
    }
    int Run() override {
        // Replaces the base loop, which is what calls ExitInstance. That is why a successful start
        // logs only InitInstance and Run.
        calls.push_back("Run");
        return runResult_;
    }
    int ExitInstance() override {
        calls.push_back("ExitInstance");
        return exitResult_;
    }

    std::vector<std::string> calls;
    CWinThread* threadDuringInit = nullptr;

 private:
    bool initSucceeds_;
    int runResult_;
    int exitResult_;
};

TEST(AppEntryTest, EntryRunsInitInstanceThenRunOrExitInstanceWhenInitFails) {
    struct Case {
        bool initSucceeds;
        std::vector<std::string> calls;
        int exitCode;
    };
    const Case cases[] = {
        {true, {"InitInstance", "Run"}, 3},
        {false, {"InitInstance", "ExitInstance"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initSucceeds);
        // Built anew for each case and destroyed at the end of the loop body, which frees the
        // place for the next one.
        RecordingApp app(c.initSucceeds);
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(AfxWinMain(), c.exitCode);
        EXPECT_EQ(app.calls, c.calls);
        EXPECT_EQ(app.threadDuringInit, &app) << "the application is the thread object of the thread running it";
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxWinMain(), -1);
}

TEST(AppEntryTest, EntryAttachesTheApplicationToTheThreadThatRunsIt) {
    RecordingApp app(true);
    EXPECT_EQ(app.m_hInstance, platform::win::GetModuleHandle(nullptr));
    EXPECT_EQ(AfxGetInstanceHandle(), app.m_hInstance);
    platform::win::DWORD runner = 0;
    CWinThread* seenThere = nullptr;
    // The object is built on the test's thread but run on another, so the ids show which of the
    // two it gets attached to.
    std::thread other([&] {
        AfxWinMain();
        runner = platform::win::GetCurrentThreadId();
        seenThere = AfxGetThread();
    });
    // The join also makes the other thread's writes to the captured variables visible before they
    // are read here.
    other.join();
    EXPECT_EQ(app.m_nThreadID, runner);
    EXPECT_EQ(app.m_hThread.ThreadId(), runner);
    EXPECT_EQ(seenThere, &app);
    EXPECT_EQ(AfxGetThread(), nullptr) << "this thread no longer runs the application";
}

// The base class's loop: pump until WM_QUIT, then ExitInstance, which gives the quit code.
TEST(AppEntryTest, BaseRunPumpsUntilQuitAndReturnsTheQuitCode) {
    class LoopApp : public CWinApp {
     public:
        bool InitInstance() override {
            platform::win::PostMessage(nullptr, platform::win::WM_USER, 0, 0);
            platform::win::PostQuitMessage(9);
            return true;
        }
        bool PumpMessage() override {
            ++pumped;
            return CWinApp::PumpMessage();
        }
        int pumped = 0;
    } app;
    EXPECT_EQ(AfxWinMain(), 9);
    // One pump handles WM_USER and the second meets WM_QUIT, which is delivered only after the
    // posted messages and ends the loop. The 9 given to PostQuitMessage comes back as the exit
    // code.
    EXPECT_EQ(app.pumped, 2);
}

TEST(AppEntryTest, MainThreadHandleCanBeDuplicatedForAnotherThreadToUse) {
    RecordingApp app(true);
    // Running the application attaches it to this thread, so the handle copied below refers to the
    // test's own thread.
    AfxWinMain();
    ThreadHandle duplicate;
    ASSERT_TRUE(DuplicateThreadHandle(app.m_hThread, &duplicate));
    EXPECT_TRUE(duplicate.IsValid());
    EXPECT_TRUE(pthread_equal(duplicate.Native(), pthread_self()));
    EXPECT_EQ(duplicate.ThreadId(), platform::win::GetCurrentThreadId());

    platform::win::SetLastError(0);
    ThreadHandle none;
    EXPECT_FALSE(DuplicateThreadHandle(ThreadHandle(), &none));
    EXPECT_EQ(platform::win::GetLastError(), platform::win::ERROR_INVALID_HANDLE);
    EXPECT_FALSE(none.IsValid());
}

TEST(AppEntryDeathTest, SecondApplicationObjectEndsTheProcess) {
    // This style starts the test program afresh for the child instead of only forking it, which
    // matters because an earlier test has used a second thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            RecordingApp first(true);
            RecordingApp second(true);
        },
        "second application object");
}

}  // namespace
}  // namespace orv::platform::mfc
