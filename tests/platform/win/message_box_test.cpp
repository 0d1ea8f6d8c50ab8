// Message boxes for a person at a display, without one: display ports that say a person drives the
// windows and feed, each time the box's modal loop looks for input, the next key or close command
// a case lists, as the presenter feeds the real keyboard. The box then answers as its buttons say.
#include "platform/win/messages/message_box.h"

#include <vector>

#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

constexpr int kReturn = 0x1C;
constexpr int kEscape = 0x01;
constexpr int kClose = -1;  // the close button: WM_CLOSE to the box

// What the person does, one step each time the box's loop looks for input.
std::vector<int> g_steps;
std::size_t g_next = 0;
HWND g_other = nullptr;
bool g_otherEnabledMeanwhile = true;

bool Person() {
    HWND box = GetActiveWindow();
    if (box == nullptr || box == g_other) return false;
    g_otherEnabledMeanwhile = g_otherEnabledMeanwhile && IsWindowEnabled(g_other);
    if (g_next == g_steps.size()) {
        // Nothing answered it: the box goes, so that the case fails instead of waiting for ever.
        DestroyWindow(box);
        return true;
    }
    const int step = g_steps[g_next++];
    if (step == kClose) {
        PostMessage(box, WM_CLOSE, 0, 0);
    } else {
        InjectKeyDown(step);
        InjectKeyUp(step);
    }
    return true;
}

class MessageBoxWindow : public window_tests::WindowTest {
 protected:
    void SetUp() override {
        WindowTest::SetUp();
        DisplayPorts ports;
        ports.interactive = [] { return true; };
        ports.input = &Person;
        SetDisplayPorts(ports);
    }
    void TearDown() override {
        SetDisplayPorts(DisplayPorts{});
        ClearMessageBoxAnswers();
        WindowTest::TearDown();
    }
};

TEST_F(MessageBoxWindow, ReturnPressesTheFirstButtonAndEscapeOrCloseTheCancelOrTheLoneOk) {
    struct Case {
        const char* what;
        unsigned type;
        std::vector<int> steps;
        int answer;
    };
    const Case cases[] = {
        {"OK alone, Return", MB_OK, {kReturn}, IDOK},
        {"OK alone, Escape", MB_OK | MB_ICONERROR, {kEscape}, IDOK},
        {"OK and Cancel, Escape", MB_OKCANCEL, {kEscape}, IDCANCEL},
        {"Yes, No and Cancel, closed", MB_YESNOCANCEL | MB_ICONQUESTION, {kClose}, IDCANCEL},
        {"Yes and No: Escape and close do nothing", MB_YESNO, {kEscape, kClose, kReturn}, IDYES},
        {"Abort, Retry and Ignore, Return", MB_ABORTRETRYIGNORE | MB_ICONWARNING, {kEscape, kReturn}, IDABORT},
        {"Retry and Cancel, Return", MB_RETRYCANCEL | MB_ICONINFORMATION, {kReturn}, IDRETRY},
    };
    g_other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{10, 10, 300, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_steps = c.steps;
        g_next = 0;
        g_otherEnabledMeanwhile = true;
        EXPECT_EQ(MessageBoxA(nullptr, "Line one\nline two", "Box", c.type | MB_TASKMODAL), c.answer);
        EXPECT_EQ(g_next, c.steps.size()) << "steps left over";
        EXPECT_FALSE(g_otherEnabledMeanwhile) << "a task-modal box leaves the thread's windows enabled";
        EXPECT_TRUE(IsWindowEnabled(g_other));
    }
    // A queued answer still wins, without a window.
    g_steps.clear();
    g_next = 0;
    QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Queued", "Box", MB_YESNO), IDNO);
}

}  // namespace
}  // namespace orv::platform::win
