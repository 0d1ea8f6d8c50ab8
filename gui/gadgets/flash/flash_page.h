#pragma once
// The page the Flash gadget writes for its movie: a body without margins holding an object whose
// movie parameter and embed source are the movie path. Lines end in CR LF and the text is followed
// by one zero byte.
#include <string>

namespace orv::gui {

// The path made safe inside a double-quoted HTML attribute: '&', '"', '\'', '<' and '>' as
// character references, so that a path cannot end the attribute or add markup.
std::string EscapeHtmlAttribute(const std::string& text);

// The page's bytes for a movie path (escaped here), the zero byte included.
std::string FlashPageBytes(const std::string& moviePath);

// The page file's name for number n: "n.html".
std::string FlashPageName(int n);

// The path of the first "n.html" that does not yet exist in the folder (n = 0, 1, 2, ...).
std::string FreeFlashPagePath(const std::string& folder);

// Writes the bytes to the path, creating or replacing the file; false when it cannot.
bool WriteFlashPage(const std::string& path, const std::string& bytes);

}  // namespace orv::gui
