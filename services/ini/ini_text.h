#pragma once
// The contents of an initialisation file, read and edited as text: lines of "[section]" headers
// and "key=value" assignments. Section and key names are matched without regard to ASCII case,
// and names and values lose the spaces and tabs around them. The first matching section and, in
// it, the first matching key count. Lines before the first section and lines without "=" assign
// nothing. A line ends with CR LF, LF or a lone CR. Edits change only the lines they concern:
// every other byte, line ends included, stays as it was; a line an edit adds ends with the first
// line end in the file, so the file keeps one style (CR LF when no line has an end yet).
#include <cstdint>
#include <string>
#include <string_view>

namespace orv::services::ini {

// The value of `key` in `section`, without its double quotes when it starts and ends with one, so
// that a quoted value keeps the blanks at its ends; false when the section or the key is missing.
bool FindValue(std::string_view contents, std::string_view section, std::string_view key, std::string& value);

// The integer at the start of a value: optional spaces, an optional sign ("+" or "-") and the
// digits that follow ("42abc" gives 42, "+7" gives 7); 0 without digits.
std::int32_t IntegerPrefix(std::string_view value);

// Sets `key` in `section` to `value`, replacing the key's line, or adding the key after the
// section's last non-blank line, or adding the section at the end. False, with nothing changed,
// when the names or the value would not read back as written: a line break in any of them, "]"
// in the section name, "=" in the key, or a key that starts with "[". (A value in double quotes
// is written as given and reads back without them, as FindValue says.)
bool SetValue(std::string& contents, std::string_view section, std::string_view key, std::string_view value);

// Removes the key's line; false when there was none.
bool RemoveKey(std::string& contents, std::string_view section, std::string_view key);

// Removes the section's header and every line up to the next section; false when there was none.
bool RemoveSection(std::string& contents, std::string_view section);

}  // namespace orv::services::ini
