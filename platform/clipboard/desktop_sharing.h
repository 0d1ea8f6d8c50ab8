#pragma once
// The clipboard's text as the program's commands move it: the user's private store
// (clipboard_store.h), shared with the desktop's own clipboard while a presenter shows the windows
// on a real display (platform/desktop fills the port at the runtime's start). Text the program puts
// there is offered to the desktop too; text copied on the desktop is what the program takes when it
// changed since the program last looked, and the private store then keeps it as well. Without a
// desktop (headless, scripts, the shell's tool) the private store alone is the clipboard.
#include <cstddef>
#include <string>

namespace orv::platform::clipboard {

// The desktop's clipboard as the presenter reaches it. Texts are the window system's (Latin-1).
// Each member starts as the fallback that means "no desktop".
struct DesktopClipboard {
    // Offers the text on the desktop; false when there is no desktop to offer it to.
    bool (*offer)(const std::string& text) = [](const std::string&) { return false; };
    // The desktop's text (empty when it holds none); false when there is no desktop to ask.
    bool (*read)(std::string* text) = [](std::string*) { return false; };
};

// Installs the desktop's clipboard; DesktopClipboard{} puts the fallbacks back. Either way the
// program has not looked at the desktop yet.
void ShareWithDesktop(const DesktopClipboard& desktop);

// Stores `length` bytes as the clipboard's text and offers them to the desktop. True when every
// byte reached the private store.
bool PutClipboardText(const char* text, std::size_t length);

// The clipboard's text: the desktop's when it holds text that changed since the program last
// looked (kept in the private store too), else the private store's. False (and `text` emptied)
// when there is none.
bool TakeClipboardText(std::string& text);

}  // namespace orv::platform::clipboard
