#include "platform/files/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv::platform::files {

namespace {

struct ParsedMode {
    int flags = 0;                // open flags of the base
    const char* streamMode = "";  // the base for the C library
    bool text = false;
    bool commit = false;
};

bool ParseMode(const char* mode, ParsedMode& parsed) {
    if (!mode) return false;
    std::string_view text(mode);
    if (text.substr(0, 2) == "r+") {
        parsed.flags = O_RDWR;
        parsed.streamMode = "r+";
        text.remove_prefix(2);
    } else if (text.substr(0, 1) == "r") {
        parsed.flags = O_RDONLY;
        parsed.streamMode = "r";
        text.remove_prefix(1);
    } else if (text.substr(0, 1) == "w") {
        parsed.flags = O_WRONLY | O_CREAT | O_TRUNC;
        parsed.streamMode = "w";
        text.remove_prefix(1);
    } else {
        return false;
    }
    bool binary = false;
    for (char letter : text) {
        if (letter == 't')
            parsed.text = true;
        else if (letter == 'b')
            binary = true;
        else if (letter == 'c')
            parsed.commit = true;
        else
            return false;
    }
    return !(binary && parsed.text);
}

// What the layer knows of a stream beyond the C library: the descriptor of a text stream (whose
// positions it keeps itself), whether flushes commit, and whether data was written since the last
// commit.
struct StreamInfo {
    int descriptor = -1;
    bool text = false;
    bool commit = false;
    bool written = false;
};

std::mutex g_streamsLock;
std::unordered_map<std::FILE*, StreamInfo> g_streams;
std::atomic<std::uint64_t> g_commits{0};

// The entry of a stream, or null; the caller holds g_streamsLock. An entry outlives its stream
// when the stream was closed with fclose rather than CloseStream; a later stream at the same
// address is then told apart by its descriptor (a text stream has none that the C library knows),
// and the stale entry is dropped.
StreamInfo* FindStreamLocked(std::FILE* stream) {
    auto it = g_streams.find(stream);
    if (it == g_streams.end()) return nullptr;
    const int descriptor = fileno(stream);
    if (it->second.text ? descriptor != -1 : descriptor != it->second.descriptor) {
        g_streams.erase(it);
        return nullptr;
    }
    return &it->second;
}

bool FindStream(std::FILE* stream, StreamInfo& info) {
    std::lock_guard<std::mutex> lock(g_streamsLock);
    const StreamInfo* found = FindStreamLocked(stream);
    if (found) info = *found;
    return found != nullptr;
}

// The descriptor of a "c" stream written since its last commit, with its written mark taken off
// (the commit is about to cover those writes); -1 when there is nothing to commit.
int TakeWrittenMark(std::FILE* stream) {
    std::lock_guard<std::mutex> lock(g_streamsLock);
    StreamInfo* info = FindStreamLocked(stream);
    if (!info || !info->commit || !info->written) return -1;
    info->written = false;
    return info->descriptor;
}

// Text streams: a cookie over the descriptor that translates line ends. The C library keeps no
// buffer for them (they are unbuffered), so every read and write reaches these functions and the
// descriptor's offset is the stream's position in the file.
struct TextFile {
    int descriptor;
};

ssize_t ReadSome(int descriptor, char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = read(descriptor, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

ssize_t TextRead(void* cookie, char* buffer, size_t size) {
    const int descriptor = static_cast<TextFile*>(cookie)->descriptor;
    for (;;) {
        const ssize_t n = ReadSome(descriptor, buffer, size);
        if (n <= 0) return n;
        std::size_t kept = 0;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\r') {
                char next = 0;
                if (i + 1 < n) {
                    next = buffer[i + 1];
                } else {
                    // The pair may straddle this read: look at the byte that follows in the file.
                    const off_t here = lseek(descriptor, 0, SEEK_CUR);
                    if (here < 0 || pread(descriptor, &next, 1, here) != 1) next = 0;
                }
                if (next == '\n') continue;
            }
            buffer[kept++] = buffer[i];
        }
        // A read that held only the carriage return of a pair gives nothing yet; 0 would mean
        // the end of the file, so read on.
        if (kept > 0) return static_cast<ssize_t>(kept);
    }
}

// How many of `size` bytes of `data` reached the file whole when the first `written` bytes of their
// translation did.
std::size_t SourceBytesWritten(const char* data, std::size_t size, std::size_t written) {
    std::size_t translated = 0;
    for (std::size_t i = 0; i < size; ++i) {
        translated += data[i] == '\n' ? 2 : 1;
        if (translated > written) return i;
    }
    return size;
}

// A failed write gives the bytes that did reach the file (0 when none did) rather than -1: the C
// library takes -1 from a cookie for a count and may report the whole write as done, while a short
// count sets the error indicator and reports what was written.
ssize_t TextWrite(void* cookie, const char* data, size_t size) {
    const int descriptor = static_cast<TextFile*>(cookie)->descriptor;
    std::vector<char> translated;
    translated.reserve(size + size / 8 + 1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') translated.push_back('\r');
        translated.push_back(data[i]);
    }
    std::size_t done = 0;
    while (done < translated.size()) {
        const ssize_t n = write(descriptor, translated.data() + done, translated.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return static_cast<ssize_t>(SourceBytesWritten(data, size, done));
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

int TextSeek(void* cookie, off64_t* offset, int origin) {
    const off_t result = lseek(static_cast<TextFile*>(cookie)->descriptor, *offset, origin);
    if (result < 0) return -1;
    *offset = result;
    return 0;
}

int TextClose(void* cookie) {
    auto file = static_cast<TextFile*>(cookie);
    const int result = close(file->descriptor);
    delete file;
    return result;
}

// Opens the path with the mode's flags; -1 (errno set) when it cannot, and for a folder (EISDIR). A pipe is opened
// without waiting for its other end (it then reads as ended, or refuses a writer without a reader): the open itself is
// not blocking, and later reads and writes are.
int OpenDescriptor(const char* path, const ParsedMode& mode) {
    int descriptor;
    do {
        descriptor = open(path, mode.flags | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return -1;
    struct stat info {};
    if (fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(descriptor);
        errno = EISDIR;
        return -1;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

std::FILE* OpenTextStream(const char* path, const ParsedMode& mode, int& descriptor) {
    descriptor = OpenDescriptor(path, mode);
    if (descriptor < 0) return nullptr;
    auto file = new TextFile{descriptor};
    std::FILE* stream = fopencookie(file, mode.streamMode, {TextRead, TextWrite, TextSeek, TextClose});
    if (!stream) {
        close(descriptor);
        delete file;
        return nullptr;
    }
    setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

std::FILE* OpenBinaryStream(const char* path, const ParsedMode& mode) {
    const int descriptor = OpenDescriptor(path, mode);
    if (descriptor < 0) return nullptr;
    std::FILE* stream = fdopen(descriptor, mode.streamMode);
    if (!stream) close(descriptor);
    return stream;
}

}  // namespace

std::FILE* OpenStream(const char* path, const char* mode) {
    ParsedMode parsed;
    if (!path || !ParseMode(mode, parsed)) {
        errno = EINVAL;
        return nullptr;
    }
    StreamInfo info;
    info.text = parsed.text;
    info.commit = parsed.commit && parsed.flags != O_RDONLY;
    std::FILE* stream = parsed.text ? OpenTextStream(path, parsed, info.descriptor) : OpenBinaryStream(path, parsed);
    if (stream) {
        if (!info.text) info.descriptor = fileno(stream);
        std::lock_guard<std::mutex> lock(g_streamsLock);
        if (info.text || info.commit)
            g_streams[stream] = info;
        else
            g_streams.erase(stream);
    }
    return stream;
}

int SeekStream(std::FILE* stream, std::int64_t offset, int origin) {
    StreamInfo info;
    if (!FindStream(stream, info) || !info.text) return fseeko(stream, static_cast<off_t>(offset), origin);
    // A text stream holds no buffered data; its position is the descriptor's offset, which the
    // C library's cached offset does not follow (its reads return fewer bytes than they consume).
    if (lseek(info.descriptor, static_cast<off_t>(offset), origin) < 0) return -1;
    clearerr(stream);
    return 0;
}

std::int64_t TellStream(std::FILE* stream) {
    StreamInfo info;
    if (!FindStream(stream, info) || !info.text) return ftello(stream);
    return lseek(info.descriptor, 0, SEEK_CUR);
}

int FlushStream(std::FILE* stream) {
    if (std::fflush(stream) != 0) return EOF;
    // The end-of-file indicator is sticky: left set, the next read would report the end without
    // looking at the file, and bytes written since by another stream would stay unseen.
    if (std::feof(stream) && !std::ferror(stream)) std::clearerr(stream);
    const int descriptor = TakeWrittenMark(stream);
    if (descriptor < 0) return 0;
    if (fsync(descriptor) != 0 && errno != EINVAL) {
        NoteStreamWritten(stream);
        return EOF;
    }
    g_commits.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void NoteStreamWritten(std::FILE* stream) {
    std::lock_guard<std::mutex> lock(g_streamsLock);
    if (StreamInfo* info = FindStreamLocked(stream)) info->written = true;
}

std::uint64_t StreamCommitCount() { return g_commits.load(std::memory_order_relaxed); }

int CloseStream(std::FILE* stream) {
    if (!stream) return EOF;
    {
        std::lock_guard<std::mutex> lock(g_streamsLock);
        g_streams.erase(stream);
    }
    return std::fclose(stream);
}

}  // namespace orv::platform::files
