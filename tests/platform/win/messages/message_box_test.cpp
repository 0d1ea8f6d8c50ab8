// Message boxes for a person at a display, without one: a scripted person (display ports that say a
// person drives the windows) presses, each time the box's modal loop looks for input, the next key
// or the close button a case lists, as the presenter feeds the real keyboard. The box then answers
// as its buttons say.
#include "platform/win/messages/message_box.h"

#include <functional>
#include <vector>

#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/windows/window_activation.h"
#include "tests/platform/win/window_test_support.h"
#include "tests/support/screen/scripted_person.h"

namespace orv::platform::win {
namespace {

constexpr int kReturnKey = 0x1C;
constexpr int kEscapeKey = 0x01;
constexpr int kCloseButton = -1;  // the close button: WM_CLOSE to the box

class MessageBoxWindow : public window_tests::WindowTest {
 protected:
    void TearDown() override {
        ClearMessageBoxAnswers();
        WindowTest::TearDown();
    }
};

TEST_F(MessageBoxWindow, ReturnPressesTheFirstButtonAndEscapeOrCloseTheCancelOrTheLoneOk) {
    struct Case {
        const char* what;
        unsigned type;
        std::vector<int> presses;
        int answer;
    };
    const Case cases[] = {
        {"OK alone, Return", MB_OK, {kReturnKey}, IDOK},
        {"OK alone, Escape", MB_OK | MB_ICONERROR, {kEscapeKey}, IDOK},
        {"OK and Cancel, Escape", MB_OKCANCEL, {kEscapeKey}, IDCANCEL},
        {"Yes, No and Cancel, closed", MB_YESNOCANCEL | MB_ICONQUESTION, {kCloseButton}, IDCANCEL},
        {"Yes and No: Escape and close do nothing", MB_YESNO, {kEscapeKey, kCloseButton, kReturnKey}, IDYES},
        {"Abort, Retry and Ignore, Return", MB_ABORTRETRYIGNORE | MB_ICONWARNING, {kEscapeKey, kReturnKey}, IDABORT},
        {"Retry and Cancel, Return", MB_RETRYCANCEL | MB_ICONINFORMATION, {kReturnKey}, IDRETRY},
    };
    const HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{10, 10, 300, 200});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool otherEnabled = false;
        std::vector<std::function<void()>> steps;
        for (const int press : c.presses)
            steps.push_back([press, other, &otherEnabled] {
                otherEnabled = otherEnabled || IsWindowEnabled(other);
                if (press == kCloseButton) {
                    PostMessage(GetActiveWindow(), WM_CLOSE, 0, 0);
                } else {
                    InjectKeyDown(press);
                    InjectKeyUp(press);
                }
            });
        test::ScriptedPerson person(steps);
        EXPECT_EQ(MessageBoxA(nullptr, "Line one\nline two", "Box", c.type | MB_TASKMODAL), c.answer);
        EXPECT_TRUE(person.finished()) << "presses left over";
        EXPECT_EQ(person.overruns(), 0);
        EXPECT_FALSE(otherEnabled) << "a task-modal box leaves the thread's windows enabled";
        EXPECT_TRUE(IsWindowEnabled(other));
    }
    // A queued answer still wins, without a window.
    test::ScriptedPerson nobody({});
    QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Queued", "Box", MB_YESNO), IDNO);
}

}  // namespace
}  // namespace orv::platform::win
