#pragma once
// The fixture of the gadget tests: the window fixture with a program's command table bound to the
// validating entries, windows made with the client size asked for, a fresh GUI ID table, injected clicks and keys that
// run the messages they make, the callbacks' record, and screenshots.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/gadgets/hosting/gadget.h"
#include "platform/win/win_types.h"
#include "tests/gui/windows/window_fixture.h"

namespace orv::test {

class GadgetFixture : public WindowCommandFixture {
 public:
    // The hosted control's window of a gadget host.
    static platform::win::HWND ControlOf(std::uintptr_t host);
    // The hosts the recording callback was called with, in order.
    static std::vector<std::uintptr_t>& Calls();
    static void Record(std::uintptr_t host);

 protected:
    void SetUp() override;
    void TearDown() override;

    // A left click at a client point of a window (its centre when x < 0), and the messages it makes.
    static void ClickAt(platform::win::HWND hwnd, int x = -1, int y = -1);
    // A key (set-1 scan code) pressed and released, and the messages it makes.
    static void Key(int scanCode, bool extended = false);
    static std::string Text(char* block);  // the text of a text result, freed
    // Writes a screenshot of the screen area (a PNG in the build folder).
    static void Screenshot(const platform::win::RECT& area, const std::string& name);
    static void* RecordCallback() { return reinterpret_cast<void*>(&Record); }
};

}  // namespace orv::test
