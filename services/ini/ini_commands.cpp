// The INI commands. The file name is made absolute first, so a bare name means a file in the
// current folder. The file is read and written whole through the file layer in binary mode, so
// the reader sees every line end as it is on disk (CR LF, LF or CR) and an edit writes back the
// lines it did not touch byte for byte; lines added to a new file end with CR LF. A writing
// command creates a file that does not exist yet; one that exists but cannot be read is left
// alone rather than replaced. Nothing is reported.

#include <cstring>
#include <new>
#include <string>

#include "base/engine_memory.h"
#include "base/path_helpers.h"
#include "gen/commands/ini.h"
#include "platform/files/path_presence.h"
#include "services/files/file_object.h"
#include "services/ini/ini_text.h"

namespace orv::services {
namespace {

// Texts handed out by ReadStringINI are cut to this many characters.
constexpr std::size_t kMaxValueLength = 259;

std::string IniPath(const char* file) {
    std::string path(TextOrEmpty(file));
    MakeAbsolutePath(path);
    return path;
}

// False when the file cannot be opened, or is larger than the memory there is to hold it.
bool ReadIniFile(const std::string& path, std::string& contents) {
    contents.clear();
    FileObject* file = OpenFileForRead(path.c_str(), false);
    if (file == nullptr) return false;
    // As many bytes as the file holds, and no more: a device that never ends (whose size is 0) is
    // read as empty instead of without end.
    const std::int64_t size = GetFileObjectSize(file);
    bool read = size >= 0;
    try {
        contents.resize(read ? static_cast<std::size_t>(size) : 0);
        contents.resize(ReadFileBytes(file, contents.data(), contents.size()));
    } catch (const std::bad_alloc&) {
        contents.clear();
        read = false;
    }
    CloseFileObject(file);
    return read;
}

void WriteIniFile(const std::string& path, const std::string& contents) {
    FileObject* file = OpenFileForWrite(path.c_str(), false);
    if (file == nullptr) return;
    WriteFileBytes(file, contents.data(), contents.size());
    CloseFileObject(file);
}

// Reads the file, lets `edit` change its contents and writes them back when they changed; a file
// that does not exist is created, empty when the edit changes nothing. A file that cannot be read
// whole, or an edit that runs out of memory, leaves the file as it was.
template <typename Edit>
void EditIniFile(const char* file, Edit edit) {
    try {
        const std::string path = IniPath(file);
        std::string contents;
        const bool existed = ReadIniFile(path, contents);
        if (!existed && platform::files::PathIsPresent(path)) return;
        if (edit(contents) || !existed) WriteIniFile(path, contents);
    } catch (const std::bad_alloc&) {
    }
}

// False when the value is not there or the file cannot be searched in the memory there is.
bool LookUp(const char* file, const char* section, const char* key, std::string& value) {
    try {
        std::string contents;
        return ReadIniFile(IniPath(file), contents) &&
               ini::FindValue(contents, TextOrEmpty(section), TextOrEmpty(key), value);
    } catch (const std::bad_alloc&) {
        value = std::string();
        return false;
    }
}

}  // namespace

}  // namespace orv::services

namespace orv::cmd {

using namespace orv::services;

void WriteDataINI(const char* file, const char* section, const char* key, const char* value) {
    EditIniFile(file, [&](std::string& contents) {
        return ini::SetValue(contents, TextOrEmpty(section), TextOrEmpty(key), TextOrEmpty(value));
    });
}

void RemoveSectionINI(const char* file, const char* section) {
    EditIniFile(file, [&](std::string& contents) { return ini::RemoveSection(contents, TextOrEmpty(section)); });
}

void RemoveDataINI(const char* file, const char* section, const char* key) {
    EditIniFile(
        file, [&](std::string& contents) { return ini::RemoveKey(contents, TextOrEmpty(section), TextOrEmpty(key)); });
}

std::int32_t ReadIntINI(const char* file, const char* section, const char* key) {
    std::string value;
    return LookUp(file, section, key, value) ? ini::IntegerPrefix(value) : 0;
}

void ReadStringINI(char** result, const char* file, const char* section, const char* key) {
    if (result == nullptr) return;
    std::string value;
    LookUp(file, section, key, value);
    if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
    if (char* text = CopyTextToEngineMemory(value.c_str())) *result = text;
}

}  // namespace orv::cmd
