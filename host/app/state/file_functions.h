#pragma once
// The file function table: the functions through which the file layer opens, reads, seeks and
// walks files and folders. Developer-data cells 5 to 23 are this table, cell 5 its first entry, so
// that a plug-in can redirect every file access of the engine by storing its own functions there.
// Offsets, positions and sizes are 64-bit; a folder walk reports entries in a FindData record.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace orv::host {

// One folder entry as the find functions report it.
struct FindData {
    std::uint32_t attributes;     // kFindDirectory for a folder
    std::int64_t lastAccessTime;  // nanoseconds since 1970-01-01 UTC
    std::int64_t lastWriteTime;   // nanoseconds since 1970-01-01 UTC
    std::uint64_t size;           // bytes
    char name[256];               // the entry's name, zero-terminated
};
inline constexpr std::uint32_t kFindDirectory = 0x10;

// What findFirst returns when nothing matches.
inline constexpr std::intptr_t kInvalidSearch = -1;

using FileOpenFunction = std::FILE* (*)(const char* path, const char* mode);
using FileReadFunction = std::size_t (*)(void* destination, std::size_t size, std::size_t count, std::FILE* stream);
using FileSeekFunction = int (*)(std::FILE* stream, std::int64_t offset, int origin);  // 0 on success
using FileTellFunction = std::int64_t (*)(std::FILE* stream);
using FileStreamFunction = int (*)(std::FILE* stream);
using FileClearErrorFunction = void (*)(std::FILE* stream);
using FileRemoveFunction = int (*)(const char* path);                           // 0 on success
using FileCopyFunction = int (*)(const char* source, const char* destination);  // result ignored
using FileMoveFunction = std::int32_t (*)(const char* source, const char* destination);
using FileExistsFunction = std::int32_t (*)(const char* path);  // 0 nothing there, 1 file, 2 folder
using FileSizeFunction = std::int64_t (*)(const char* path);
using FolderFunction = bool (*)(const char* path);                                           // true on success
using FindFirstFunction = std::intptr_t (*)(const char* pattern, FindData* entry);           // or kInvalidSearch
using FindNextFunction = int (*)(std::intptr_t search, FindData* entry);                     // non-zero: found one
using SetCurrentFolderFunction = int (*)(const char* path);                                  // non-zero on success
using GetCurrentFolderFunction = std::uint32_t (*)(std::uint32_t bufferSize, char* buffer);  // length

// The table in cell order. The standard cells (5 to 13 and 20 to 23) always hold a function once
// the file layer has filled them at start-up; the override cells (14 to 19) are null unless a
// plug-in installs an override.
struct FileFunctionTable {
    FileOpenFunction open;                      // cell 5
    FileReadFunction read;                      // cell 6
    FileSeekFunction seek;                      // cell 7
    FileTellFunction tell;                      // cell 8
    FileStreamFunction flush;                   // cell 9
    FileStreamFunction atEnd;                   // cell 10
    FileStreamFunction hasError;                // cell 11
    FileClearErrorFunction clearError;          // cell 12
    FileRemoveFunction remove;                  // cell 13
    FileCopyFunction copyOverride;              // cell 14
    FileMoveFunction moveOverride;              // cell 15
    FileExistsFunction existsOverride;          // cell 16
    FileSizeFunction sizeOverride;              // cell 17
    FolderFunction makeFolderOverride;          // cell 18
    FolderFunction removeFolderOverride;        // cell 19
    FindFirstFunction findFirst;                // cell 20
    FindNextFunction findNext;                  // cell 21
    SetCurrentFolderFunction setCurrentFolder;  // cell 22
    GetCurrentFolderFunction getCurrentFolder;  // cell 23
};

inline constexpr int kFirstFileFunctionCell = 5;
inline constexpr int kLastFileFunctionCell = 23;

// The table that the file layer calls through; read at every use, so a replacement takes effect
// at the next operation.
extern FileFunctionTable FileFunctions;

// The file layer's start-up: records `standard` as the platform's own functions and puts them
// in the table. A standard cell whose function goes away with an unloaded plug-in gets its
// standard function back.
void SetStandardFileFunctions(const FileFunctionTable& standard);

// Whether a cell must always hold a function (5 to 13, 20 to 23).
bool IsStandardFileFunctionCell(int cell);

}  // namespace orv::host
