// Reads the command catalogue (runtime/command_catalogue.txt) and writes the code generated from it:
//   <out>/gen/command_count.h            the command count
//   <out>/gen/commands/<family>.h        declarations of the bare entries that a family defines
//   <out>/gen/command_tables.h           the table set and the catalogue records
//   <out>/gen/tables/entries.h           declarations of the generated entries
//   <out>/gen/tables/<family>.cpp        a family's validating entries and thread-safe stubs; with
//                                        a third argument N, at most N commands a file, the rest in
//   <out>/gen/tables/<family>.partK.cpp  K = 2, 3, ... (a family of M commands written with
//                                        family= gets ceil(M / N) files)
//   <out>/gen/tables/unbuilt.cpp         the entries of commands that no family provides yet
//   <out>/gen/tables/<kind>_table.cpp    the bare, validating (strict checks), probing (quiet
//                                        checks) and thread-safe stub tables
//   <out>/gen/tables/catalogue.cpp       catalogue records, handle checks and the table set
//   <out>/gen/client_commands.h          slot numbers and typed calls for plug-ins and programs
//   <out>/gen/command_types.h            every built slot's name and cell type as one list macro,
//                                        for code that calls commands by slot number
//   <out>/gen/plugin_table_init.h        the initialiser of a plug-in's command table
// Every family named in the catalogue gets its header and its sources, so the build knows the files
// from the catalogue's family names (and how often each is written) alone.
// Any malformed line stops the build with the line number and the reason.
//
// With --index it writes the command index instead (command_index.h), and with --check-index it
// compares an index file with what it would write and fails when they differ:
//   catalogue_gen --index|--check-index <command_catalogue.txt> <source root> <index file>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/binding/table_layout.h"
#include "tools/catalogue_gen/command_index.h"

namespace {

constexpr int kFirstSlot = static_cast<int>(orv::host::kFirstCommandSlot);

struct Check {
    int position = 0;
    std::string type;
    bool nullAllowed = false;
};

struct Command {
    int slot = 0;
    std::string name;
    int same = 0;            // slot whose entry this slot shares, or 0
    int fixLastOf = 0;       // slot of the longer form, or 0
    std::string fixedValue;  // literal for the dropped last argument
    bool hasSig = false;
    std::string result;  // result kind
    std::vector<std::string> args;
    std::vector<Check> checks;
    std::string family;  // the library that defines the bare entry (commands with sig= only)
    int line = 0;
};

[[noreturn]] void Fail(int line, const std::string& why) {
    std::fprintf(stderr, "command_catalogue.txt:%d: %s\n", line, why.c_str());
    std::exit(1);
}

bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

int ParseInt(const std::string& s, int line) {
    if (s.empty()) Fail(line, "missing number");
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) Fail(line, "not a number: " + s);
    return std::stoi(s);
}

const std::map<std::string, std::string>& ResultTypes() {
    static const std::map<std::string, std::string> m = {
        {"none", "void"},   {"int", "std::int32_t"}, {"handle", "std::uintptr_t"},
        {"float", "float"}, {"double", "double"},    {"text", "void"},
    };
    return m;
}

const std::map<std::string, std::string>& ArgTypes() {
    static const std::map<std::string, std::string> m = {
        {"int", "std::int32_t"}, {"float", "float"},   {"double", "double"},         {"text", "const char*"},
        {"ptr", "void*"},        {"floats", "float*"}, {"handle", "std::uintptr_t"},
    };
    return m;
}

void ParseSig(Command& c, const std::string& sig) {
    auto open = sig.find('(');
    if (open == std::string::npos || sig.back() != ')') Fail(c.line, "signature must be result(args): " + sig);
    c.result = sig.substr(0, open);
    if (!ResultTypes().count(c.result)) Fail(c.line, "unknown result kind: " + c.result);
    std::string inner = sig.substr(open + 1, sig.size() - open - 2);
    std::stringstream ss(inner);
    std::string a;
    while (std::getline(ss, a, ',')) {
        if (!ArgTypes().count(a)) Fail(c.line, "unknown argument kind: " + a);
        c.args.push_back(a);
    }
    c.hasSig = true;
}

void ParseChecks(Command& c, const std::string& list) {
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ',')) {
        auto colon = item.find(':');
        if (colon == std::string::npos) Fail(c.line, "check must be position:Type: " + item);
        Check k;
        k.position = ParseInt(item.substr(0, colon), c.line);
        k.type = item.substr(colon + 1);
        if (!k.type.empty() && k.type.back() == '?') {
            k.nullAllowed = true;
            k.type.pop_back();
        }
        if (k.position < 1 || !IsIdentifier(k.type)) Fail(c.line, "bad check: " + item);
        for (const Check& other : c.checks)
            if (other.position == k.position) Fail(c.line, "argument checked twice: " + item);
        c.checks.push_back(k);
    }
}

std::vector<Command> ReadCatalogue(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail(0, "cannot open " + path);
    std::vector<Command> out;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty() || text[0] == '#') continue;
        std::stringstream ss(text);
        std::string slot, field;
        Command c;
        c.line = line;
        ss >> slot >> c.name;
        c.slot = ParseInt(slot, line);
        if (c.slot != kFirstSlot + static_cast<int>(out.size()))
            Fail(line, "slot " + slot + " out of order, expected " + std::to_string(kFirstSlot + out.size()));
        if (!IsIdentifier(c.name)) Fail(line, "bad command name");
        while (ss >> field) {
            auto eq = field.find('=');
            if (eq == std::string::npos) Fail(line, "field without '=': " + field);
            std::string key = field.substr(0, eq), value = field.substr(eq + 1);
            if (key == "same") {
                c.same = ParseInt(value, line);
            } else if (key == "fixlast") {
                auto colon = value.find(':');
                if (colon == std::string::npos) Fail(line, "fixlast must be slot:value");
                c.fixLastOf = ParseInt(value.substr(0, colon), line);
                c.fixedValue = value.substr(colon + 1);
                if (c.fixedValue.empty()) Fail(line, "fixlast without a value");
            } else if (key == "sig") {
                ParseSig(c, value);
            } else if (key == "family") {
                if (!IsIdentifier(value)) Fail(line, "bad family name: " + value);
                c.family = value;
            } else if (key == "check") {
                ParseChecks(c, value);
            } else {
                Fail(line, "unknown field: " + key);
            }
        }
        out.push_back(c);
    }
    return out;
}

const Command& At(const std::vector<Command>& all, int slot, int line) {
    if (slot < kFirstSlot || slot >= kFirstSlot + static_cast<int>(all.size()))
        Fail(line, "no such slot: " + std::to_string(slot));
    return all[slot - kFirstSlot];
}

void Validate(std::vector<Command>& all) {
    std::map<std::string, int> lastSlot;
    for (const Command& c : all) lastSlot[c.name] = c.slot;
    for (Command& c : all) {
        if (c.same && c.fixLastOf) Fail(c.line, "same and fixlast exclude each other");
        if ((c.same && c.same <= c.slot) || (c.fixLastOf && c.fixLastOf <= c.slot))
            Fail(c.line, "same= and fixlast= name a later slot of the same command");
        if (c.hasSig && c.family.empty()) Fail(c.line, "a command with sig= needs family=");
        if (!c.hasSig && !c.family.empty()) Fail(c.line, "family= belongs to the slot with the signature");
        if (c.same) {
            const Command& t = At(all, c.same, c.line);
            if (t.name != c.name || t.same || t.fixLastOf)
                Fail(c.line, "same= must name a plain slot of the same command");
            if (c.hasSig || !c.checks.empty()) Fail(c.line, "a same= slot takes signature and checks from its target");
        }
        if (c.fixLastOf) {
            const Command& t = At(all, c.fixLastOf, c.line);
            if (t.name != c.name || t.same || t.fixLastOf)
                Fail(c.line, "fixlast= must name a plain slot of the same command");
            if (c.hasSig) Fail(c.line, "a fixlast= slot takes its signature from its target");
            // The shorter form validates as the longer one does: one list of checks serves both.
            if (!c.checks.empty()) Fail(c.line, "a fixlast= slot takes its checks from its target");
            c.checks = t.checks;
            if (t.hasSig) {
                if (t.args.empty()) Fail(c.line, "fixlast= target has no argument to fix");
                c.hasSig = true;
                c.result = t.result;
                c.args.assign(t.args.begin(), t.args.end() - 1);
                c.family = t.family;
                // A check of the fixed argument has nothing to check in the shorter form.
                const auto kept = static_cast<int>(c.args.size());
                std::erase_if(c.checks, [kept](const Check& k) { return k.position > kept; });
            }
        }
        if (c.hasSig) {
            if (c.result == "text") c.args.insert(c.args.begin(), "textout");
            for (const Check& k : c.checks) {
                size_t index = static_cast<size_t>(k.position - 1) + (c.result == "text" ? 1 : 0);
                if (index >= c.args.size() || c.args[index] != "handle")
                    Fail(c.line, "check names argument " + std::to_string(k.position) + ", which is not a handle");
            }
        }
    }
}

// The C++ name of a command's bare entry: its name, or name_slot for an earlier slot of a name
// that has a later slot too.
std::string FunctionName(const Command& c, const std::map<std::string, int>& lastSlot) {
    return lastSlot.at(c.name) == c.slot ? c.name : c.name + "_" + std::to_string(c.slot);
}

std::string ArgType(const std::string& kind) { return kind == "textout" ? "char**" : ArgTypes().at(kind); }

std::string ResultType(const Command& c) { return ResultTypes().at(c.result); }

std::string ParamList(const Command& c, bool named) {
    std::string s;
    for (size_t i = 0; i < c.args.size(); ++i) {
        if (i) s += ", ";
        s += ArgType(c.args[i]);
        if (named) s += " a" + std::to_string(i + 1);
    }
    return s;
}

std::string ArgNames(const Command& c) {
    std::string s;
    for (size_t i = 0; i < c.args.size(); ++i) s += (i ? ", a" : "a") + std::to_string(i + 1);
    return s;
}

std::string FnType(const Command& c) { return ResultType(c) + " (*)(" + ParamList(c, false) + ")"; }

// The slot whose entry functions this slot uses (itself unless same=).
const Command& Owner(const std::vector<Command>& all, const Command& c) {
    return c.same ? all[c.same - kFirstSlot] : c;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ifstream old(path);
    if (old) {
        std::stringstream current;
        current << old.rdbuf();
        if (current.str() == text) return;  // leave the time stamp alone: nothing rebuilds
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path);
    out << text;
    if (!out) Fail(0, "cannot write " + path);
}

const char* kBanner = "// Generated by tools/catalogue_gen from the command catalogue. Do not edit.\n";

// The families in order of first appearance.
std::vector<std::string> Families(const std::vector<Command>& all) {
    std::vector<std::string> out;
    for (const Command& c : all)
        if (!c.family.empty() && std::find(out.begin(), out.end(), c.family) == out.end()) out.push_back(c.family);
    return out;
}

std::string CountHeader(const std::vector<Command>& all) {
    std::ostringstream o;
    o << kBanner << "#pragma once\n#include <cstdint>\n\n#include \"host/binding/table_layout.h\"\n\nnamespace orv {\n"
      << "// Number of built-in commands; command i lives in slot 10 + i of every command table.\n"
      << "inline constexpr std::uint32_t kCommandCount = " << all.size() << ";\n"
      << "inline constexpr std::uint32_t kCommandTableWords = " << kFirstSlot + all.size() << ";\n"
      << "}  // namespace orv\n";
    return o.str();
}

std::string FamilyHeader(const std::vector<Command>& all, const std::map<std::string, int>& lastSlot,
                         const std::string& family) {
    std::ostringstream o;
    o << kBanner << "#pragma once\n#include <cstdint>\n\n"
      << "// The bare entries of the family's commands: convert nothing, check nothing, do the work.\n"
      << "namespace orv::cmd {\n";
    for (const Command& c : all)
        if (c.hasSig && !c.same && !c.fixLastOf && c.family == family)
            o << ResultType(c) << " " << FunctionName(c, lastSlot) << "(" << ParamList(c, true) << ");\n";
    o << "}  // namespace orv::cmd\n";
    return o.str();
}

std::string TableSetHeader() {
    std::ostringstream o;
    o << kBanner << "#pragma once\n#include \"gen/command_count.h\"\n#include \"host/binding/command_tables.h\"\n\n"
      << "namespace orv::gen {\n\n"
      << "// The catalogue record of command i (slot 10 + i).\n"
      << "extern const host::CommandInfo kCommandCatalogue[kCommandCount];\n\n"
      << "// The four tables, the stubs' inner cells and the catalogue, as the binder takes them.\n"
      << "const host::CommandTableSet& CommandTables();\n\n"
      << "}  // namespace orv::gen\n";
    return o.str();
}

std::string EntriesHeader(const std::vector<Command>& all) {
    std::ostringstream o;
    o << kBanner << "#pragma once\n#include <cstdint>\n\n#include \"gen/command_count.h\"\n"
      << "#include \"host/binding/command_tables.h\"\n\nnamespace orv::gen {\n\n"
      << "// The entry that each thread-safe stub runs, written once by the first bind.\n"
      << "extern host::EntryWord ThreadSafeStubInnerCells[kCommandCount];\n\n";
    for (const Command& c : all) {
        if (c.same) continue;
        if (!c.hasSig) {
            o << "void Unbuilt" << c.slot << "();\n[[noreturn]] void LockedUnbuilt" << c.slot << "();\n";
            continue;
        }
        if (c.fixLastOf) o << ResultType(c) << " Bare" << c.slot << "(" << ParamList(c, false) << ");\n";
        o << ResultType(c) << " Stub" << c.slot << "(" << ParamList(c, false) << ");\n";
        o << ResultType(c) << " Valid" << c.slot << "(" << ParamList(c, false) << ");\n";
        if (!c.checks.empty()) o << ResultType(c) << " Probe" << c.slot << "(" << ParamList(c, false) << ");\n";
    }
    o << "\n}  // namespace orv::gen\n";
    return o.str();
}

// The file of a family that holds a command's entries: its rank among the family's commands written
// with family= (in slot order), divided by the commands per file. A fixlast= slot goes with its target.
std::map<int, int> FamilyParts(const std::vector<Command>& all, int perFile) {
    std::map<int, int> part;
    std::map<std::string, int> rank;
    for (const Command& c : all)
        if (c.hasSig && !c.fixLastOf) part[c.slot] = perFile > 0 ? rank[c.family]++ / perFile : 0;
    for (const Command& c : all)
        if (c.hasSig && c.fixLastOf) part[c.slot] = part.at(c.fixLastOf);
    return part;
}

std::string FamilySource(const std::vector<Command>& all, const std::map<std::string, int>& lastSlot,
                         const std::string& family, const std::map<int, int>& parts, int part) {
    std::ostringstream o;
    o << kBanner << "#include \"gen/commands/" << family << ".h\"\n#include \"gen/tables/entries.h\"\n"
      << "#include \"host/binding/command_lock.h\"\n#include \"host/binding/command_validation.h\"\n\n"
      << "namespace orv::gen {\n\nusing namespace orv::host;\n\n";
    std::vector<const Command*> mine;
    for (const Command& c : all)
        if (c.hasSig && !c.same && c.family == family && parts.at(c.slot) == part) mine.push_back(&c);

    // Earlier slots whose last argument is fixed.
    for (const Command* c : mine)
        if (c->fixLastOf) {
            const Command& t = all[c->fixLastOf - kFirstSlot];
            o << ResultType(*c) << " Bare" << c->slot << "(" << ParamList(*c, true)
              << ") { return cmd::" << FunctionName(t, lastSlot) << "(" << ArgNames(*c) << (c->args.empty() ? "" : ", ")
              << c->fixedValue << "); }\n";
        }
    o << "\n";

    // Thread-safe stubs: each takes one level of the command lock, runs the entry that the first
    // bind stored in its inner cell and releases the level. The result lives in the stub's own frame,
    // so every calling thread gets its own. An end of program thrown from inside the command passes
    // without releasing: the end path releases the thread's levels itself, and a thread that gave
    // its levels away while it waited (a program lock) has none left for the stub to release.
    for (const Command* c : mine) {
        const bool isVoid = ResultType(*c) == "void";
        o << ResultType(*c) << " Stub" << c->slot << "(" << ParamList(*c, true) << ") {\n    EnterCommandLock();\n    "
          << (isVoid ? "" : "auto result = ") << "reinterpret_cast<" << FnType(*c) << ">(ThreadSafeStubInnerCells["
          << c->slot - kFirstSlot << "])(" << ArgNames(*c) << ");\n    LeaveCommandLock();\n"
          << (isVoid ? "" : "    return result;\n") << "}\n";
    }
    o << "\n";

    // Validating entries: check the command's handles in argument order, record the command's name
    // while the bare entry runs (fault reports read it), run the bare entry. ValidN has the strict
    // checks: a bad handle ends the program with the report naming the type and the command. ProbeN,
    // for commands with checks, has the quiet probes: a bad handle skips the command, the result is
    // zero, a text out-pointer stays unwritten, and the remaining handles are not examined. A
    // command without checks has one entry for both tables.
    // The checks ask the live-record registry inline (host/binding/live_records.h): when every
    // handle's key sits in its home slot (or the handle is null where null is allowed), which the
    // entry learns from one branch on the OR of all its handles' answers (each zero when found) and
    // of the bits of the handles at and above the record limit, the name is recorded and the
    // command runs at once. Otherwise the entry hands over to its ...Checked twin, which records the
    // name first, looks a few slots past each home slot, and when a handle is not found there
    // either checks each handle exactly (host/binding/command_validation.h), then goes on as above.
    // So only the twin, off the common path, records the name before a check. The twin is not
    // marked cold: a key that lost its home slot to another takes it on every call.
    for (const Command* cp : mine) {
        const Command& c = *cp;
        const std::string bare = c.fixLastOf ? "Bare" + std::to_string(c.slot) : "cmd::" + FunctionName(c, lastSlot);
        const bool isVoid = ResultType(c) == "void";
        const size_t shift = c.result == "text" ? 1 : 0;
        std::vector<Check> checks = c.checks;
        std::sort(checks.begin(), checks.end(), [](const Check& a, const Check& b) { return a.position < b.position; });
        auto arg = [&](const Check& k) { return "a" + std::to_string(k.position + shift); };
        auto run = [&] {
            o << "    " << (isVoid ? "" : "auto result = ") << bare << "(" << ArgNames(c) << ");\n"
              << "    CurrentCommandName = nullptr;\n";
            if (!isVoid) o << "    return result;\n";
            o << "}\n\n";
        };
        if (checks.empty()) {
            o << ResultType(c) << " Valid" << c.slot << "(" << ParamList(c, true) << ") {\n"
              << "    CurrentCommandName = \"" << c.name << "\";\n";
            run();
            continue;
        }
        for (const bool quiet : {false, true}) {
            const std::string entry = (quiet ? "Probe" : "Valid") + std::to_string(c.slot);
            o << "[[gnu::noinline]] static " << ResultType(c) << " " << entry << "Checked(" << ParamList(c, true)
              << ") {\n    CurrentCommandName = \"" << c.name << "\";\n"
              << "    const live_records::TableView live = live_records::CurrentTable();\n    if (!(";
            for (size_t i = 0; i < checks.size(); ++i) {
                const Check& k = checks[i];
                if (i) o << " &&\n          ";
                const std::string found =
                    "live_records::FoundNearHome(live, " + arg(k) + ", HandleType::" + k.type + ")";
                o << (k.nullAllowed ? "(" + arg(k) + " == 0 || " + found + ")" : found);
            }
            o << ")) {\n";
            for (const Check& k : checks) {
                const std::string args = "(HandleType::" + k.type + ", " + arg(k) + ")";
                if (!quiet)
                    o << "        " << (k.nullAllowed ? "CheckHandleOrNull" : "CheckHandle") << args << ";\n";
                else
                    o << "        if (!" << (k.nullAllowed ? "ProbeHandleOrNull" : "ProbeHandle") << args
                      << ") {\n            CurrentCommandName = nullptr;\n            return" << (isVoid ? "" : " {}")
                      << ";\n        }\n";
            }
            o << "    }\n";
            run();
        }
        for (const bool quiet : {false, true}) {
            const std::string entry = (quiet ? "Probe" : "Valid") + std::to_string(c.slot);
            o << ResultType(c) << " " << entry << "(" << ParamList(c, true) << ") {\n"
              << "    const live_records::TableView live = live_records::CurrentTable();\n    if ((";
            std::string all;
            for (size_t i = 0; i < checks.size(); ++i) {
                const Check& k = checks[i];
                const std::string home = "live_records::HomeMismatch(live, " + arg(k) + ", HandleType::" + k.type + ")";
                o << (k.nullAllowed ? "live_records::OrNull(" + arg(k) + ", " + home + ")" : home) << " |\n         ";
                all += (i ? " | " : "") + arg(k);
            }
            o << "live_records::AboveRecordLimit(" << all << ")) != 0) [[unlikely]]\n        return " << entry
              << "Checked(" << ArgNames(c) << ");\n"
              << "    CurrentCommandName = \"" << c.name << "\";\n";
            run();
        }
    }
    o << "}  // namespace orv::gen\n";
    return o.str();
}

std::string UnbuiltSource(const std::vector<Command>& all) {
    std::ostringstream o;
    o << kBanner << "#include \"gen/tables/entries.h\"\n#include \"host/binding/command_lock.h\"\n"
      << "#include \"host/binding/unbuilt_command.h\"\n\nnamespace orv::gen {\n\nusing namespace orv::host;\n\n"
      << "// Entries of commands that no family provides yet: each ends the program naming its command.\n"
      << "// Their stubs take the lock too and keep it: the program ends while no other thread runs a\n"
      << "// command.\n";
    for (const Command& c : all)
        if (!c.hasSig && !c.same)
            o << "void Unbuilt" << c.slot << "() { StopUnbuiltCommand(\"" << c.name << "\"); }\n"
              << "void LockedUnbuilt" << c.slot << "() { EnterCommandLock(); StopUnbuiltCommand(\"" << c.name
              << "\"); }\n";
    o << "\n}  // namespace orv::gen\n";
    return o.str();
}

template <typename Entry>
std::string TableSource(const std::vector<Command>& all, const char* name, const std::string& families, Entry entry) {
    std::ostringstream o;
    o << kBanner << families << "#include \"base/engine_memory.h\"\n#include \"gen/tables/entries.h\"\n\n"
      << "namespace orv::gen {\n\nusing namespace orv::host;\n\n"
      << "// Words 0, 1 and 3 to 9 are 0, word 2 is FreeEngineMemory and word 10 + i the entry of command i.\n"
      << "extern const EntryWord " << name << "[kCommandTableWords];\n"
      << "const EntryWord " << name << "[kCommandTableWords] = {\n"
      << "    0, 0, reinterpret_cast<EntryWord>(&FreeEngineMemory), 0, 0, 0, 0, 0, 0, 0,\n";
    for (const Command& c : all) o << "    reinterpret_cast<EntryWord>(&" << entry(c) << "),\n";
    o << "};\n\n}  // namespace orv::gen\n";
    return o.str();
}

std::string CatalogueSource(const std::vector<Command>& all) {
    std::ostringstream o;
    o << kBanner << "#include \"gen/command_tables.h\"\n#include \"gen/tables/entries.h\"\n"
      << "#include \"host/binding/command_binder.h\"\n\nnamespace orv::gen {\n\nusing namespace orv::host;\n\n"
      << "extern const EntryWord BareEntryTable[kCommandTableWords];\n"
      << "extern const EntryWord ValidatingEntryTable[kCommandTableWords];\n"
      << "extern const EntryWord ProbingEntryTable[kCommandTableWords];\n"
      << "extern const EntryWord ThreadSafeStubTable[kCommandTableWords];\n\n"
      << "EntryWord ThreadSafeStubInnerCells[kCommandCount];\n\nnamespace {\n\n";
    // Handle checks per command.
    for (const Command& c : all) {
        const Command& owner = Owner(all, c);
        if (owner.checks.empty() || c.same) continue;
        o << "const HandleCheck kChecks" << c.slot << "[] = {";
        for (size_t i = 0; i < owner.checks.size(); ++i)
            o << (i ? ", " : "") << "{" << owner.checks[i].position << ", HandleType::" << owner.checks[i].type << ", "
              << (owner.checks[i].nullAllowed ? "true" : "false") << "}";
        o << "};\n";
    }
    o << "\n}  // namespace\n\nconst CommandInfo kCommandCatalogue[kCommandCount] = {\n";
    for (const Command& c : all) {
        const Command& owner = Owner(all, c);
        o << "    {\"" << c.name << "\", " << c.slot << ", " << c.same << ", " << c.fixLastOf << ", "
          << (owner.hasSig ? "true" : "false") << ", ";
        if (owner.checks.empty())
            o << "nullptr, 0";
        else
            o << "kChecks" << (c.same ? c.same : c.slot) << ", " << owner.checks.size();
        o << "},\n";
    }
    o << "};\n\nconst CommandTableSet& CommandTables() {\n    static const CommandTableSet tables = {\n"
      << "        BareEntryTable, ValidatingEntryTable, ProbingEntryTable, ThreadSafeStubTable, "
         "ThreadSafeStubInnerCells,\n"
      << "        kCommandCount,\n"
      << "        reinterpret_cast<EntryWord>(&ReportMissingCommand), kCommandCatalogue};\n"
      << "    return tables;\n}\n\n}  // namespace orv::gen\n";
    return o.str();
}

std::string CommandTypesHeader(const std::vector<Command>& all) {
    std::ostringstream o;
    o << kBanner << "#pragma once\n#include <cstdint>\n\n"
      << "// Every built slot in slot order as X(slot, Name, family, cell type), where the cell type is the\n"
      << "// type of the entry's function: for code that calls a command chosen by its slot number (the\n"
      << "// command fuzz target). Handles are std::uintptr_t, and no other argument kind has that type.\n"
      << "#define ORV_BUILT_COMMANDS(X) \\\n";
    for (const Command& c : all) {
        const Command& e = Owner(all, c);
        if (e.hasSig) o << "    X(" << c.slot << ", " << c.name << ", " << e.family << ", " << FnType(e) << ") \\\n";
    }
    o << "\n";
    return o.str();
}

std::string ClientHeader(const std::vector<Command>& all, const std::map<std::string, int>& lastSlot) {
    std::ostringstream o;
    o << kBanner << "#pragma once\n#include <cstdint>\n\n"
      << "// What a plug-in or a compiled program needs to call the runtime's commands: the slot of every\n"
      << "// command and, for every built command, its typed call through a bound command cell.\n"
      << "// The command count as a preprocessor number, for image data written in assembler.\n"
      << "#define ORV_CLIENT_COMMAND_COUNT " << all.size() << "\n\n"
      << "namespace orv::client {\n\n"
      << "inline constexpr std::uint32_t kRuntimeCommandCount = " << all.size() << ";\n"
      << "inline constexpr std::uint32_t kFirstCommandSlot = " << kFirstSlot << ";\n"
      << "inline constexpr std::uint32_t kFreeFunctionSlot = " << orv::host::kFreeFunctionSlot << ";\n\n"
      << "// Table slot of every command (its command index is the slot minus 10).\n"
      << "namespace slot {\n";
    for (const Command& c : all)
        o << "inline constexpr std::uint32_t " << FunctionName(c, lastSlot) << " = " << c.slot << ";\n";
    o << "}  // namespace slot\n\n"
      << "// Calls commands through command cells: cell i holds the entry of command i, as the runtime\n"
      << "// bound it. For a table bound in place, cell 0 is word 10 of the table.\n"
      << "class CommandCells {\n public:\n"
      << "    using FreeFunction = void (*)(void*);\n"
      << "    CommandCells(const std::uintptr_t* cell0, const std::uintptr_t* freeCell) : cell0_(cell0), "
         "free_(freeCell) {}\n"
      << "    std::uintptr_t Cell(std::uint32_t slot) const { return cell0_[slot - kFirstCommandSlot]; }\n"
      << "    // Releases a text that a command handed out.\n"
      << "    void Free(void* block) const { reinterpret_cast<FreeFunction>(*free_)(block); }\n\n";
    for (const Command& c : all) {
        const Command& e = Owner(all, c);
        if (!e.hasSig) continue;
        o << "    " << ResultType(e) << " " << FunctionName(c, lastSlot) << "(" << ParamList(e, true)
          << ") const { return reinterpret_cast<" << FnType(e) << ">(Cell(" << c.slot << "))(" << ArgNames(e)
          << "); }\n";
    }
    o << "\n private:\n    const std::uintptr_t* cell0_;\n    const std::uintptr_t* free_;\n};\n\n"
      << "}  // namespace orv::client\n";
    return o.str();
}

// A plug-in's table initialiser: one store of a constant per word, no loop and no condition, so the
// table a plug-in hands over always has exactly the catalogue's slots.
std::string PluginTableInit(const std::vector<Command>& all) {
    std::ostringstream o;
    o << kBanner << "#pragma once\n#include <cstdint>\n\n"
      << "namespace orv::plugin {\n\n"
      << "// The number of command cells a plug-in built from this catalogue has.\n"
      << "inline constexpr std::uint32_t kPluginSlotCount = " << all.size() << ";\n\n"
      << "// Fills a plug-in's command table: word 0 the bind flags (validating entries), word 1 the slot\n"
      << "// count, word 2 the address of the free-function cell, words 3 to 9 zero, and word 10 + i the\n"
      << "// address of command cell i. The runtime later writes through these addresses.\n"
      << "inline void InitCommandImportTable(std::uintptr_t* table, std::uintptr_t* cells, std::uintptr_t* freeCell) "
         "{\n"
      << "    table[0] = 2;\n    table[1] = " << all.size() << ";\n"
      << "    table[" << orv::host::kFreeFunctionSlot << "] = reinterpret_cast<std::uintptr_t>(freeCell);\n";
    for (int w = static_cast<int>(orv::host::kFreeFunctionSlot) + 1; w < kFirstSlot; ++w)
        o << "    table[" << w << "] = 0;\n";
    for (std::size_t i = 0; i < all.size(); ++i)
        o << "    table[" << kFirstSlot + static_cast<int>(i) << "] = reinterpret_cast<std::uintptr_t>(cells + " << i
          << ");\n";
    o << "}\n\n}  // namespace orv::plugin\n";
    return o.str();
}

// Writes the command index to `indexFile`, or with `check` compares it with the file; the exit status.
int IndexMain(const std::vector<Command>& all, const std::map<std::string, int>& lastSlot, const std::string& root,
              const std::string& indexFile, bool check) {
    std::vector<orv::catalogue::IndexedCommand> commands;
    for (const Command& c : all)
        commands.push_back({c.slot, c.name, c.family, FunctionName(c, lastSlot), c.same, c.fixLastOf, c.fixedValue});
    std::vector<std::string> problems;
    const std::string text = orv::catalogue::CommandIndex(commands, root, problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "command index: %s\n", problem.c_str());
    if (!problems.empty()) return 1;
    if (!check) {
        WriteFile(indexFile, text);
        return 0;
    }
    std::ifstream old(indexFile);
    std::stringstream current;
    current << old.rdbuf();
    if (old && current.str() == text) return 0;
    std::fprintf(stderr, "command index: %s is not what the catalogue and the sources give\n", indexFile.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::string(argv[1]) == "--index" || std::string(argv[1]) == "--check-index")) {
        if (argc != 5) {
            std::fprintf(stderr,
                         "usage: catalogue_gen --index|--check-index <command_catalogue.txt> <source root> <index "
                         "file>\n");
            return 2;
        }
        std::vector<Command> all = ReadCatalogue(argv[2]);
        Validate(all);
        std::map<std::string, int> lastSlot;
        for (const Command& c : all) lastSlot[c.name] = c.slot;
        return IndexMain(all, lastSlot, argv[3], argv[4], std::string(argv[1]) == "--check-index");
    }
    int perFile = 0;
    if (argc == 4) perFile = std::atoi(argv[3]);
    if ((argc != 3 && argc != 4) || (argc == 4 && perFile < 1)) {
        std::fprintf(stderr, "usage: catalogue_gen <command_catalogue.txt> <output folder> [commands per file]\n");
        return 2;
    }
    std::vector<Command> all = ReadCatalogue(argv[1]);
    if (all.empty()) Fail(0, "the catalogue is empty");
    Validate(all);
    std::map<std::string, int> lastSlot;
    for (const Command& c : all) lastSlot[c.name] = c.slot;
    const std::string out = argv[2];
    WriteFile(out + "/gen/command_count.h", CountHeader(all));
    WriteFile(out + "/gen/command_tables.h", TableSetHeader());
    WriteFile(out + "/gen/tables/entries.h", EntriesHeader(all));
    std::string familyIncludes;
    const std::map<int, int> parts = FamilyParts(all, perFile);
    for (const std::string& family : Families(all)) {
        WriteFile(out + "/gen/commands/" + family + ".h", FamilyHeader(all, lastSlot, family));
        int last = 0;
        for (const auto& [slot, part] : parts)
            if (all[slot - kFirstSlot].family == family) last = std::max(last, part);
        for (int part = 0; part <= last; ++part)
            WriteFile(out + "/gen/tables/" + family + (part ? ".part" + std::to_string(part + 1) : "") + ".cpp",
                      FamilySource(all, lastSlot, family, parts, part));
        familyIncludes += "#include \"gen/commands/" + family + ".h\"\n";
    }
    WriteFile(out + "/gen/tables/unbuilt.cpp", UnbuiltSource(all));
    auto bare = [&](const Command& c) -> std::string {
        const Command& e = Owner(all, c);
        if (!e.hasSig) return "Unbuilt" + std::to_string(e.slot);
        if (e.fixLastOf) return "Bare" + std::to_string(e.slot);
        return "cmd::" + FunctionName(e, lastSlot);
    };
    auto valid = [&](const Command& c) -> std::string {
        const Command& e = Owner(all, c);
        return e.hasSig ? "Valid" + std::to_string(e.slot) : "Unbuilt" + std::to_string(e.slot);
    };
    auto probe = [&](const Command& c) -> std::string {
        const Command& e = Owner(all, c);
        if (!e.hasSig) return "Unbuilt" + std::to_string(e.slot);
        return (e.checks.empty() ? "Valid" : "Probe") + std::to_string(e.slot);
    };
    auto stub = [&](const Command& c) -> std::string {
        const Command& e = Owner(all, c);
        return e.hasSig ? "Stub" + std::to_string(e.slot) : "LockedUnbuilt" + std::to_string(e.slot);
    };
    WriteFile(out + "/gen/tables/bare_table.cpp", TableSource(all, "BareEntryTable", familyIncludes, bare));
    WriteFile(out + "/gen/tables/validating_table.cpp", TableSource(all, "ValidatingEntryTable", "", valid));
    WriteFile(out + "/gen/tables/probing_table.cpp", TableSource(all, "ProbingEntryTable", "", probe));
    WriteFile(out + "/gen/tables/stub_table.cpp", TableSource(all, "ThreadSafeStubTable", "", stub));
    WriteFile(out + "/gen/tables/catalogue.cpp", CatalogueSource(all));
    WriteFile(out + "/gen/client_commands.h", ClientHeader(all, lastSlot));
    WriteFile(out + "/gen/command_types.h", CommandTypesHeader(all));
    WriteFile(out + "/gen/plugin_table_init.h", PluginTableInit(all));
    return 0;
}
