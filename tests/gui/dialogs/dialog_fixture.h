#pragma once
// The fixture of the dialog tests: the gadget fixture with helpers that scripts use inside a
// dialog (clicks on its controls, typing into its fields, reading them, screenshots) and a clean
// dialog state, script queue and message-box queue around each test.

#include <functional>
#include <string>

#include "platform/win/win_types.h"
#include "tests/gui/gadgets/gadget_fixture.h"

namespace orv::test {

class DialogFixture : public GadgetFixture {
 protected:
    void SetUp() override;
    void TearDown() override;

    // Queues a script for the next modal dialog.
    static void Script(std::function<void(platform::win::HWND)> script);
    // A left click on the dialog's control (its centre, or a client point of it).
    static void ClickControl(platform::win::HWND dialog, int id, int x = -1, int y = -1);
    static void PressOk(platform::win::HWND dialog) { ClickControl(dialog, 1); }
    static void PressCancel(platform::win::HWND dialog) { ClickControl(dialog, 2); }
    // The field's text replaced by typing: a click into it, End, Backspace for each character, then
    // the text's characters.
    static void TypeInto(platform::win::HWND dialog, int id, const std::string& text);
    static std::string FieldText(platform::win::HWND dialog, int id);
    // The dialog's window as a PNG in the build folder.
    static void Shot(platform::win::HWND dialog, const std::string& name);
};

}  // namespace orv::test
