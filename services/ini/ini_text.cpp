/*
 * Finds and edits values in INI text held in memory. Each operation splits the contents into
 * lines, locates the section as a range of line indices and then, where needed, the key inside
 * that range. Edits change the vector of lines and join it back into the caller's string, so a
 * failed lookup returns before that string is touched. The boolean result tells the caller whether
 * there is something to write back.
 */
#include "services/ini/ini_text.h"

#include <cstddef>
#include <vector>

#include "host/path_helpers.h"

namespace orv::ini {
namespace {

// Strips spaces and tabs only. The result is a view into the same characters, so it lives no
// longer than the text passed in.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Trims both sides, so "[ Video ]" matches "video". Only A to Z are folded; other bytes, accented
// letters included, must be equal.
bool SameName(std::string_view a, std::string_view b) {
    a = Trim(a);
    b = Trim(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Gives the lines without their ends: "a\r\nb\n" gives "a" and "b", with no empty line after the
// final LF. Empty contents give no lines.
std::vector<std::string> SplitLines(std::string_view contents) {
    std::vector<std::string> lines;
    while (!contents.empty()) {
        const std::size_t end = contents.find('\n');
        std::string_view line = contents.substr(0, end);
        // Only one carriage return belongs to the line end; a second one stays in the line's text,
        // the case JoinLines handles.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        contents.remove_prefix(end + 1);
    }
    return lines;
}

// Every line ends with LF, except a line whose own text ends in a carriage return: a lone LF after
// it would turn that carriage return into part of a CR LF line end, and the line would read back
// without it, so it ends with CR LF.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string contents;
    for (const std::string& line : lines) {
        contents.append(line);
        if (!line.empty() && line.back() == '\r') contents.push_back('\r');
        contents.push_back('\n');
    }
    return contents;
}

// A "[name]" header: the name up to "]" (or the line's end).
bool HeaderName(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return false;
    line.remove_prefix(1);
    // Without a "]", find gives npos and substr takes the rest, so "[abc" names the section "abc".
    // Text after the "]" is ignored.
    name = line.substr(0, line.find(']'));
    return true;
}

// A "key=value" line.
bool Assignment(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view ignored;
    const std::size_t equals = line.find('=');
    // A header is refused even when it holds an "=", so "[a=b]" starts a section and assigns
    // nothing.
    if (equals == std::string_view::npos || HeaderName(line, ignored)) return false;
    key = Trim(line.substr(0, equals));
    // The first "=" splits the line, so "path=a=b" gives the key "path" and the value "a=b".
    value = Trim(line.substr(equals + 1));
    return true;
}

// The lines of one section, half open: the body runs from header + 1 up to but not including end.
// For "[a]", "x=1", "[b]", section "a" has header 0 and end 2.
struct Range {
    std::size_t header = 0;  // the header's line
    std::size_t end = 0;     // the next header's line, or the line count
};

bool FindSection(const std::vector<std::string>& lines, std::string_view section, Range& range) {
    std::string_view name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first match wins; a later section of the same name is not looked at.
        if (!HeaderName(lines[i], name) || !SameName(name, section)) continue;
        range.header = i;
        range.end = i + 1;
        while (range.end < lines.size() && !HeaderName(lines[range.end], name)) ++range.end;
        return true;
    }
    return false;
}

// The value is a view into the lines, valid only until they change. It is overwritten by each
// assignment tried, so it means something only when the result is true.
bool FindKey(const std::vector<std::string>& lines, const Range& range, std::string_view key, std::size_t& at,
             std::string_view& value) {
    std::string_view name;
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (Assignment(lines[i], name, value) && SameName(name, key)) {
            at = i;
            return true;
        }
    }
    return false;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

bool FindValue(std::string_view contents, std::string_view section, std::string_view key, std::string& value) {
    const std::vector<std::string> lines = SplitLines(contents);
    Range range;
    std::size_t at = 0;
    std::string_view found;
    if (!FindSection(lines, section, range) || !FindKey(lines, range, key, at, found)) return false;
    // The view points into the local lines, so it has to be copied out before they are destroyed.
    value.assign(found);
    return true;
}

std::int32_t IntegerPrefix(std::string_view value) { return ParseLeadingInt(Trim(value)); }

bool SetValue(std::string& contents, std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    value = Trim(value);
    // These checks run on the trimmed texts and before any change. Key "a=b" with value "c" would
    // be written as "a=b=c" and read back as key "a" with value "b=c"; a key starting with "["
    // would turn its line into a header.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        (!key.empty() && key.front() == '['))
        return false;
    std::vector<std::string> lines = SplitLines(contents);
    std::string line = std::string(key) + "=" + std::string(value);
    Range range;
    if (!FindSection(lines, section, range)) {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::move(line));
    } else {
        std::size_t at = 0;
        std::string_view old;
        if (FindKey(lines, range, key, at, old)) {
            // The whole line is replaced, so the key takes the caller's spelling and any blanks
            // around the old "=" go.
            lines[at] = std::move(line);
        } else {
            // Starts at the header, so a section with no content gets the key directly below it.
            // For "[a]", "x=1", "", "[b]" the last non-blank line is 1 and the key goes in at 2,
            // leaving the blank line before "[b]".
            std::size_t last = range.header;
            for (std::size_t i = range.header + 1; i < range.end; ++i)
                if (!Trim(lines[i]).empty()) last = i;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1), std::move(line));
        }
    }
    contents = JoinLines(lines);
    return true;
}

bool RemoveKey(std::string& contents, std::string_view section, std::string_view key) {
    std::vector<std::string> lines = SplitLines(contents);
    Range range;
    std::size_t at = 0;
    std::string_view old;
    if (!FindSection(lines, section, range) || !FindKey(lines, range, key, at, old)) return false;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    contents = JoinLines(lines);
    return true;
}

bool RemoveSection(std::string& contents, std::string_view section) {
    std::vector<std::string> lines = SplitLines(contents);
    Range range;
    if (!FindSection(lines, section, range)) return false;
    // The end is exclusive, so the next section's header survives. Only the first section of this
    // name goes; a second one would be found from then on.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range.header),
                lines.begin() + static_cast<std::ptrdiff_t>(range.end));
    contents = JoinLines(lines);
    return true;
}

}  // namespace orv::ini
