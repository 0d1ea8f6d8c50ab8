// The user's clipboard text from the shell, for scripts that drive programs through it:
//   orrivane-clipboard set <text>   puts the text on the clipboard
//   orrivane-clipboard get          prints the clipboard's text (nothing when there is none)
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clipboard/clipboard_store.h"

int main(int argc, char** argv) {
    namespace clipboard = orv::platform::clipboard;
    if (argc == 3 && std::strcmp(argv[1], "set") == 0) {
        if (clipboard::StoreClipboardText(argv[2], std::strlen(argv[2]))) return 0;
        std::fprintf(stderr, "%s: could not store the text in %s\n", argv[0], clipboard::ClipboardFolder().c_str());
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "get") == 0) {
        std::string text;
        clipboard::LoadClipboardText(text);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    std::fprintf(stderr, "usage: %s set <text> | get\n", argv[0]);
    return 2;
}
