/*
 * Lets a test act on a dialog as a user would, with injected clicks and keys aimed at controls
 * found by id. A test queues its script before the command that opens the dialog, and the script
 * then calls these helpers with the dialog's handle. Scripts, message-box answers and dialog state
 * live outside the fixture object, so they are cleared both before and after a test.
 */
#include "tests/gui/dialogs/dialog_fixture.h"

#include <utility>

#include "gui/dialogs/dialog_state.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_box.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_text.h"
#include "services/files/standard_file_functions.h"

namespace orv::test {

namespace win = platform::win;

void DialogFixture::SetUp() {
    GadgetFixture::SetUp();
    // The file functions the runtime's start-up installs: the boxes read and set the current directory.
    services::InitFileFunctionTable();
    gui::ResetDialogState();
    win::ClearDialogScripts();
    win::ClearMessageBoxAnswers();
}

void DialogFixture::TearDown() {
    win::ClearDialogScripts();
    win::ClearMessageBoxAnswers();
    gui::ResetDialogState();
    GadgetFixture::TearDown();
}

void DialogFixture::Script(std::function<void(win::HWND)> script) { win::QueueDialogScript(std::move(script)); }

void DialogFixture::ClickControl(win::HWND dialog, int id, int x, int y) {
    win::HWND control = win::GetDlgItem(dialog, id);
    // A missing control ends this helper alone; its caller continues.
    ASSERT_NE(control, nullptr) << "no control " << id;
    // Clicks never count as double clicks of the one before.
    platform::clock::AdvanceTestClock(win::kDoubleClickMs + 1);
    ClickAt(control, x, y);
}

void DialogFixture::TypeInto(win::HWND dialog, int id, const std::string& text) {
    ClickControl(dialog, id);
    const std::size_t old = FieldText(dialog, id).size();
    // Backspace deletes to the left of the caret, and the click may have put it mid-text, so it
    // moves to the end first.
    Key(0x4F, true);                                  // End
    for (std::size_t i = 0; i < old; ++i) Key(0x0E);  // Backspace
    for (unsigned char c : text) {
        win::InjectCharacter(c);
        win::PumpPendingMessages();
    }
}

std::string DialogFixture::FieldText(win::HWND dialog, int id) {
    win::HWND control = win::GetDlgItem(dialog, id);
    if (control == nullptr) return "<none>";
    // The extra byte is for the terminator: "86" needs 3, and the returned count of 2 trims it
    // off.
    std::string text(static_cast<std::size_t>(win::GetWindowTextLength(control)) + 1, '\0');
    text.resize(static_cast<std::size_t>(win::GetWindowText(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void DialogFixture::Shot(win::HWND dialog, const std::string& name) {
    win::RECT rect{};
    win::GetWindowRect(dialog, &rect);
    Screenshot(rect, name);
}

}  // namespace orv::test
