// The file commands: typed reads and writes on file objects, bank transfers, and whole files by
// path. A file handle is the FileObject's address, a bank handle the Bank's; the validating entries
// have checked both before a bare entry runs.

#include "services/files/file_commands.h"

#include <stdio.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "base/engine_memory.h"
#include "base/handles.h"
#include "base/path_helpers.h"
#include "gen/commands/files.h"
#include "host/app/state/file_functions.h"
#include "host/app/state/instance_folder.h"
#include "platform/files/file_copy.h"
#include "platform/files/folder_search.h"

namespace orv::services {

namespace {

// `Count` bytes read into a zeroed value, little-endian.
template <std::size_t Count>
std::uint32_t ReadLittleEndian(FileObject* file) {
    // Zeroed because a read can come up short: with a single byte 0x34 left, a two-byte read gives
    // 0x0034.
    std::uint8_t bytes[Count] = {};
    ReadFileBytes(file, bytes, Count);
    std::uint32_t value = 0;
    // The bytes 0x34 0x12 become 0x34 | 0x12 << 8 = 0x1234, whatever the machine's own byte order.
    for (std::size_t i = 0; i < Count; ++i) value |= std::uint32_t{bytes[i]} << (8 * i);
    return value;
}

// Splits the value by shifting, so the order in the file does not depend on the machine. With a
// Count of 2, 0x11234 is written as 0x34 0x12 and the higher bits are lost.
template <std::size_t Count>
void WriteLittleEndian(FileObject* file, std::uint32_t value) {
    std::uint8_t bytes[Count];
    for (std::size_t i = 0; i < Count; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    WriteFileBytes(file, bytes, Count);
}

// Reads bytes up to a zero byte, or also a line feed when `lines`; carriage returns are dropped
// from lines.
bool ReadTerminated(FileObject* file, std::string& text, bool lines) {
    // One read scope spans the whole loop. The scopes that ReadFileBytes opens for single bytes
    // nest inside it, so the object is listed as a reader when this scope ends and not after each
    // byte. It is entered before the clear so that a refused read leaves the caller's text alone.
    if (!BeginFileRead(file)) return false;
    text.clear();
    while (!IsFileObjectAtEnd(file)) {
        char byte = 0;
        if (ReadFileBytes(file, &byte, 1) != 1) break;
        if (byte == '\0' || (lines && byte == '\n')) break;
        // Dropped wherever it stands: "a\r\n" gives "a", and "a\rb" gives "ab".
        if (lines && byte == '\r') continue;
        text.push_back(byte);
    }
    // Both breaks and the normal end arrive here, which balances the depth that BeginFileRead
    // raised. With a scope left open, later reads would no longer synchronise with the path's
    // writers as they begin.
    EndFileRead(file);
    return true;
}

void SetTextResult(char** result, const std::string& text) {
    if (result) *result = CopyTextToEngineMemory(text.c_str());
}

// The range [offset, end) of the bank that a transfer of `count` bytes from `offset` covers: a
// negative offset counts as 0, a negative count runs to the bank's end, and the end is clamped to
// the bank's size. The length; 0 or less when there is nothing to move.
std::int64_t BankRange(const Bank* bank, std::int32_t& offset, std::int32_t count) {
    if (offset < 0) offset = 0;
    const std::int64_t size = bank->size;
    // Worked out in 64 bits so that offset plus count cannot overflow. With size 10, offset 8 and
    // count 5, the end is 13, clamped to 10, and the length is 2. Offset 12 with count -1 gives
    // 22, clamped to 10, and a length of -2, which callers take as nothing to move.
    std::int64_t end = count < 0 ? std::int64_t{offset} + size : std::int64_t{offset} + count;
    end = std::min(end, size);
    return end - offset;
}

// Writes the bytes that the file layer has pending for the path, so that the system sees them.
void SyncPendingWrites(const char* path) {
    std::string key(TextOrEmpty(path));
    MakeAbsolutePath(key);
    // Records are keyed by the absolute path and exist only while a file object has that path
    // open, so for other paths there is nothing to flush.
    if (PathShareRecord* record = FindPathShareRecord(key)) SyncPathShare(record);
}

// Looks the normalised path up as the system lists its folder: the first match, or false.
bool FindFirstEntry(const char* path, platform::files::FolderEntry& entry) {
    std::string normalised(TextOrEmpty(path));
    MakeAbsolutePath(normalised);
    if (normalised == "/") {  // the root has no entry in a folder above it
        entry = platform::files::FolderEntry{};
        entry.isFolder = true;
        return true;
    }
    const std::intptr_t search = platform::files::BeginFolderSearch(normalised.c_str(), entry);
    if (search == platform::files::kNoFolderSearch) return false;
    // The entry was filled in when the search began, so the search can be ended at once; only the
    // first match is wanted.
    platform::files::EndFolderSearch(search);
    return true;
}

// Refusing both separators and the two dot names keeps the text a single name that cannot lead
// into another folder.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

std::int32_t ClampFileOffset(std::int64_t value) {
    // Both ends are clamped: 3000000000 becomes 2147483647, while a small negative such as -1
    // passes through unchanged.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::int32_t ReadFileByte(FileObject* file) { return static_cast<std::int32_t>(ReadLittleEndian<1>(file)); }
// The 16-bit cast carries the sign: the bytes 0xFF 0xFF give -1, whereas ReadFileByte gives 255
// for 0xFF.
std::int32_t ReadFileShort(FileObject* file) { return static_cast<std::int16_t>(ReadLittleEndian<2>(file)); }
std::int32_t ReadFileInt(FileObject* file) { return static_cast<std::int32_t>(ReadLittleEndian<4>(file)); }
float ReadFileFloat(FileObject* file) { return std::bit_cast<float>(ReadLittleEndian<4>(file)); }

bool ReadFileCString(FileObject* file, std::string& text) { return ReadTerminated(file, text, false); }
bool ReadFileLine(FileObject* file, std::string& text) { return ReadTerminated(file, text, true); }

void ReadFileToBank(FileObject* file, Bank* bank, std::int32_t offset, std::int32_t count) {
    if (!bank) return;
    std::int64_t n = BankRange(bank, offset, count);
    const std::int64_t left = GetFileObjectSize(file) - GetFileObjectPos(file);
    // The file's remainder limits the length as well as the bank: with 10 bytes left in the file
    // and room for 64, the transfer is 10 bytes.
    n = std::min(n, left);
    if (n <= 0) return;
    const auto length = static_cast<std::int32_t>(n);
    // Straight into the bank when the range lies in one chunk; else through a block. Only the bytes
    // that were read reach the bank.
    if (std::uint8_t* at = ContiguousBankBytes(bank, offset, static_cast<std::uint32_t>(length))) {
        ReadFileBytes(file, at, static_cast<std::size_t>(length));
        return;
    }
    // Allocated before the read, so a failure here leaves both the file position and the bank as
    // they were.
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]);
    if (!block) return;
    const std::size_t read = ReadFileBytes(file, block.get(), static_cast<std::size_t>(length));
    WriteBankBytes(bank, block.get(), offset, static_cast<std::int32_t>(read));
}

Bank* ReadFileToNewBank(FileObject* file, std::int32_t count) {
    // The rest of the file, clamped because the count is a signed 32-bit value. At the end of the
    // file this is 0, which skips the resize and yields an empty bank, not null.
    if (count < 0) count = ClampFileOffset(GetFileObjectSize(file) - GetFileObjectPos(file));
    Bank* bank = NewBank(0);
    if (!bank) return nullptr;
    if (count > 0) {
        ResizeBank(bank, count);
        // Whether the resize worked is judged by the size it left. On a mismatch the bank is
        // deleted here, since the caller gets no pointer to it, and the file has not been read
        // yet.
        if (bank->size != static_cast<std::uint32_t>(count)) {
            DeleteBank(bank);
            return nullptr;
        }
    }
    ReadFileToBank(file, bank, 0, count);
    return bank;
}

// Only the low byte survives, so 300 is written as 44.
void WriteFileByte(FileObject* file, std::int32_t value) {
    WriteLittleEndian<1>(file, static_cast<std::uint32_t>(value));
}
void WriteFileShort(FileObject* file, std::int32_t value) {
    WriteLittleEndian<2>(file, static_cast<std::uint32_t>(value));
}
void WriteFileInt(FileObject* file, std::int32_t value) {
    WriteLittleEndian<4>(file, static_cast<std::uint32_t>(value));
}
void WriteFileFloat(FileObject* file, float value) { WriteLittleEndian<4>(file, std::bit_cast<std::uint32_t>(value)); }

void WriteFileCString(FileObject* file, const char* text) {
    if (!text) text = "";
    // The extra byte is the terminator that ReadFileCString stops at: "ab" writes 3 bytes, and a
    // null text writes the single zero.
    WriteFileBytes(file, text, std::strlen(text) + 1);
}

void WriteFileLine(FileObject* file, const char* text) {
    // A null text skips this write but not the line feed, so it reads back as an empty line.
    if (text) WriteFileBytes(file, text, std::strlen(text));
    WriteFileBytes(file, "\n", 1);
}

void WriteFileFromBankRange(FileObject* file, const Bank* bank, std::int32_t offset, std::int32_t count) {
    if (!bank) return;
    // Only the bank limits the length here, unlike in ReadFileToBank, because a write may extend
    // the file.
    const std::int64_t n = BankRange(bank, offset, count);
    if (n <= 0) return;
    const auto length = static_cast<std::int32_t>(n);
    if (const std::uint8_t* at = ContiguousBankBytes(bank, offset, static_cast<std::uint32_t>(length))) {
        WriteFileBytes(file, at, static_cast<std::size_t>(length));
        return;
    }
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]);
    if (!block) return;
    // The range spans chunks, so it is gathered into one block first and reaches the file in a
    // single write.
    ReadBankBytes(bank, block.get(), offset, length);
    WriteFileBytes(file, block.get(), static_cast<std::size_t>(length));
}

void WriteFileFromBank(FileObject* file, const Bank* bank, std::int32_t count) {
    WriteFileFromBankRange(file, bank, 0, count);
}

void CopyFileByPath(const char* source, const char* destination) {
    // An override takes over completely and gets the arguments as given, null included; the null
    // check and the flush below belong to the built-in copy.
    if (host::FileFunctions.copyOverride) {
        host::FileFunctions.copyOverride(source, destination);
        return;
    }
    if (!source || !destination) return;
    // The copy works on the file by path, not through the program's open streams, so bytes still
    // buffered in those would be missing from it.
    SyncPendingWrites(source);
    platform::files::CopyFileBytes(source, destination, false);
}

std::int32_t MoveFileByPath(const char* source, const char* destination) {
    // The override's own result is returned unchanged, not reduced to 1 or 0 like the built-in
    // move's.
    if (host::FileFunctions.moveOverride) return host::FileFunctions.moveOverride(source, destination);
    if (!source || !destination) return 0;
    SyncPendingWrites(source);
    return platform::files::MoveFileNoReplace(source, destination) ? 1 : 0;
}

// Zero means success here, the opposite of MoveFileByPath.
std::int32_t RemoveFileByPath(const char* path) { return host::FileFunctions.remove(path); }

std::int32_t GetPathKind(const char* path) {
    // The override must use the same 0, 1 and 2: OpenDirectoryObject tests for 2 and
    // ChangeCurrentDirectory for 1.
    if (host::FileFunctions.existsOverride) return host::FileFunctions.existsOverride(path);
    platform::files::FolderEntry entry;
    if (!FindFirstEntry(path, entry)) return 0;
    return entry.isFolder ? 2 : 1;
}

std::int64_t GetFileSizeByPath(const char* path) {
    if (host::FileFunctions.sizeOverride)
        return std::min<std::int64_t>(host::FileFunctions.sizeOverride(path), INT32_MAX);
    std::string key(TextOrEmpty(path));
    MakeAbsolutePath(key);
    // A path the program has open: its writers are flushed and the size measured through them.
    if (PathShareRecord* record = FindPathShareRecord(key); record && record->files.first) {
        // Any object on the path will do, since the tracked size belongs to the shared record.
        // Without force it is measured again only when writers were just flushed or the size is
        // marked stale.
        RefreshTrackedSize(record->files.first->owner, false);
        return std::min<std::int64_t>(record->trackedSize, INT32_MAX);
    }
    platform::files::FolderEntry entry;
    if (!FindFirstEntry(path, entry) || entry.isFolder) return 0;
    // The minimum is taken while the size is still unsigned, so a huge value cannot turn negative
    // in the cast.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(entry.size, INT32_MAX));
}

bool MakeUserTempFile(const char* kind, std::string& path) {
    const std::string_view name = TextOrEmpty(kind);
    // Checked before anything is created, so a refused kind leaves `path` untouched.
    if (!IsPlainName(name)) return false;
    return host::MakeInstanceTempFile(path, std::string(name), true);
}

}  // namespace orv::services

namespace orv::cmd {

using namespace orv::services;

std::uintptr_t OpenFile(const char* path, std::int32_t textMode) {
    // Only the low byte of the flag counts: 1 selects text mode, 256 selects binary. A failed open
    // gives the handle 0.
    return reinterpret_cast<std::uintptr_t>(OpenFileReadWrite(path, (textMode & 0xFF) != 0));
}
std::uintptr_t ReadFile(const char* path, std::int32_t textMode) {
    return reinterpret_cast<std::uintptr_t>(OpenFileForRead(path, (textMode & 0xFF) != 0));
}
std::uintptr_t WriteFile(const char* path, std::int32_t textMode) {
    return reinterpret_cast<std::uintptr_t>(OpenFileForWrite(path, (textMode & 0xFF) != 0));
}
void CloseFile(std::uintptr_t file) { CloseFileObject(FromHandle<FileObject>(file)); }

std::int32_t ReadByte(std::uintptr_t file) { return ReadFileByte(FromHandle<FileObject>(file)); }
std::int32_t ReadShort(std::uintptr_t file) { return ReadFileShort(FromHandle<FileObject>(file)); }
std::int32_t ReadInt(std::uintptr_t file) { return ReadFileInt(FromHandle<FileObject>(file)); }
float ReadFloat(std::uintptr_t file) { return ReadFileFloat(FromHandle<FileObject>(file)); }

void ReadString(char** result, std::uintptr_t file) {
    std::string text;
    // At the end of a readable file this still succeeds and stores an empty text; `*result` keeps
    // its old value only when the file may not be read.
    if (ReadFileCString(FromHandle<FileObject>(file), text)) SetTextResult(result, text);
}
void ReadLine(char** result, std::uintptr_t file) {
    std::string text;
    if (ReadFileLine(FromHandle<FileObject>(file), text)) SetTextResult(result, text);
}

void ReadToPtr(std::uintptr_t file, void* memory, std::int32_t count) {
    // A negative count would become an enormous size in the cast, so it is stopped here. The
    // memory must hold `count` bytes; after a short read the remainder keeps its old contents.
    if (count > 0) ReadFileBytes(FromHandle<FileObject>(file), memory, static_cast<std::size_t>(count));
}
std::uintptr_t ReadBank(std::uintptr_t file, std::int32_t count) {
    return reinterpret_cast<std::uintptr_t>(ReadFileToNewBank(FromHandle<FileObject>(file), count));
}
void ReadToBank(std::uintptr_t file, std::uintptr_t bank, std::int32_t offset, std::int32_t count) {
    ReadFileToBank(FromHandle<FileObject>(file), FromHandle<Bank>(bank), offset, count);
}

void WriteByte(std::uintptr_t file, std::int32_t value) { WriteFileByte(FromHandle<FileObject>(file), value); }
void WriteShort(std::uintptr_t file, std::int32_t value) { WriteFileShort(FromHandle<FileObject>(file), value); }
void WriteInt(std::uintptr_t file, std::int32_t value) { WriteFileInt(FromHandle<FileObject>(file), value); }
void WriteFloat(std::uintptr_t file, float value) { WriteFileFloat(FromHandle<FileObject>(file), value); }
void WriteString(std::uintptr_t file, const char* text) { WriteFileCString(FromHandle<FileObject>(file), text); }
void WriteLine(std::uintptr_t file, const char* text) { WriteFileLine(FromHandle<FileObject>(file), text); }
void WriteFromPtr(std::uintptr_t file, void* memory, std::int32_t count) {
    if (count > 0) WriteFileBytes(FromHandle<FileObject>(file), memory, static_cast<std::size_t>(count));
}
void WriteBank(std::uintptr_t file, std::uintptr_t bank, std::int32_t count) {
    WriteFileFromBank(FromHandle<FileObject>(file), FromHandle<Bank>(bank), count);
}
void WriteFromBank(std::uintptr_t file, std::uintptr_t bank, std::int32_t offset, std::int32_t count) {
    WriteFileFromBankRange(FromHandle<FileObject>(file), FromHandle<Bank>(bank), offset, count);
}

void CloneFile(const char* source, const char* destination) { CopyFileByPath(source, destination); }
std::int32_t RelocateFile(const char* source, const char* destination) { return MoveFileByPath(source, destination); }
std::int32_t RemoveFile(const char* path) { return RemoveFileByPath(path); }
// Gives the kind and not a plain yes or no, so a folder answers 2.
std::int32_t FileExists(const char* path) { return GetPathKind(path); }
std::int32_t FileSize(const char* path) { return ClampFileOffset(GetFileSizeByPath(path)); }

std::int32_t SeekFile(std::uintptr_t file, std::int32_t position) {
    // A position below 0 or past the size moves to the end of the file, so -1 is a way to append.
    // The result is that of the table's seek function.
    return SeekFileObject(FromHandle<FileObject>(file), position);
}
std::int32_t FilePos(std::uintptr_t file) { return ClampFileOffset(GetFileObjectPos(FromHandle<FileObject>(file))); }
// Compares the position with the tracked size instead of asking the stream, so it turns 1 as soon
// as the last byte is read, without a further read having to fail.
std::int32_t Eof(std::uintptr_t file) { return IsFileObjectAtEnd(FromHandle<FileObject>(file)) ? 1 : 0; }
std::int32_t GetFileSize(std::uintptr_t file) {
    return ClampFileOffset(GetFileObjectSize(FromHandle<FileObject>(file)));
}
// Gives the absolute path stored at opening, which may differ from the text the caller opened the
// file with.
void GetFileName(char** result, std::uintptr_t file) { SetTextResult(result, FromHandle<FileObject>(file)->path); }

void MakeTempFile(char** result, const char* kind) {
    std::string path;
    if (MakeUserTempFile(kind, path)) SetTextResult(result, path);
}

}  // namespace orv::cmd
