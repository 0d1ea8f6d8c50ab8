#pragma once
// Text between the window system's characters (Latin-1, a byte each) and UTF-8 (the real display's
// typed text, clipboard and titles, the HTML view's documents, the rich edit control's text).
#include <string>

namespace orv::platform::win {

// Appends the UTF-8 form of a code point (one to four bytes); a code point past 0x10FFFF appends
// nothing.
void AppendUtf8(std::string& out, unsigned codePoint);

// The characters of UTF-8 text, each Latin-1 character as its byte and every other one (or a broken
// sequence: cut short, or overlong, a character in more bytes than it needs) as '?'. Null reads as
// the empty text.
std::string Latin1OfUtf8(const char* text);

// Latin-1 text as UTF-8.
std::string Utf8OfLatin1(const std::string& text);

}  // namespace orv::platform::win
