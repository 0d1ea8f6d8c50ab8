#pragma once
// The fixture of the edit gadget tests: edits in windows of their own, typing through injected keys
// and characters, the modify callback's record, the whole text, the format of a character and
// what the control shows.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui/gadgets/edit/quon_edit.h"
#include "platform/gdi/surface.h"
#include "platform/win/controls/richedit/rich_edit.h"
#include "tests/gui/gadgets/gadget_fixture.h"

namespace orv::test {

class EditGadgetFixture : public GadgetFixture {
 protected:
    void SetUp() override;

    // A visible window and an edit of that style and size filling its client area.
    std::uintptr_t MakeEdit(std::int32_t style, int width = 300, int height = 120);
    static gui::CQuonEdit& Edit(std::uintptr_t host) { return *gui::GetEditGadget(host); }

    // The control takes the keys; each character of the text is typed (WM_CHAR) and run.
    static void Focus(std::uintptr_t host);
    static void Type(const std::string& text);
    std::string All(std::uintptr_t host);
    std::pair<std::int32_t, std::int32_t> Selection(std::uintptr_t host);
    // The format of the character at the position (the selection is kept).
    static platform::win::CHARFORMAT FormatAt(std::uintptr_t host, std::int32_t position);
    // The control as the screen shows it.
    static platform::win::Surface Shown(std::uintptr_t host);
    // How many pixels of the control are near the colour (0x00RRGGBB).
    static int PixelsNear(const platform::win::Surface& surface, std::uint32_t rgb);

    static void* ChangeCallback() { return reinterpret_cast<void*>(&RecordChange); }

 public:
    // The modify callback: records (host, argument).
    static std::vector<std::pair<std::uintptr_t, std::int32_t>>& Changes();
    static void RecordChange(std::uintptr_t host, std::int32_t zero);

 private:
    int made_ = 0;
};

}  // namespace orv::test
