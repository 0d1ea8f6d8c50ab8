#pragma once
// The engine's file layer: every file the runtime opens (for the program's file commands, loaders,
// savers, the instance folder) is a FileObject made here, and every open, read, seek, tell and
// flush goes through the file function table (host/app/state/file_functions.h), read at each call.
//
// Several file objects may be open on one path. They share a PathShareRecord, keyed by the path
// made absolute and normalised with MakeAbsolutePath, case kept (file names are case-sensitive
// here). The record keeps the file's length as last measured and two lists: the objects that have
// written since the last synchronisation and the objects that have read and may hold read-ahead.
// Before a read, an end-of-file test, a seek or a size query, the pending writes of every object on
// the path are flushed, and when any were, the readers' read-ahead is discarded, so every object
// sees the bytes the others wrote.
//
// Sizes and positions are 64-bit. The layer takes no lock: its callers serialise every call (the
// command lock, or one thread that owns its files). For the same reason its reads and writes skip
// the C library's per-call stream lock.
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"

namespace orv::services {

struct PathShareRecord;

// FileObject::access bits.
inline constexpr std::uint32_t kFileMayRead = 1;
inline constexpr std::uint32_t kFileMayWrite = 2;
inline constexpr std::uint32_t kFileListedReader = 4;  // in the share record's reader list
inline constexpr std::uint32_t kFileListedWriter = 8;  // in the share record's writer list

// One open file (handle type "file"). The handle is the record's address.
struct FileObject {
    FileObject() = default;

    std::uint32_t access = 0;          // kFile* bits
    PathShareRecord* share = nullptr;  // the record of this file's path
    std::FILE* stream = nullptr;       // what the table's open function returned
    std::string path;                  // the normalised path as opened, case kept
    std::uint32_t readDepth = 0;       // nesting depth of read scopes
    bool hasRead = false;              // its stream has read, so its seeks read ahead too
    ListNode<FileObject> allNode;      // in the list of every file object
    ListNode<FileObject> pathNode;     // in the share record's files
    ListNode<FileObject> readerNode;   // in the share record's readers
    ListNode<FileObject> writerNode;   // in the share record's writers
    host::ObjectHeader header{host::HandleType::File, this};
};

// One per path with at least one open file object.
struct PathShareRecord {
    ListNode<PathShareRecord> node;     // in the list of every share record
    std::string key;                    // the normalised absolute path, case kept
    std::int64_t trackedSize = 0;       // the file's length as last measured
    bool sizeStale = false;             // a writer was flushed since: the next size need measures
    IntrusiveList<FileObject> files;    // the file objects open on this path, in order of opening
    IntrusiveList<FileObject> readers;  // objects that read since the last synchronisation
    IntrusiveList<FileObject> writers;  // objects that wrote since the last synchronisation
};

// Every open file object, and every share record, in order of creation.
const IntrusiveList<FileObject>& FileObjects();
const IntrusiveList<PathShareRecord>& PathShareRecords();

// Opening: the path (null counts as empty) is made absolute; the stream is opened through the
// table with a mode of "r+" (read and write, the file must exist), "r" (read) or "w" (write,
// creating or truncating), then "t" when `textMode` is set (line feeds are carriage return and
// line feed in the file) or "b", then "c" (the flush that follows an object's writes commits them
// to the disk; an object that only reads never commits). Null when the file cannot be opened or
// memory runs out; nothing is reported.
FileObject* OpenFileReadWrite(const char* path, bool textMode);
FileObject* OpenFileForRead(const char* path, bool textMode);
FileObject* OpenFileForWrite(const char* path, bool textMode);

// Flushes the object's pending writes, leaves its path's record (freeing it with the path's last
// object), closes the stream and frees the object. Null does nothing.
void CloseFileObject(FileObject* file);

// Reads up to `count` bytes into `destination` in one read scope, stopping at the end of the file
// or at an error (which is cleared). Bytes past the end leave the destination untouched. Gives
// the number of bytes read; 0 when the file may not be read.
std::size_t ReadFileBytes(FileObject* file, void* destination, std::size_t count);

// Writes `count` bytes at the position, stopping at an error (which is cleared). The object is
// listed as a writer; the path is synchronised at the next read scope, end-of-file test, seek or
// size query of any object on it. Gives the number of bytes written; 0 when the file may not be
// written.
std::size_t WriteFileBytes(FileObject* file, const void* source, std::size_t count);

// Moves to `position` from the start, clamped to the file's size; a negative position goes to
// the end. Gives the table seek function's result (0 on success).
int SeekFileObject(FileObject* file, std::int64_t position);

// The position (the table's tell function).
std::int64_t GetFileObjectPos(FileObject* file);

// Synchronises the path and gives the file's size.
std::int64_t GetFileObjectSize(FileObject* file);

// Synchronises the path; true when the position is at or past the file's size.
bool IsFileObjectAtEnd(FileObject* file);

// A read scope, for callers that read several items in a row: the outermost scope synchronises
// the path once. BeginFileRead is false (and opens no scope) when the file may not be read.
bool BeginFileRead(FileObject* file);
void EndFileRead(FileObject* file);

// The record whose key equals `key`, or null.
PathShareRecord* FindPathShareRecord(const std::string& key);

// Measures the file's size into its record. Unless `forced`, first synchronises the path and
// measures only when that flushed a writer (nothing else can have changed the size).
void RefreshTrackedSize(FileObject* file, bool forced);

// Flushes every listed writer of the path; when there was one, also flushes every listed reader,
// which discards its read-ahead. True when a writer was flushed.
bool SyncPathShare(PathShareRecord* record);

// The shutdown step: closes every file object still open.
void CloseAllFiles();

}  // namespace orv::services
