#pragma once
// Small text helpers shared by the file, folder, sound, image and model commands: the normalisation
// applied to every path before it reaches the file system, the split of a path into folder, file name
// and extension, ASCII lower-casing, character replacement and decimal integers.
//
// Paths are Linux paths: "/" separates, "\" written by a program is accepted as a separator too, and a
// path is absolute when it starts with "/". File names keep their case.
//
// Texts that programs pass to commands may be null, meaning empty; turn them into views with
// TextOrEmpty before calling these helpers.
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// A view of a program's C text; null gives the empty view.
inline std::string_view TextOrEmpty(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Normalises a path in place so that it names the same file whatever the current directory is later:
// - every "\" becomes "/";
// - one leading "./" is dropped, then each leading "../" is dropped and counted as one level up;
// - a relative path gets the current directory, shortened by the counted levels (never above "/"),
//   and "/" in front; an absolute path only loses its leading "../" (there is nothing above "/");
// - trailing "/" and spaces are dropped, except that the root itself stays "/".
// Only leading "./" and "../" are resolved: "/a/../b" keeps its inner "..". An empty path becomes the
// current directory. When the current directory cannot be read (it was removed, say), the path stays
// relative, with its leading "../" kept, so that it still names the file the system would find.
void MakeAbsolutePath(std::string& text);

// As above, against the given current directory instead of the process's. A directory that is not
// absolute (empty included) counts as unreadable.
void MakeAbsolutePath(std::string& text, std::string_view currentDirectory);

// out = the part of the path before its last "/" or "\", with "\" turned into "/"; empty when the path
// has no separator. A path whose only separator is its leading "/" has the directory "/". `path` may
// view `out`.
void GetPathDirectory(std::string& out, std::string_view path);
std::string MakePathDirectory(std::string_view path);

// What follows the last "/" or "\" of the path; the whole path when it has none; empty when the path
// ends with a separator.
std::string GetPathFileName(std::string_view path);

// out = the characters after the last "." of the path, lower-cased, for choosing a file format by
// name ("Model.ZMF" gives "zmf"). Zero characters are skipped. The scan does not stop at separators,
// and a path without "." gives the whole path lower-cased ("readme" gives "readme"). `path` may view
// `out`.
void GetPathExtension(std::string& out, std::string_view path);
std::string MakePathExtension(std::string_view path);

// Lower-cases "A" to "Z" in place; every other byte, zero and non-ASCII bytes included, is kept.
void LowerCaseAscii(std::string& text);

// Replaces, in place, every character equal to `search` with `replacement`. Only a one-character
// search text can match; an empty or longer one leaves the text as it is.
void ReplaceCharText(std::string& text, std::string_view search, std::string_view replacement);

// out = the decimal text of the value: "0", "1234", "-5", "-9223372036854775808".
void FormatInt64Decimal(std::string& out, std::int64_t value);
std::string MakeInt64Decimal(std::int64_t value);

// The value of the decimal number at the start of the text: an optional "-" and the run of digits
// that follows; 0 when there are no digits. Numbers beyond 32 bits wrap (the result is the number
// modulo 2^32, negated for "-"), as dotted IP parts and other callers that keep only low bits expect.
std::int32_t ParseLeadingInt(std::string_view text);

}  // namespace orv
