// Which flushes commit a file's data to the disk: a commit stream commits what was written through
// it since its last commit and nothing else, so file objects that only read never wait for the
// disk, while every byte a file object writes is committed by the flush that follows it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/files/streams.h"
#include "services/files/file_object.h"
#include "tests/services/files/file_layer_fixture.h"
#include "tests/support/system/disk_files.h"

namespace orv {

using namespace orv::services;
namespace {

using test::ReadDisk;
using test::WriteDisk;

// Commits made since the counter was made.
class CommitCounter {
 public:
    std::uint64_t operator()() const { return platform::files::StreamCommitCount() - start_; }

 private:
    std::uint64_t start_ = platform::files::StreamCommitCount();
};

std::string Read(FileObject* file, std::size_t count) {
    std::string text(count, '\0');
    text.resize(ReadFileBytes(file, text.data(), count));
    return text;
}

std::size_t Write(FileObject* file, const std::string& bytes) {
    return WriteFileBytes(file, bytes.data(), bytes.size());
}

using FileCommits = test::FileLayerTest;

TEST_F(FileCommits, AStreamCommitsOnlyWithCAndOnlyWhatWasWrittenSinceItsLastCommit) {
    const std::string path = PathOf("data.bin");
    WriteDisk(path, "abcd");
    struct Case {
        const char* mode;
        bool written;
        std::uint64_t commits;
    };
    for (const Case& c : {Case{"wbc", true, 1}, Case{"r+bc", true, 1}, Case{"r+tc", true, 1}, Case{"wtc", true, 1},
                          Case{"wbc", false, 0}, Case{"r+bc", false, 0},
                          Case{"rbc", true, 0},  // a stream that may only read has nothing to commit
                          Case{"wb", true, 0}, Case{"r+t", true, 0}}) {
        SCOPED_TRACE(c.mode);
        std::FILE* stream = platform::files::OpenStream(path.c_str(), c.mode);
        ASSERT_NE(stream, nullptr);
        const CommitCounter commits;
        if (c.written) platform::files::NoteStreamWritten(stream);
        EXPECT_EQ(platform::files::FlushStream(stream), 0);
        EXPECT_EQ(commits(), c.commits);
        EXPECT_EQ(platform::files::FlushStream(stream), 0);
        EXPECT_EQ(commits(), c.commits) << "a second flush finds nothing new to commit";
        EXPECT_EQ(platform::files::CloseStream(stream), 0);
    }
}

TEST_F(FileCommits, FileObjectsThatOnlyReadNeverCommit) {
    const std::string path = PathOf("data.bin");
    WriteDisk(path, "abcdef");
    const CommitCounter commits;
    FileObject* reader = OpenFileForRead(path.c_str(), false);
    FileObject* readWrite = OpenFileReadWrite(path.c_str(), true);
    ASSERT_TRUE(reader && readWrite);
    EXPECT_EQ(Read(reader, 2), "ab");
    EXPECT_EQ(Read(readWrite, 3), "abc");
    EXPECT_FALSE(IsFileObjectAtEnd(reader));
    EXPECT_EQ(SeekFileObject(readWrite, -1), 0);
    EXPECT_TRUE(IsFileObjectAtEnd(readWrite));
    EXPECT_EQ(GetFileObjectSize(reader), 6);
    CloseFileObject(reader);
    CloseFileObject(readWrite);
    EXPECT_EQ(commits(), 0u);
}

TEST_F(FileCommits, WrittenBytesAreCommittedOnceByTheFlushThatFollowsThem) {
    const std::string path = PathOf("data.bin");
    const CommitCounter commits;
    FileObject* writer = OpenFileForWrite(path.c_str(), false);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(Write(writer, "ab"), 2u);
    EXPECT_EQ(Write(writer, "cd"), 2u);
    EXPECT_EQ(commits(), 0u) << "writes are flushed at the next synchronisation, not each by itself";

    // Another object's size query synchronises the path: the writer's flush commits its bytes.
    FileObject* reader = OpenFileForRead(path.c_str(), false);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(GetFileObjectSize(reader), 4);
    EXPECT_EQ(commits(), 1u);
    EXPECT_EQ(Read(reader, 4), "abcd");
    EXPECT_TRUE(IsFileObjectAtEnd(reader));
    EXPECT_EQ(commits(), 1u) << "nothing was written since";

    // Bytes written later are committed when the writer closes.
    EXPECT_EQ(Write(writer, "ef"), 2u);
    CloseFileObject(writer);
    EXPECT_EQ(commits(), 2u);
    CloseFileObject(reader);
    EXPECT_EQ(commits(), 2u);
    EXPECT_EQ(ReadDisk(path), "abcdef");

    // An object that reads and writes commits its writes when its own read synchronises the path.
    FileObject* both = OpenFileReadWrite(path.c_str(), false);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(Write(both, "AB"), 2u);
    EXPECT_EQ(Read(both, 2), "cd");
    EXPECT_EQ(commits(), 3u);
    CloseFileObject(both);
    EXPECT_EQ(commits(), 3u);
    EXPECT_EQ(ReadDisk(path), "ABcdef");
}

}  // namespace
}  // namespace orv
