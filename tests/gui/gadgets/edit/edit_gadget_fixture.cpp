/*
 * Builds edit controls for the tests, drives them with injected input and reads back their text,
 * selection, formats and pixels. Input is queued, so the helpers that create, focus, type or
 * capture run the pending messages themselves, and a test can check the result right after the
 * call. Recorded changes live in one static list shared by all edits.
 */
#include "tests/gui/gadgets/edit/edit_gadget_fixture.h"

#include <cstdlib>

#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/screen_image.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"

namespace orv::test {

namespace win = platform::win;

void EditGadgetFixture::SetUp() {
    GadgetFixture::SetUp();
    // The list outlives each fixture object, so entries from an earlier test would otherwise be
    // counted in this one.
    Changes().clear();
}

std::uintptr_t EditGadgetFixture::MakeEdit(std::int32_t style, int width, int height) {
    // Parents fill a four by four grid: the sixth (made_ 5) goes to x 460, y 280, and the
    // seventeenth is back on the first spot.
    const int x = 40 + (made_ % 4) * 420;
    const int y = 40 + (made_ / 4 % 4) * 240;
    ++made_;
    const std::uintptr_t parent = H(Make(x, y, width + 40, height + 40));
    const std::uintptr_t edit = cmd.MakeEdit(width, height, parent, style);
    cmd.SetWindowHasFrame(edit, 0);
    win::PumpPendingMessages();
    return edit;
}

void EditGadgetFixture::Focus(std::uintptr_t host) {
    win::SetFocus(ControlOf(host));
    win::PumpPendingMessages();
}

void EditGadgetFixture::Type(const std::string& text) {
    // Unsigned keeps bytes above 0x7F positive; each byte is injected as a character of its own,
    // so multi-byte UTF-8 is not joined.
    for (unsigned char c : text) {
        win::InjectCharacter(c);
        win::PumpPendingMessages();
    }
}

std::string EditGadgetFixture::All(std::uintptr_t host) {
    char* text = nullptr;
    cmd.GetEditRangeText(&text, host, 0, cmd.GetEditCharCount(host));
    return text != nullptr ? Text(text) : std::string();
}

std::pair<std::int32_t, std::int32_t> EditGadgetFixture::Selection(std::uintptr_t host) {
    return {cmd.GetEditHiliteRangeStart(host), cmd.GetEditHiliteRangeEnd(host)};
}

win::CHARFORMAT EditGadgetFixture::FormatAt(std::uintptr_t host, std::int32_t position) {
    gui::CQuonEdit& edit = Edit(host);
    long start = 0;
    long end = 0;
    // The format is read from the selection, so the caller's is saved, moved to the one character,
    // then put back.
    edit.GetSel(start, end);
    edit.SetSel(position, position + 1);
    win::CHARFORMAT format{};
    edit.GetSelectionCharFormat(format);
    edit.SetSel(start, end);
    return format;
}

win::Surface EditGadgetFixture::Shown(std::uintptr_t host) {
    win::PumpPendingMessages();
    win::RECT rect{};
    win::GetWindowRect(ControlOf(host), &rect);
    return win::ComposeScreen(rect);
}

int EditGadgetFixture::PixelsNear(const win::Surface& surface, std::uint32_t rgb) {
    int count = 0;
    for (std::uint32_t pixel : surface.pixels) {
        bool near = true;
        // Compares blue, green and red separately and ignores the top byte: against 0xFF a channel
        // of 0xD8 (39 off) passes, 0xD7 does not.
        for (int shift = 0; shift <= 16; shift += 8)
            near = near &&
                   std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) < 40;
        count += near ? 1 : 0;
    }
    return count;
}

std::vector<std::pair<std::uintptr_t, std::int32_t>>& EditGadgetFixture::Changes() {
    static std::vector<std::pair<std::uintptr_t, std::int32_t>> changes;
    return changes;
}

void EditGadgetFixture::RecordChange(std::uintptr_t host, std::int32_t zero) { Changes().emplace_back(host, zero); }

}  // namespace orv::test
