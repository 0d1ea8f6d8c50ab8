#include "services/ini/ini_text.h"

#include <cstddef>
#include <vector>

#include "base/path_helpers.h"

namespace orv::services::ini {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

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

// One line of the file: its text and the line end that followed it ("" for a last line without one).
struct Line {
    std::string text;
    std::string end;
};

// Splits at CR LF, LF and a lone CR, keeping each line's own end so that joining gives back the
// contents byte for byte.
std::vector<Line> SplitLines(std::string_view contents) {
    std::vector<Line> lines;
    while (!contents.empty()) {
        const std::size_t at = contents.find_first_of("\r\n");
        if (at == std::string_view::npos) {
            lines.push_back({std::string(contents), ""});
            break;
        }
        const std::size_t endLength = contents.substr(at, 2) == "\r\n" ? 2 : 1;
        lines.push_back({std::string(contents.substr(0, at)), std::string(contents.substr(at, endLength))});
        contents.remove_prefix(at + endLength);
    }
    return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
    std::string contents;
    for (const Line& line : lines) contents.append(line.text).append(line.end);
    return contents;
}

// Lines an edit adds take the first line end in the file, so a file keeps one style; CR LF when
// no line has an end yet.
std::string NewLineEnd(const std::vector<Line>& lines) {
    for (const Line& line : lines)
        if (!line.end.empty()) return line.end;
    return "\r\n";
}

// Puts a new line at index `at`, first giving the line before it an end when it has none, so that
// the two stay apart.
void InsertLine(std::vector<Line>& lines, std::size_t at, std::string text) {
    const std::string end = NewLineEnd(lines);
    if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = end;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), end});
}

// A "[name]" header: the name up to "]" (or the line's end).
bool HeaderName(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return false;
    line.remove_prefix(1);
    name = line.substr(0, line.find(']'));
    return true;
}

// A "key=value" line.
bool Assignment(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view ignored;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || HeaderName(line, ignored)) return false;
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return true;
}

struct Range {
    std::size_t header = 0;  // the header's line
    std::size_t end = 0;     // the next header's line, or the line count
};

bool FindSection(const std::vector<Line>& lines, std::string_view section, Range& range) {
    std::string_view name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!HeaderName(lines[i].text, name) || !SameName(name, section)) continue;
        range.header = i;
        range.end = i + 1;
        while (range.end < lines.size() && !HeaderName(lines[range.end].text, name)) ++range.end;
        return true;
    }
    return false;
}

bool FindKey(const std::vector<Line>& lines, const Range& range, std::string_view key, std::size_t& at,
             std::string_view& value) {
    std::string_view name;
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (Assignment(lines[i].text, name, value) && SameName(name, key)) {
            at = i;
            return true;
        }
    }
    return false;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A value written between double quotes, such as "  padded  ", reads without them, so that it can
// keep the blanks at its ends.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

bool FindValue(std::string_view contents, std::string_view section, std::string_view key, std::string& value) {
    const std::vector<Line> lines = SplitLines(contents);
    Range range;
    std::size_t at = 0;
    std::string_view found;
    if (!FindSection(lines, section, range) || !FindKey(lines, range, key, at, found)) return false;
    value.assign(Unquoted(found));
    return true;
}

std::int32_t IntegerPrefix(std::string_view value) {
    value = Trim(value);
    if (value.starts_with('+')) {
        value.remove_prefix(1);
        if (value.starts_with('-')) return 0;  // one sign only
    }
    return ParseLeadingInt(value);
}

bool SetValue(std::string& contents, std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    value = Trim(value);
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
        section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
        (!key.empty() && key.front() == '['))
        return false;
    std::vector<Line> lines = SplitLines(contents);
    std::string line = std::string(key) + "=" + std::string(value);
    Range range;
    if (!FindSection(lines, section, range)) {
        InsertLine(lines, lines.size(), "[" + std::string(section) + "]");
        InsertLine(lines, lines.size(), std::move(line));
    } else {
        std::size_t at = 0;
        std::string_view old;
        if (FindKey(lines, range, key, at, old)) {
            lines[at].text = std::move(line);
        } else {
            std::size_t last = range.header;
            for (std::size_t i = range.header + 1; i < range.end; ++i)
                if (!Trim(lines[i].text).empty()) last = i;
            InsertLine(lines, last + 1, std::move(line));
        }
    }
    contents = JoinLines(lines);
    return true;
}

bool RemoveKey(std::string& contents, std::string_view section, std::string_view key) {
    std::vector<Line> lines = SplitLines(contents);
    Range range;
    std::size_t at = 0;
    std::string_view old;
    if (!FindSection(lines, section, range) || !FindKey(lines, range, key, at, old)) return false;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    contents = JoinLines(lines);
    return true;
}

bool RemoveSection(std::string& contents, std::string_view section) {
    std::vector<Line> lines = SplitLines(contents);
    Range range;
    if (!FindSection(lines, section, range)) return false;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range.header),
                lines.begin() + static_cast<std::ptrdiff_t>(range.end));
    contents = JoinLines(lines);
    return true;
}

}  // namespace orv::services::ini
