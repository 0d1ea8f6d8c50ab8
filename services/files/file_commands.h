#pragma once
// The work behind the file commands, for the commands themselves and for other subsystems (the
// loaders and savers, the INI and sound code) that read and write the program's files the same way.
//
// Values are little-endian with no length prefix or alignment: a byte, a short (2 bytes), an
// integer or a single-precision float (4 bytes). A zero-terminated text is its bytes and one zero
// byte; a line is its bytes and one line feed (a text-mode file holds carriage return and line
// feed). Reads at the end of the file or on a file that may not be read give 0 for the missing
// bytes; writes on a file that may not be written do nothing.
#include <cstdint>
#include <string>

#include "services/banks/bank.h"
#include "services/files/file_object.h"

namespace orv::services {

std::int32_t ReadFileByte(FileObject* file);   // 0..255
std::int32_t ReadFileShort(FileObject* file);  // sign-extended
std::int32_t ReadFileInt(FileObject* file);
float ReadFileFloat(FileObject* file);

// Reads up to and including a zero byte (or to the end of the file) and gives the bytes before it.
// False, with `text` untouched, when the file may not be read.
bool ReadFileCString(FileObject* file, std::string& text);
// As ReadFileCString, but a line feed ends the line as well, and every carriage return is dropped.
bool ReadFileLine(FileObject* file, std::string& text);

// A new bank holding the next `count` bytes of the file (the rest of the file when `count` is
// negative); bytes past the end stay 0. Null when the bank cannot be made at that size.
Bank* ReadFileToNewBank(FileObject* file, std::int32_t count);
// Reads into the bank at `offset` (negative counts as 0) up to `count` bytes (to the bank's end when
// negative), never past the bank's size or the file's end. A null bank does nothing.
void ReadFileToBank(FileObject* file, Bank* bank, std::int32_t offset, std::int32_t count);

void WriteFileByte(FileObject* file, std::int32_t value);   // the low byte
void WriteFileShort(FileObject* file, std::int32_t value);  // the low two bytes
void WriteFileInt(FileObject* file, std::int32_t value);
void WriteFileFloat(FileObject* file, float value);
void WriteFileCString(FileObject* file, const char* text);  // null is the empty text
void WriteFileLine(FileObject* file, const char* text);
// Writes the bank's bytes from `offset` (negative counts as 0), `count` of them (to the bank's end
// when negative), clamped to the bank's size. A null bank does nothing.
void WriteFileFromBankRange(FileObject* file, const Bank* bank, std::int32_t offset, std::int32_t count);
void WriteFileFromBank(FileObject* file, const Bank* bank, std::int32_t count);

// Whole files by path, the paths taken as given. Each uses the file function table's override when
// one is installed.
// Copies, replacing an existing destination; copying a file onto itself leaves it as it is.
void CopyFileByPath(const char* source, const char* destination);
// Moves or renames a file or folder, also across file systems (a file only); an existing
// destination is never replaced. 1 on success, else 0.
std::int32_t MoveFileByPath(const char* source, const char* destination);
// The table's remove function: 0 on success.
std::int32_t RemoveFileByPath(const char* path);

// What the path names: 0 nothing, 1 a file, 2 a folder. A path with "*" or "?" in its last part
// answers for its first match, in the order the file system lists the folder.
std::int32_t GetPathKind(const char* path);
// The file's size in bytes (the size of the bytes written so far when the program has it open);
// 0 for nothing or a folder. Wildcards as in GetPathKind. Sizes beyond 2^31 - 1 give 2^31 - 1.
std::int64_t GetFileSizeByPath(const char* path);

// A new temporary file of the kind in the program's side of the instance folder; false when the
// kind is empty, is not a plain name ("/", "\", "." or ".."), or the file cannot be made.
bool MakeUserTempFile(const char* kind, std::string& path);

// The size or position as a command's 32-bit result: values beyond 2^31 - 1 give 2^31 - 1.
std::int32_t ClampFileOffset(std::int64_t value);

}  // namespace orv::services
