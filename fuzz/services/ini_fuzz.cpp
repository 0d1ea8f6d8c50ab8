// INI files: the reader and writer of sections and keys on any text, and the INI commands on a file
// of any bytes.
//
// Input: a section name, a key and a value, each ended by a zero byte, then the file's bytes (the
// rest of the input, zero bytes included).
//
// The text functions: looking up, setting, removing a key and removing a section never fail
// badly; setting refuses exactly the names and values that would not read back (a line break in
// any of them, "]" in the section, "=" in the key, a key that starts with "["), leaves the
// contents alone when it refuses, and otherwise reads back as written (less a pair of double
// quotes around the value, which a reader takes off) and changes nothing more
// when done again.
// The commands: with the bytes on disk, ReadStringINI and ReadIntINI give what the text functions
// find in the file as the file layer reads it in text mode; WriteDataINI, RemoveDataINI and
// RemoveSectionINI leave the file as the text functions' edit of it, written in text mode; a value
// written reads back through the commands.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "services/files/file_object.h"
#include "services/files/standard_file_functions.h"
#include "services/ini/ini_text.h"

namespace orv::fuzz {

using namespace orv::host;
using namespace orv::services;
namespace {

// Texts handed out by ReadStringINI are cut to this many characters.
constexpr std::size_t kMaxValueLength = 259;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A value in matching double quotes reads without them: what a write stores reads back so.
std::string_view AsRead(std::string_view value) {
    value = Trim(value);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Whether the writer must refuse the names and value.
bool MustRefuse(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    value = Trim(value);
    return HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
           section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
           (!key.empty() && key.front() == '[');
}

void CheckTextFunctions(const std::string& contents, const std::string& section, const std::string& key,
                        const std::string& value) {
    std::string found;
    if (ini::FindValue(contents, section, key, found)) {
        // A line ends at a line feed; a carriage return elsewhere belongs to the line.
        ORV_FUZZ_CHECK(found.find('\n') == std::string::npos, "a value found runs over a line end");
        ORV_FUZZ_CHECK(Trim(found) == found || contents.find('"' + found + '"') != std::string::npos,
                       "a value found keeps blanks around it that no quotes kept");
        ini::IntegerPrefix(found);
    }

    std::string edited = contents;
    const bool set = ini::SetValue(edited, section, key, value);
    ORV_FUZZ_CHECK(set != MustRefuse(section, key, value), "the writer's refusal does not follow its rules");
    if (!set) {
        ORV_FUZZ_CHECK(edited == contents, "a refused write changed the contents");
    } else {
        std::string readBack;
        ORV_FUZZ_CHECK(ini::FindValue(edited, section, key, readBack), "a written key is not found");
        ORV_FUZZ_CHECK(readBack == AsRead(value), "a written value reads back changed");
        std::string again = edited;
        ORV_FUZZ_CHECK(ini::SetValue(again, section, key, value) && again == edited,
                       "writing the same value twice changed the contents again");
        std::string removed = edited;
        ORV_FUZZ_CHECK(ini::RemoveKey(removed, section, key), "a written key cannot be removed");
        removed = edited;
        ORV_FUZZ_CHECK(ini::RemoveSection(removed, section), "a written key's section cannot be removed");
        ORV_FUZZ_CHECK(removed.size() < edited.size(), "removing a section left it as it was");
    }

    std::string removedKey = contents;
    if (!ini::RemoveKey(removedKey, section, key))
        ORV_FUZZ_CHECK(removedKey == contents, "a failed removal changed the contents");
    std::string removedSection = contents;
    if (!ini::RemoveSection(removedSection, section))
        ORV_FUZZ_CHECK(removedSection == contents, "a failed removal changed the contents");
}

std::string ReadStringCommand(const std::string& path, const std::string& section, const std::string& key) {
    return TextOf([&](char** out) { Commands().ReadStringINI(out, path.c_str(), section.c_str(), key.c_str()); });
}

// The file after an edit through a command: the text functions' edit of the file's bytes (the
// commands read and write them unchanged); unchanged when the edit changes nothing.
template <class Edit>
std::string ExpectedAfter(const std::string& bytes, Edit edit) {
    std::string contents = bytes;
    return edit(contents) ? contents : bytes;
}

void CheckCommands(const std::string& bytes, const std::string& section, const std::string& key,
                   const std::string& value) {
    const client::CommandCells& cmd = Commands();
    const std::string path = ScratchPath("fuzz.ini");
    WriteWholeFile(path, bytes);

    const std::string& asRead = bytes;
    std::string found;
    const bool present = ini::FindValue(asRead, section, key, found);
    // The text result is a zero-terminated text: a value ends at its first zero byte.
    ORV_FUZZ_CHECK(ReadStringCommand(path, section, key) == found.substr(0, kMaxValueLength).c_str(),
                   "ReadStringINI differs from the text lookup");
    ORV_FUZZ_CHECK(
        cmd.ReadIntINI(path.c_str(), section.c_str(), key.c_str()) == (present ? ini::IntegerPrefix(found) : 0),
        "ReadIntINI differs from the text lookup");

    cmd.WriteDataINI(path.c_str(), section.c_str(), key.c_str(), value.c_str());
    std::string written = ReadWholeFile(path);
    const std::string expected =
        ExpectedAfter(bytes, [&](std::string& c) { return ini::SetValue(c, section, key, value); });
    ORV_FUZZ_CHECK(written == expected, "WriteDataINI left another file than the text edit");
    if (!MustRefuse(section, key, value))
        ORV_FUZZ_CHECK(ReadStringCommand(path, section, key) == std::string(AsRead(value)).substr(0, kMaxValueLength),
                       "a value written through WriteDataINI reads back changed");

    cmd.RemoveDataINI(path.c_str(), section.c_str(), key.c_str());
    std::string after = ReadWholeFile(path);
    ORV_FUZZ_CHECK(after == ExpectedAfter(written, [&](std::string& c) { return ini::RemoveKey(c, section, key); }),
                   "RemoveDataINI left another file than the text edit");

    WriteWholeFile(path, bytes);
    cmd.RemoveSectionINI(path.c_str(), section.c_str());
    after = ReadWholeFile(path);
    ORV_FUZZ_CHECK(after == ExpectedAfter(bytes, [&](std::string& c) { return ini::RemoveSection(c, section); }),
                   "RemoveSectionINI left another file than the text edit");
    ORV_FUZZ_CHECK(FileObjects().first == nullptr, "an INI command left a file open");
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orv::services::InitFileFunctionTable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::fuzz::InputReader in(data, size);
    const std::string section(in.Text());
    const std::string key(in.Text());
    const std::string value(in.Text());
    const std::string contents(in.Rest());
    orv::fuzz::CheckTextFunctions(contents, section, key, value);
    orv::fuzz::CheckCommands(contents, section, key, value);
    return 0;
}
