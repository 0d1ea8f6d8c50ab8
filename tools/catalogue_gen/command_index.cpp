#include "tools/catalogue_gen/command_index.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace orv::catalogue {
namespace {

namespace fs = std::filesystem;

struct SourceFile {
    std::string path;  // relative to the source root, with '/' separators
    std::string text;
};

// The folders under the root that hold no command definitions.
bool SkippedFolder(const fs::directory_entry& entry, int depth) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') return true;
    if (depth == 0 && (name == "tests" || name == "bench" || name == "fuzz")) return true;
    std::error_code error;
    return fs::exists(entry.path() / "CMakeCache.txt", error);
}

// The .cpp files under the root, by the families whose generated header each includes.
std::map<std::string, std::vector<const SourceFile*>> FilesByFamily(const fs::path& root,
                                                                    std::vector<SourceFile>& files) {
    std::vector<fs::path> paths;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied), end;
    for (; it != end; ++it) {
        if (it->is_directory()) {
            if (SkippedFolder(*it, it.depth())) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->path().extension() == ".cpp") paths.push_back(it->path());
    }
    std::sort(paths.begin(), paths.end());
    files.reserve(paths.size());
    for (const fs::path& path : paths) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        files.push_back({fs::relative(path, root).generic_string(), text.str()});
    }
    std::map<std::string, std::vector<const SourceFile*>> byFamily;
    const std::string include = "#include \"gen/commands/";
    for (const SourceFile& file : files) {
        for (std::size_t at = file.text.find(include); at != std::string::npos; at = file.text.find(include, at + 1)) {
            const std::size_t start = at + include.size();
            const std::size_t stop = file.text.find(".h\"", start);
            if (stop != std::string::npos) byFamily[file.text.substr(start, stop - start)].push_back(&file);
        }
    }
    return byFamily;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text defines `function` at the start of a line: a result type, then the name and its
// parameter list, then a body (a declaration ends in ";" instead).
bool Defines(const std::string& text, const std::string& function) {
    const std::string call = function + "(";
    for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        const std::size_t lineStart = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
        if (at == lineStart || !IsNameChar(text[lineStart])) continue;
        const char before = text[at - 1];
        const bool qualified = at - lineStart >= 5 && text.compare(at - 5, 5, "cmd::") == 0;
        if (before != ' ' && before != '*' && before != '&' && !qualified) continue;
        const std::string head = text.substr(lineStart, at - lineStart);
        if (head.find_first_of("(=;\"#/") != std::string::npos) continue;
        int depth = 0;
        std::size_t pos = at + function.size();
        for (; pos < text.size(); ++pos) {
            if (text[pos] == '(') ++depth;
            if (text[pos] == ')' && --depth == 0) break;
        }
        const std::size_t next = text.find_first_of("{;", pos);
        if (next != std::string::npos && text[next] == '{') return true;
    }
    return false;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string CommandIndex(const std::vector<IndexedCommand>& commands, const fs::path& sourceRoot,
                         std::vector<std::string>& problems) {
    std::vector<SourceFile> files;
    const auto byFamily = FilesByFamily(sourceRoot, files);
    std::map<int, const IndexedCommand*> bySlot;
    for (const IndexedCommand& c : commands) bySlot[c.slot] = &c;

    // The file of each slot that has an entry of its own.
    std::map<int, std::string> fileOf;
    for (const IndexedCommand& c : commands) {
        if (c.family.empty() || c.same || c.fixLastOf) continue;
        std::set<std::string> found;
        const auto family = byFamily.find(c.family);
        if (family != byFamily.end())
            for (const SourceFile* file : family->second)
                if (Defines(file->text, c.function)) found.insert(file->path);
        if (found.size() == 1) {
            fileOf[c.slot] = *found.begin();
        } else if (found.empty()) {
            problems.push_back("no source file that includes gen/commands/" + c.family +
                               ".h defines orv::cmd::" + c.function + " (slot " + std::to_string(c.slot) + ")");
        } else {
            std::string list;
            for (const std::string& path : found) list += " " + path;
            problems.push_back("orv::cmd::" + c.function + " (slot " + std::to_string(c.slot) +
                               ") is defined in more than one file:" + list);
        }
    }

    std::vector<const IndexedCommand*> order;
    for (const IndexedCommand& c : commands) order.push_back(&c);
    std::sort(order.begin(), order.end(), [](const IndexedCommand* a, const IndexedCommand* b) {
        const std::string la = Lower(a->name), lb = Lower(b->name);
        return la != lb ? la < lb : a->slot < b->slot;
    });

    std::ostringstream o;
    o << "# Command index\n\n"
      << "Generated by `tools/catalogue_gen` from `runtime/command_catalogue.txt` and the sources\n"
      << "(`scripts/command-index`); do not edit: CI fails when it is stale. Every slot of the catalogue\n"
      << "by command name: its slot, its family (the library that defines it, [catalogue.md](catalogue.md))\n"
      << "and the source file that defines its function `orv::cmd::<Name>`. A slot that shares another\n"
      << "slot's entry, or that is another slot's form with the last argument fixed, names that slot,\n"
      << "whose family and file it shows.\n\n"
      << "| command | slot | family | source file |\n|---|---|---|---|\n";
    for (const IndexedCommand* c : order) {
        const int owner = c->same ? c->same : c->fixLastOf ? c->fixLastOf : c->slot;
        std::string slot = std::to_string(c->slot);
        if (c->same) slot += " (the entry of " + std::to_string(c->same) + ")";
        if (c->fixLastOf)
            slot += " (" + std::to_string(c->fixLastOf) + " with the last argument " + c->fixedValue + ")";
        const IndexedCommand& entry = *bySlot.at(owner);
        const auto file = fileOf.find(owner);
        o << "| `" << c->name << "` | " << slot << " | "
          << (entry.family.empty() ? "not built" : "`" + entry.family + "`") << " | "
          << (file == fileOf.end() ? "" : "`" + file->second + "`") << " |\n";
    }
    return o.str();
}

}  // namespace orv::catalogue
