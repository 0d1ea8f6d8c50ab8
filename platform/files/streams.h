#pragma once
// Buffered file streams with the mode letters that the engine's file layer passes, and the folder
// walk of the file function table, over the C library and POSIX.
//
// A mode text is a base, "r" (read), "r+" (read and write, the file must exist) or "w" (write,
// creating or truncating), followed by any of:
// - "b": bytes pass unchanged (the default);
// - "t": text mode: every line feed written reaches the file as carriage return and line feed,
//   and a carriage return directly before a line feed is dropped on reading. Positions and sizes of
//   a text stream count the bytes in the file. A text stream keeps no read-ahead and no pending
//   writes of its own, so its positions are exact and a flush never leaves stale data;
// - "c": commit: a flush commits the file's data to the disk when data was written through the
//   stream since its last commit (see NoteStreamWritten). A stream opened with "r" never writes,
//   so it never commits.
// A flush of a stream opened for reading discards its read-ahead, so the next read comes from the
// file. Folders are not opened as streams.
#include <cstdint>
#include <cstdio>
#include <string>

namespace orv::platform::files {

// Opens a stream as above; null when the file cannot be opened, the mode text is not one of the
// above, or the path names a folder.
std::FILE* OpenStream(const char* path, const char* mode);

// Moves to `offset` from the start (origin 0), the position (1) or the end (2); 0 on success, and
// the end-of-file indicator is cleared. TellStream gives the position, -1 on failure.
int SeekStream(std::FILE* stream, std::int64_t offset, int origin);
std::int64_t TellStream(std::FILE* stream);

// Writes out pending data, discards read-ahead and clears the end-of-file indicator, so the next
// read comes from the file; with "c", and when data was written through the stream since its last
// commit, commits the file's data to the disk. 0 on success, EOF on failure (a failed commit stays
// due for the next flush).
int FlushStream(std::FILE* stream);

// Records that data has been or is about to be written through the stream, so that its next flush
// commits. Writes reach the C library's buffers and the file without passing through this layer,
// so the writer of a "c" stream says so here: once after each flush is enough, since a flush's
// commit covers everything written before it. Streams without "c", and streams this layer did not
// open, are left alone.
void NoteStreamWritten(std::FILE* stream);

// How many commits flushes have made since the process started.
std::uint64_t StreamCommitCount();

// Closes a stream from OpenStream (or any other stream); 0 on success. Streams from OpenStream
// should be closed here, which forgets what OpenStream recorded of them; one closed with fclose
// leaves that record until another stream takes its address.
int CloseStream(std::FILE* stream);

// The attributes a folder walk reports for an entry that is not a folder.
inline constexpr std::uint32_t kFindNormalFile = 0x80;

}  // namespace orv::platform::files
