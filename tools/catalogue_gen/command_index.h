#pragma once
// The command index (docs/commands.md): every slot of the catalogue by command name, with its slot,
// its family and the source file that defines the command's bare entry, so that a reader finds a
// command's code from its name in one step.
//
// The source file is found in the tree itself: among the .cpp files that include the family's
// generated header (gen/commands/<family>.h), the one with a definition of the bare entry's
// function at the start of a line ("<result type> <function>(" followed by its body, not by ";").
// Hidden folders, build folders (those holding a CMakeCache.txt) and tests/, bench/ and fuzz/ are
// not searched: commands are defined by the engine's libraries only.

#include <filesystem>
#include <string>
#include <vector>

namespace orv::catalogue {

struct IndexedCommand {
    int slot = 0;
    std::string name;
    std::string family;      // empty for a slot without a signature
    std::string function;    // the bare entry's name in orv::cmd (name, or name_slot)
    int same = 0;            // the slot whose entry this slot shares, or 0
    int fixLastOf = 0;       // the slot whose last argument this slot fixes, or 0
    std::string fixedValue;  // the value it fixes
};

// The index's Markdown text. A command whose function no file defines, or more than one file does,
// is added to `problems` (one line each) and shown without a file.
std::string CommandIndex(const std::vector<IndexedCommand>& commands, const std::filesystem::path& sourceRoot,
                         std::vector<std::string>& problems);

}  // namespace orv::catalogue
