#pragma once
// The clipboard shared by every process of one user: one file per format in the folder
// "Orrivane-clipboard" beside the private temp root (in $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp),
// made mode 0700 and refused when it is a link or belongs to another user. A format is replaced
// by writing a new file next to it and renaming it over the old one, so a reader in another
// process sees either the old content or the new, never a part. Storing one format leaves the
// others as they are.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orv::platform::clipboard {

// The clipboard folder's path (it may not exist yet).
std::string ClipboardFolder();

// Stores `length` bytes as the clipboard's text. True only when every byte reached the clipboard.
bool StoreClipboardText(const char* text, std::size_t length);

// The clipboard's text, as many bytes as were stored; false (and `text` emptied) when there is
// none or it cannot be read.
bool LoadClipboardText(std::string& text);

// An image on the clipboard: `width` by `height` pixels of 4 bytes each, rows from the top.
struct ClipboardImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Stores an image; false when its pixel bytes do not match its size (a width or height of 0
// included) or it cannot be stored.
bool StoreClipboardImage(const ClipboardImage& image);

// The clipboard's image; false when there is none or the stored file is not a whole image.
bool LoadClipboardImage(ClipboardImage& image);

}  // namespace orv::platform::clipboard
