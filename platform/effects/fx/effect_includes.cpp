// Include lines: "#include" at the start of a line (blanks before and between allowed) followed by
// a quoted name; the rest of the line is ignored. Other preprocessor lines are left to the HLSL
// compiler.
#include "platform/effects/fx/effect_includes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace orv::platform::effects {

namespace {

constexpr int kMaxDepth = 16;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The quoted name of an include line, or false.
bool IncludeName(const std::string& line, std::string* name) {
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size() || line[at] != '#') return false;
    ++at;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (line.compare(at, 7, "include") != 0) return false;
    at += 7;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size() || line[at] != '"') return false;
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string::npos) return false;
    *name = line.substr(at + 1, end - at - 1);
    return true;
}

bool Expand(std::string& text, const std::string& folder, const std::string& fileName, std::string* message,
            int depth) {
    std::string out;
    std::size_t start = 0;
    int lineNumber = 1;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        const std::string line = text.substr(start, end - start);
        std::string name;
        if (IncludeName(line, &name)) {
            const std::string where = fileName + "(" + std::to_string(lineNumber) + "): ";
            if (depth >= kMaxDepth) {
                *message = where + "error X1508: include files nested too deeply";
                return false;
            }
            // Every name resolves against the effect's folder.
            const std::string path = folder + "/" + name;
            std::string included;
            if (!ReadEffectText(path, included)) {
                *message = where + "error X1507: cannot open include file '" + name + "'";
                return false;
            }
            if (!Expand(included, folder, name, message, depth + 1)) return false;
            out += included;
            if (!included.empty() && included.back() != '\n') out += '\n';
        } else {
            out += line;
            if (!last) out += '\n';
        }
        start = end + 1;
        ++lineNumber;
    }
    text = std::move(out);
    return true;
}

}  // namespace

bool ReadEffectText(const std::string& path, std::string& text) {
    // A folder opens as a stream, and the first read of it throws: only regular files are read.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    try {
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false;  // a read error
    }
    return true;
}

bool ExpandEffectIncludes(std::string& text, const std::string& folder, const std::string& fileName,
                          std::string* message) {
    return Expand(text, folder, fileName, message, 0);
}

std::string EffectFolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace orv::platform::effects
