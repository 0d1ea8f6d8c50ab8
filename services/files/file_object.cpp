#include "services/files/file_object.h"

#include <new>

#include "base/path_helpers.h"
#include "host/app/state/file_functions.h"
#include "platform/files/streams.h"

namespace orv::services {

namespace {

IntrusiveList<FileObject> g_files;
IntrusiveList<PathShareRecord> g_shareRecords;

constexpr int kSeekFromStart = 0;
constexpr int kSeekFromEnd = 2;

// Lists the object among its path's readers, so that the next synchronisation that flushes a
// writer discards its read-ahead.
void ListAsReader(FileObject* file) {
    if (file->access & kFileListedReader) return;
    file->access |= kFileListedReader;
    AppendListNode(file->share->readers, file->readerNode, file);
}

void DropReaderMark(FileObject* file) {
    if (!(file->access & kFileListedReader)) return;
    file->access &= ~kFileListedReader;
    UnlinkListNode(file->share->readers, &file->readerNode, false);
    host::FileFunctions.flush(file->stream);
}

void DropWriterMark(FileObject* file) {
    if (!(file->access & kFileListedWriter)) return;
    file->access &= ~kFileListedWriter;
    UnlinkListNode(file->share->writers, &file->writerNode, false);
    host::FileFunctions.flush(file->stream);
    file->share->sizeStale = true;  // what it wrote may have moved the end
}

// Takes the object out of its path's record, freeing the record with its last object.
void LeaveShareRecord(FileObject* file) {
    PathShareRecord* record = file->share;
    if (!record) return;
    DropReaderMark(file);
    DropWriterMark(file);
    UnlinkListNode(record->files, &file->pathNode, false);
    file->share = nullptr;
    if (!record->files.first) {
        UnlinkListNode(g_shareRecords, &record->node, false);
        delete record;
    }
}

void DestroyFileObject(FileObject* file) {
    LeaveShareRecord(file);
    if (file->stream) platform::files::CloseStream(file->stream);
    file->stream = nullptr;
    UnlinkListNode(g_files, &file->allNode, false);
    file->header.Release();
    delete file;
}

FileObject* OpenFileObject(const char* path, const char* baseMode, std::uint32_t access, bool textMode) {
    std::string normalised(TextOrEmpty(path));
    MakeAbsolutePath(normalised);

    auto file = new (std::nothrow) FileObject;
    if (!file) return nullptr;
    AppendListNode(g_files, file->allNode, file);

    const std::string mode = std::string(baseMode) + (textMode ? "t" : "b") + "c";
    file->stream = host::FileFunctions.open(normalised.c_str(), mode.c_str());
    if (!file->stream) {
        DestroyFileObject(file);
        return nullptr;
    }
    file->access = access;
    file->path = normalised;

    PathShareRecord* record = FindPathShareRecord(normalised);
    if (!record) {
        record = new (std::nothrow) PathShareRecord;
        if (!record) {
            DestroyFileObject(file);
            return nullptr;
        }
        record->key = normalised;
        AppendListNode(g_shareRecords, record->node, record);
    }
    file->share = record;
    AppendListNode(record->files, file->pathNode, file);

    host::FileFunctions.seek(file->stream, 0, kSeekFromStart);
    RefreshTrackedSize(file, true);
    host::FileFunctions.flush(file->stream);
    return file;
}

}  // namespace

const IntrusiveList<FileObject>& FileObjects() { return g_files; }
const IntrusiveList<PathShareRecord>& PathShareRecords() { return g_shareRecords; }

FileObject* OpenFileReadWrite(const char* path, bool textMode) {
    return OpenFileObject(path, "r+", kFileMayRead | kFileMayWrite, textMode);
}

FileObject* OpenFileForRead(const char* path, bool textMode) {
    return OpenFileObject(path, "r", kFileMayRead, textMode);
}

FileObject* OpenFileForWrite(const char* path, bool textMode) {
    return OpenFileObject(path, "w", kFileMayWrite, textMode);
}

void CloseFileObject(FileObject* file) {
    if (file) DestroyFileObject(file);
}

PathShareRecord* FindPathShareRecord(const std::string& key) {
    for (auto* node = g_shareRecords.first; node; node = node->next) {
        auto record = node->owner;
        if (record->key == key) return record;
    }
    return nullptr;
}

bool SyncPathShare(PathShareRecord* record) {
    bool flushed = false;
    while (record->writers.first) {
        DropWriterMark(record->writers.first->owner);
        flushed = true;
    }
    if (flushed) {
        // Flushing a reading stream discards its read-ahead, so its next read sees the new bytes.
        while (record->readers.first) DropReaderMark(record->readers.first->owner);
    }
    return flushed;
}

void RefreshTrackedSize(FileObject* file, bool forced) {
    // A read scope's synchronisation flushes writers without measuring: the size is then stale.
    if (!SyncPathShare(file->share) && !forced && !file->share->sizeStale) return;
    const std::int64_t position = host::FileFunctions.tell(file->stream);
    if (position < 0) return;  // a stream without positions: the tracked size stands
    host::FileFunctions.seek(file->stream, 0, kSeekFromEnd);
    const std::int64_t end = host::FileFunctions.tell(file->stream);
    if (end >= 0) {
        file->share->trackedSize = end;
        file->share->sizeStale = false;
    }
    host::FileFunctions.seek(file->stream, position, kSeekFromStart);
    // The C library refills the buffer of a stream that has read before from the block a seek
    // lands in: that read-ahead must go at the next synchronisation like any other.
    if (file->hasRead) ListAsReader(file);
}

bool BeginFileRead(FileObject* file) {
    if (!(file->access & kFileMayRead)) return false;
    if (file->readDepth == 0 && file->share->writers.first) SyncPathShare(file->share);
    ++file->readDepth;
    return true;
}

void EndFileRead(FileObject* file) {
    if (file->readDepth == 0) return;
    if (--file->readDepth == 0) {
        file->hasRead = true;
        ListAsReader(file);
    }
}

// The read and write loops look at the stream's indicators only when a call came out short: a call
// that moved every byte it was asked for met neither the end of the file nor an error.
std::size_t ReadFileBytes(FileObject* file, void* destination, std::size_t count) {
    if (!destination || !BeginFileRead(file)) return 0;
    auto bytes = static_cast<char*>(destination);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t n = host::FileFunctions.read(bytes + done, 1, count - done, file->stream);
        done += n;
        if (done >= count) break;
        if (host::FileFunctions.atEnd(file->stream)) break;
        if (host::FileFunctions.hasError(file->stream)) {
            host::FileFunctions.clearError(file->stream);
            break;
        }
        if (n == 0) break;
    }
    EndFileRead(file);
    return done;
}

std::size_t WriteFileBytes(FileObject* file, const void* source, std::size_t count) {
    if (!(file->access & kFileMayWrite) || !source) return 0;
    DropReaderMark(file);
    // The first write since the path was last synchronised starts from clear indicators; until the
    // next synchronisation only this loop touches them, and it clears any error it meets.
    const bool firstWrite = !(file->access & kFileListedWriter);
    if (firstWrite) host::FileFunctions.clearError(file->stream);
    auto bytes = static_cast<const char*>(source);
    std::size_t done = 0;
    while (done < count) {
        // Unlocked: the layer's callers serialise every call on a file object's stream.
        const std::size_t n = fwrite_unlocked(bytes + done, 1, count - done, file->stream);
        done += n;
        if (done >= count) break;
        if (host::FileFunctions.hasError(file->stream)) {
            host::FileFunctions.clearError(file->stream);
            break;
        }
        if (n == 0) break;
    }
    if (firstWrite) {
        file->access |= kFileListedWriter;
        AppendListNode(file->share->writers, file->writerNode, file);
        // The flush that drops the writer mark commits what this object wrote.
        platform::files::NoteStreamWritten(file->stream);
    }
    return done;
}

int SeekFileObject(FileObject* file, std::int64_t position) {
    RefreshTrackedSize(file, false);
    const std::int64_t size = file->share->trackedSize;
    if (position < 0 || position > size) position = size;
    const int result = host::FileFunctions.seek(file->stream, position, kSeekFromStart);
    if (file->hasRead) ListAsReader(file);  // the seek may have read ahead (RefreshTrackedSize)
    return result;
}

std::int64_t GetFileObjectPos(FileObject* file) { return host::FileFunctions.tell(file->stream); }

std::int64_t GetFileObjectSize(FileObject* file) {
    RefreshTrackedSize(file, false);
    return file->share->trackedSize;
}

bool IsFileObjectAtEnd(FileObject* file) {
    RefreshTrackedSize(file, false);
    return host::FileFunctions.tell(file->stream) >= file->share->trackedSize;
}

void CloseAllFiles() {
    while (g_files.first) DestroyFileObject(g_files.first->owner);
}

}  // namespace orv::services
