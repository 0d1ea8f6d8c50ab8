// The clipboard's text commands over the user's shared clipboard (platform/clipboard), which is
// shared with the desktop's clipboard while the windows are shown on a real display. Storing a
// text replaces the clipboard's text and keeps its image, and reports success only when the whole
// text was stored. Reading gives the text by its length, and the empty text when the clipboard
// holds no text or cannot be read.

#include <cstring>
#include <string>

#include "base/engine_memory.h"
#include "base/text_result.h"
#include "gen/commands/clipboard.h"
#include "platform/clipboard/desktop_sharing.h"

namespace orv::cmd {

std::int32_t SetClipboardString(const char* text) {
    return platform::clipboard::PutClipboardText(text ? text : "", text ? std::strlen(text) : 0) ? 1 : 0;
}

void GetClipboardString(char** result) {
    if (result == nullptr) return;
    std::string stored;
    platform::clipboard::TakeClipboardText(stored);
    text::GiveText(result, stored.data(), stored.size());
}

}  // namespace orv::cmd
