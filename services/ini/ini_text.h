#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The contents of an initialisation file, read and edited as text: lines of "[section]" headers
// and "key=value" assignments. Section and key names are matched without regard to ASCII case,
// and names and values lose the spaces and tabs around them. The first matching section and, in
// it, the first matching key count. Lines before the first section and lines without "=" assign
// nothing and are kept as they are by every edit. Line ends may be LF or CR LF; edited contents
// end every line with LF, except a line whose text ends in a carriage return, which ends with
// CR LF so that it keeps that carriage return.
namespace orv::ini {

// The value of `key` in `section`; false when the section or the key is missing.
bool FindValue(std::string_view contents, std::string_view section, std::string_view key, std::string& value);

// The integer at the start of a value: optional spaces, an optional "-" and the digits that
// follow ("42abc" gives 42); 0 without digits.
std::int32_t IntegerPrefix(std::string_view value);

// Sets `key` in `section` to `value`, replacing the key's line, or adding the key after the
// section's last non-blank line, or adding the section at the end. False, with nothing changed,
// when the names or the value would not read back as written: a line break in any of them, "]"
// in the section name, "=" in the key, or a key that starts with "[".
bool SetValue(std::string& contents, std::string_view section, std::string_view key, std::string_view value);

// Removes the key's line; false when there was none.
bool RemoveKey(std::string& contents, std::string_view section, std::string_view key);

// Removes the section's header and every line up to the next section; false when there was none.
bool RemoveSection(std::string& contents, std::string_view section);

}  // namespace orv::ini
