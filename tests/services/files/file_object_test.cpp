// The file layer: several file objects on one path kept in step, positions and sizes, text and
// binary modes on disk, share records, and the standard functions of the file function table.

#include "services/files/file_object.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/app/state/developer_data.h"
#include "host/app/state/file_functions.h"
#include "host/binding/live_records.h"
#include "platform/files/streams.h"
#include "services/files/standard_file_functions.h"
#include "tests/services/files/file_layer_fixture.h"
#include "tests/support/system/disk_files.h"

namespace orv {

using namespace orv::host;
using namespace orv::services;
namespace {

namespace fs = std::filesystem;

using test::Bytes;
using test::ReadDisk;
using test::WriteDisk;

// Shrinks the text to the bytes the layer delivered, so one comparison with the result checks both
// how many came and what they were. The count is an upper limit: a short read gives a shorter
// text, and a read at the end of the file gives an empty one.
std::string Read(FileObject* file, std::size_t count) {
    std::string text(count, '\0');
    text.resize(ReadFileBytes(file, text.data(), count));
    return text;
}

// Returns how many of the caller's bytes were taken. In text mode this differs from what reaches
// the disk: "abc\n" counts as 4 here but becomes 5 bytes in the file.
std::size_t Write(FileObject* file, const std::string& bytes) {
    return WriteFileBytes(file, bytes.data(), bytes.size());
}

// Looks the address up as a number and does not follow the pointer here, so a test may ask about
// an object that has already been closed.
bool IsLiveFile(FileObject* file) { return IsLiveRecord(reinterpret_cast<std::uintptr_t>(file), HandleType::File); }

// Walks the list from its head, since the tests need the number of linked nodes; an empty list
// gives 0.
template <class T>
std::size_t Count(const IntrusiveList<T>& list) {
    std::size_t n = 0;
    for (const auto* node = list.first; node; node = node->next) ++n;
    return n;
}

using FileLayer = test::FileLayerTest;

TEST_F(FileLayer, AnotherObjectsAppendedBytesAreSeenAtItsEndOfFileTest) {
    const std::string path = PathOf("data.bin");
    WriteDisk(path, "1234");
    FileObject* b = OpenFileForRead(path.c_str(), false);
    ASSERT_NE(b, nullptr);
    // B has to stand at the old end before A appends. Otherwise the later end-of-file test could
    // answer false simply because bytes of the first four were still unread.
    EXPECT_EQ(Read(b, 4), "1234");
    EXPECT_TRUE(IsFileObjectAtEnd(b));

    FileObject* a = OpenFileReadWrite(path.c_str(), false);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->share, b->share) << "one path, one share record";
    // A negative position means the end of the file, here offset 4, so the write that follows
    // appends instead of overwriting.
    EXPECT_EQ(SeekFileObject(a, -1), 0);
    EXPECT_EQ(GetFileObjectPos(a), 4);
    EXPECT_EQ(Write(a, "abcd"), 4u);

    EXPECT_FALSE(IsFileObjectAtEnd(b)) << "B's test flushes A and measures the file again";
    EXPECT_EQ(GetFileObjectSize(b), 8);
    // Ten bytes are asked for and four come back: B goes on from offset 4 and stops at the new
    // end, 8.
    EXPECT_EQ(Read(b, 10), "abcd") << "B's read comes from the file, past its old end";
    EXPECT_TRUE(IsFileObjectAtEnd(b));
    EXPECT_EQ(ReadDisk(path), "1234abcd");
}

TEST_F(FileLayer, AReaderThatRanIntoTheEndReadsBytesAppendedLater) {
    for (bool textMode : {false, true}) {
        SCOPED_TRACE(textMode ? "text" : "binary");
        const std::string path = PathOf("data.bin");
        WriteDisk(path, "1234");
        FileObject* reader = OpenFileForRead(path.c_str(), textMode);
        FileObject* writer = OpenFileReadWrite(path.c_str(), textMode);
        ASSERT_TRUE(reader && writer);
        // Asking for more than the four bytes left makes the read run short, which sets a C
        // stream's end-of-file indicator. A read of exactly four would not, and the case under
        // test, a stream that must deliver bytes again after that, would not arise.
        EXPECT_EQ(Read(reader, 10), "1234") << "this read hits the end of the file";
        EXPECT_EQ(SeekFileObject(writer, -1), 0);
        EXPECT_EQ(Write(writer, "abcd"), 4u);
        EXPECT_EQ(Read(reader, 10), "abcd") << "no end-of-file test in between";
        // The next pass rewrites the same path from outside the layer, so the objects of this pass
        // must be gone first; otherwise the new ones would join a share record that describes the
        // old file.
        CloseAllFiles();
    }
}

TEST_F(FileLayer, ReadAheadIsDiscardedWhenAnotherObjectWroteOverIt) {
    const std::string path = PathOf("data.bin");
    WriteDisk(path, "12345678");
    FileObject* reader = OpenFileForRead(path.c_str(), false);
    FileObject* writer = OpenFileReadWrite(path.c_str(), false);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(Read(reader, 2), "12");  // the stream has read ahead past these two bytes

    EXPECT_EQ(SeekFileObject(writer, 2), 0);
    EXPECT_EQ(Write(writer, "XY"), 2u);
    // The file is now "12XY5678". The reader stands at offset 2, where its stream still holds the
    // old "34", so seeing "XY" shows that the buffer was dropped while the position was kept.
    EXPECT_EQ(Read(reader, 4), "XY56");
    EXPECT_EQ(GetFileObjectPos(reader), 6);

    // Reading in turns through both objects: each read scope synchronises the path.
    EXPECT_EQ(Write(writer, "Z"), 1u);
    EXPECT_EQ(SeekFileObject(reader, 0), 0);
    EXPECT_EQ(Read(reader, 8), "12XYZ678");
    // The writer wrote 'Z' at offset 4 and so stands at 5, whatever the reader did. Three bytes
    // remain from there, hence "678" for a request of eight.
    EXPECT_EQ(Read(writer, 8), "678") << "the writer reads on from its own position";
}

// The C library fills the buffer of a stream that has read before from the block a seek lands
// in, so a seek (and a size query, which seeks) reads ahead as a read does.
TEST_F(FileLayer, ReadAheadOfASeekIsDiscardedToo) {
    const std::string path = PathOf("data.bin");
    WriteDisk(path, "12345678");
    FileObject* reader = OpenFileForRead(path.c_str(), false);
    FileObject* writer = OpenFileReadWrite(path.c_str(), false);
    ASSERT_TRUE(reader && writer);
    EXPECT_EQ(Read(reader, 1), "1");
    // Writes the byte that is already there: the contents stay the same, but the path now has
    // unflushed output, so the reader's next seek has something to synchronise.
    EXPECT_EQ(Write(writer, "1"), 1u);
    EXPECT_EQ(SeekFileObject(reader, 2), 0);  // synchronises the path, then seeks
    EXPECT_EQ(SeekFileObject(writer, 4), 0);
    EXPECT_EQ(Write(writer, "XY"), 2u);
    // The writer changed offsets 4 and 5 after the reader's seek to 2, making the file "1234XY78".
    // Bytes buffered by that seek would have given "3456".
    EXPECT_EQ(Read(reader, 4), "34XY");

    EXPECT_EQ(Write(writer, "Z"), 1u);
    // Both objects stand at offset 6 before 'Z' is written there. The size query may buffer the
    // last block again, and 'W' then lands at offset 7, so the final read returns "ZW" only if
    // that second read-ahead is dropped as well.
    EXPECT_EQ(GetFileObjectSize(reader), 8);  // measured through the reader's own stream
    EXPECT_EQ(Write(writer, "W"), 1u);
    EXPECT_EQ(Read(reader, 8), "ZW");
}

// A read flushes another object's writes without measuring the file; a seek after it still
// reaches the bytes they appended.
TEST_F(FileLayer, ASeekAfterAReadThatFlushedAnAppendReachesTheNewEnd) {
    const std::string path = PathOf("data.bin");
    WriteDisk(path, "12");
    FileObject* reader = OpenFileForRead(path.c_str(), false);
    FileObject* writer = OpenFileReadWrite(path.c_str(), false);
    ASSERT_TRUE(reader && writer);
    EXPECT_EQ(SeekFileObject(writer, 2), 0);
    EXPECT_EQ(Write(writer, "3456"), 4u);
    EXPECT_EQ(Read(reader, 1), "1");
    // The file grew from 2 bytes to 6 through the writer. Had the seek been clamped to the old
    // size, the reader would stand at 2 and the next read would give "34" instead of "56".
    EXPECT_EQ(SeekFileObject(reader, 4), 0);
    EXPECT_EQ(Read(reader, 2), "56");
    // The same for writes flushed by the writer's close.
    EXPECT_EQ(Write(writer, "78"), 2u);
    CloseFileObject(writer);
    // The close flushed "78", taking the size from 6 to 8. Clamping to 6 would make the next read
    // return "78", so the single "8" shows that the new size was used.
    EXPECT_EQ(SeekFileObject(reader, 7), 0);
    EXPECT_EQ(Read(reader, 2), "8");
}

TEST_F(FileLayer, AWriteAloneIsFlushedByAnyObjectOnThePathOrByItsClose) {
    const std::string path = PathOf("log.bin");
    FileObject* writer = OpenFileForWrite(path.c_str(), false);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(Write(writer, "abcd"), 4u);
    // Asks the file system directly. A size query through a file object would synchronise the path
    // and flush the very bytes this line expects to be missing.
    EXPECT_EQ(fs::file_size(path), 0u) << "the bytes still sit in the stream's buffer";

    FileObject* other = OpenFileForRead(path.c_str(), false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetFileObjectSize(other), 4);
    EXPECT_EQ(ReadDisk(path), "abcd");

    EXPECT_EQ(Write(writer, "ef"), 2u);
    CloseFileObject(writer);
    EXPECT_EQ(ReadDisk(path), "abcdef");
    // The reader still starts at offset 0: the size query above measured the file without moving
    // the object's position.
    EXPECT_EQ(Read(other, 10), "abcdef");
}

// Out-of-range positions are not errors: the seek returns 0 and lands on the end. With ten bytes,
// -1, 11 and both integer extremes give 10, while 0, 3 and 10 stay as they are. The wide extremes
// also guard against a position being cut to 32 bits or overflowing on the way.
TEST_F(FileLayer, SeeksAreClampedToTheSize) {
    const std::string path = PathOf("ten.bin");
    WriteDisk(path, "0123456789");
    FileObject* file = OpenFileReadWrite(path.c_str(), false);
    ASSERT_NE(file, nullptr);
    struct Case {
        std::int64_t position;
        std::int64_t expected;
    };
    for (const Case& c :
         {Case{-1, 10}, Case{0, 0}, Case{3, 3}, Case{10, 10}, Case{11, 10}, Case{INT32_MIN, 10}, Case{INT64_MAX, 10}}) {
        EXPECT_EQ(SeekFileObject(file, c.position), 0) << c.position;
        EXPECT_EQ(GetFileObjectPos(file), c.expected) << c.position;
        EXPECT_EQ(IsFileObjectAtEnd(file), c.expected == 10) << c.position;
    }
    EXPECT_EQ(SeekFileObject(file, 7), 0);
    EXPECT_EQ(Read(file, 5), "789");
}

TEST_F(FileLayer, TextModeWritesCarriageReturnLineFeedAndReadsLineFeeds) {
    struct Case {
        const char* name;
        bool textMode;
        std::string written;  // through the file object
        std::string onDisk;
    };
    // Each line feed gains a carriage return on disk, so "a\n\nb" grows from 4 bytes to 6. A
    // carriage return with no line feed after it passes through unchanged in both directions, as
    // "a\rb\n" shows.
    const Case cases[] = {
        {"binary", false, "abc\n", Bytes({0x61, 0x62, 0x63, 0x0A})},
        {"text", true, "abc\n", Bytes({0x61, 0x62, 0x63, 0x0D, 0x0A})},
        {"text, two lines", true, "a\n\nb", "a\r\n\r\nb"},
        {"text, a lone carriage return", true, "a\rb\n", "a\rb\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("text.txt");
        FileObject* out = OpenFileForWrite(path.c_str(), c.textMode);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(Write(out, c.written), c.written.size());
        // The close comes before the disk is inspected because the written bytes may still be in
        // the stream's buffer. The cases share one path, and the next open for writing empties it.
        CloseFileObject(out);
        EXPECT_EQ(ReadDisk(path), c.onDisk);

        FileObject* in = OpenFileForRead(path.c_str(), c.textMode);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(GetFileObjectSize(in), static_cast<std::int64_t>(c.onDisk.size())) << "sizes count bytes on disk";
        EXPECT_EQ(Read(in, 100), c.written);
        // Positions count disk bytes as sizes do, not characters delivered: reading "abc\n" in
        // text mode returns 4 characters but leaves the position at 5.
        EXPECT_EQ(GetFileObjectPos(in), static_cast<std::int64_t>(c.onDisk.size()));
        EXPECT_TRUE(IsFileObjectAtEnd(in));
        CloseFileObject(in);
    }
}

TEST_F(FileLayer, TextModeReadsAPairSplitAcrossReadsAndSeeksByDiskBytes) {
    const std::string path = PathOf("lines.txt");
    WriteDisk(path, "ab\r\ncd\r\n");
    FileObject* file = OpenFileReadWrite(path.c_str(), true);
    ASSERT_NE(file, nullptr);
    std::string oneByOne;
    // Eight disk bytes come back as six characters. The third and sixth reads must take the whole
    // carriage return and line feed pair though they deliver one character; leaving half of it
    // behind would shift the later reads or miss the end of the file.
    for (int i = 0; i < 6; ++i) oneByOne += Read(file, 1);
    EXPECT_EQ(oneByOne, "ab\ncd\n");
    EXPECT_TRUE(IsFileObjectAtEnd(file));
    EXPECT_EQ(Read(file, 1), "");

    // Offset 4 is the 'c' on disk: 'a', 'b' and the two bytes of the first line ending come before
    // it. Counted in characters, the same position would have been the 'd'.
    EXPECT_EQ(SeekFileObject(file, 4), 0);
    EXPECT_EQ(Read(file, 2), "cd");
    EXPECT_EQ(GetFileObjectPos(file), 6);
    // One character is accepted but two bytes are written, at offsets 6 and 7. They cover the
    // existing line ending exactly, so the size stays 8 and the contents do not change.
    EXPECT_EQ(Write(file, "\n"), 1u);
    EXPECT_EQ(GetFileObjectSize(file), 8);
    EXPECT_EQ(ReadDisk(path), "ab\r\ncd\r\n");
}

TEST_F(FileLayer, ObjectsShareARecordExactlyWhenTheirAbsolutePathsAreEqual) {
    WriteDisk(PathOf("a.bin"), "xyz");
    WriteDisk(PathOf("A.bin"), "other");
    const fs::path previous = fs::current_path();
    // The relative names below are resolved against the process's current folder at the moment of
    // opening. The stored absolute paths must stay valid after that folder changes back.
    fs::current_path(folder_);

    FileObject* absolute = OpenFileForRead(PathOf("a.bin").c_str(), false);
    FileObject* relative = OpenFileForRead("a.bin", false);
    FileObject* dotted = OpenFileReadWrite("./a.bin", false);
    FileObject* otherCase = OpenFileForRead("A.bin", false);
    // Restored before the assertion, because a failed ASSERT leaves the test at once and the
    // process would then sit in a folder that the fixture deletes.
    fs::current_path(previous);
    ASSERT_TRUE(absolute && relative && dotted && otherCase);

    EXPECT_EQ(absolute->path, PathOf("a.bin"));
    EXPECT_EQ(relative->path, PathOf("a.bin"));
    EXPECT_EQ(absolute->share, relative->share);
    EXPECT_EQ(absolute->share, dotted->share);
    EXPECT_NE(absolute->share, otherCase->share) << "file names are case-sensitive";
    EXPECT_EQ(absolute->share->key, PathOf("a.bin"));
    EXPECT_EQ(otherCase->share->key, PathOf("A.bin"));
    EXPECT_EQ(FindPathShareRecord(PathOf("a.bin")), absolute->share);
    // Four objects but two records: three spellings lead to one file, and the name in the other
    // case has a record of its own.
    EXPECT_EQ(Count(PathShareRecords()), 2u);
    EXPECT_EQ(Count(absolute->share->files), 3u);
    EXPECT_EQ(GetFileObjectSize(otherCase), 5);

    CloseFileObject(relative);
    CloseFileObject(absolute);
    // Two of the three sharers are closed, yet the record stays as long as the third still uses
    // it.
    EXPECT_EQ(Count(PathShareRecords()), 2u);
    CloseFileObject(dotted);
    EXPECT_EQ(FindPathShareRecord(PathOf("a.bin")), nullptr) << "the last close frees the record";

    // Changes the file from outside the layer while no record for it exists. It grows from 3 bytes
    // to 10, so a tracked size of 3 would mean that the old record had survived.
    WriteDisk(PathOf("a.bin"), "longer now");
    FileObject* again = OpenFileForRead(PathOf("a.bin").c_str(), false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->share->trackedSize, 10) << "a new record measures the file";
}

TEST_F(FileLayer, OpenersCreateOnlyWhatTheirModeAllows) {
    const std::string missing = PathOf("missing.bin");
    // Compared with a starting value and not with zero, since records unrelated to this test may
    // be live. A failed open must leave no record behind, neither of the file object nor of its
    // share.
    const std::size_t liveBefore = LiveRecordCount();
    EXPECT_EQ(OpenFileReadWrite(missing.c_str(), false), nullptr);
    EXPECT_EQ(OpenFileForRead(missing.c_str(), true), nullptr);
    EXPECT_EQ(OpenFileForRead(folder_.string().c_str(), false), nullptr) << "a folder is not a file";
    EXPECT_EQ(OpenFileForRead(nullptr, false), nullptr);
    EXPECT_EQ(Count(FileObjects()), 0u);
    EXPECT_EQ(Count(PathShareRecords()), 0u);
    EXPECT_EQ(LiveRecordCount(), liveBefore);
    EXPECT_FALSE(fs::exists(missing));

    WriteDisk(PathOf("old.bin"), "old contents");
    // Opening for writing creates the missing file and empties the existing one; in both cases the
    // size is 0 before a byte is written.
    for (const std::string& name : {std::string("missing.bin"), std::string("old.bin")}) {
        FileObject* file = OpenFileForWrite(PathOf(name).c_str(), false);
        ASSERT_NE(file, nullptr) << name;
        EXPECT_TRUE(IsLiveFile(file));
        EXPECT_EQ(GetFileObjectSize(file), 0) << name;
        CloseFileObject(file);
        EXPECT_EQ(ReadDisk(PathOf(name)), "") << name;
    }
}

TEST_F(FileLayer, AccessLimitsReadingAndWriting) {
    const std::string path = PathOf("data.bin");
    WriteDisk(path, "abcd");
    FileObject* readOnly = OpenFileForRead(path.c_str(), false);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(Write(readOnly, "zz"), 0u);
    // A refused write must not list the object as a writer, or later synchronisations would treat
    // it as having output to flush.
    EXPECT_EQ(readOnly->share->writers.first, nullptr);
    // Has to come before the open for writing below, which empties the file.
    EXPECT_EQ(Read(readOnly, 4), "abcd");

    FileObject* writeOnly = OpenFileForWrite(path.c_str(), false);
    ASSERT_NE(writeOnly, nullptr);
    // A refused scope is not opened: the depth stays 0, so no matching EndFileRead follows. The
    // dashes in the buffer show that the refused read left the caller's memory alone.
    EXPECT_FALSE(BeginFileRead(writeOnly));
    char buffer[4] = {'-', '-', '-', '-'};
    EXPECT_EQ(ReadFileBytes(writeOnly, buffer, 4), 0u);
    EXPECT_EQ(std::string(buffer, 4), "----");
    EXPECT_EQ(writeOnly->readDepth, 0u);
}

TEST_F(FileLayer, ReaderAndWriterListsFollowTheMarks) {
    const std::string path = PathOf("data.bin");
    WriteDisk(path, "abcd");
    FileObject* a = OpenFileReadWrite(path.c_str(), false);
    FileObject* b = OpenFileReadWrite(path.c_str(), false);
    ASSERT_TRUE(a && b);
    PathShareRecord* record = a->share;

    // Nested scopes synchronise once and list the reader when the outermost one ends.
    ASSERT_TRUE(BeginFileRead(a));
    // This read opens an inner scope. Its end does not list the object as a reader yet, because
    // the outer scope is still open.
    EXPECT_EQ(Read(a, 1), "a");
    EXPECT_EQ(record->readers.first, nullptr);
    EndFileRead(a);
    // The access field holds both what the object may do and which lists it is in, so comparing
    // the whole value also proves that the writer mark is absent.
    EXPECT_EQ(a->access, kFileMayRead | kFileMayWrite | kFileListedReader);
    // The list links a node inside the file object itself, which is why closing an object has to
    // unlink it.
    EXPECT_EQ(record->readers.first, &a->readerNode);

    EXPECT_EQ(Write(a, "B"), 1u);  // writing drops its own reader mark
    EXPECT_EQ(a->access, kFileMayRead | kFileMayWrite | kFileListedWriter);
    EXPECT_EQ(record->readers.first, nullptr);
    // B reads offset 0, which A did not touch; the flush happens all the same because A was listed
    // as a writer. The next read by B returns the 'B' that A wrote at offset 1.
    EXPECT_EQ(Read(b, 1), "a");
    EXPECT_EQ(a->access & (kFileListedWriter | kFileListedReader), 0u) << "b's read flushed the writer a";
    EXPECT_EQ(Count(record->readers), 1u);
    EXPECT_EQ(Read(b, 1), "B");

    EXPECT_FALSE(SyncPathShare(record)) << "no writer listed: readers keep their read-ahead";
    EXPECT_EQ(Count(record->readers), 1u);
    CloseFileObject(b);
    EXPECT_EQ(record->readers.first, nullptr);
    EXPECT_EQ(Count(record->files), 1u);
}

// A table cell holds a plain function address with no state attached, so the count has to live
// outside the function. The test using it sets it to zero first.
std::size_t g_reads = 0;
// Must keep the exact signature of fread, since the layer calls it through the table as the read
// function. It passes the call on, so the data read stays correct while the calls are counted.
std::size_t CountingRead(void* destination, std::size_t size, std::size_t count, std::FILE* stream) {
    ++g_reads;
    return std::fread(destination, size, count, stream);
}

TEST_F(FileLayer, AReplacedTableCellServesFilesOpenedBeforeTheChange) {
    const std::string path = PathOf("data.bin");
    WriteDisk(path, "abcd");
    FileObject* file = OpenFileForRead(path.c_str(), false);
    ASSERT_NE(file, nullptr);
    g_reads = 0;
    // The file is already open here. Seeing the counter move shows that the object looks the
    // function up in the table at each read and keeps no copy from its opening.
    StoreDeveloperData(6, reinterpret_cast<std::uintptr_t>(&CountingRead), 0);
    EXPECT_EQ(Read(file, 2), "ab");
    // A lower bound, because one read of the layer may take more than one call to the table
    // function.
    EXPECT_GE(g_reads, 1u);
    ResetDeveloperCell(6);
    // Taken after the reset, so an unchanged count shows the standard function is back, while "cd"
    // shows that the same stream carried on from offset 2.
    const std::size_t reads = g_reads;
    EXPECT_EQ(Read(file, 2), "cd");
    EXPECT_EQ(g_reads, reads);
}

TEST_F(FileLayer, ShutdownClosesEveryFileAndFlushesItsWrites) {
    const std::string path = PathOf("data.bin");
    FileObject* writer = OpenFileForWrite(path.c_str(), false);
    // The writer must be opened first: it creates the file, and opening a missing file for reading
    // fails.
    FileObject* reader = OpenFileForRead(path.c_str(), true);
    FileObject* other = OpenFileForWrite(PathOf("other.bin").c_str(), true);
    ASSERT_TRUE(writer && reader && other);
    EXPECT_EQ(Write(writer, "kept"), 4u);
    EXPECT_EQ(Write(other, "x\n"), 2u);
    CloseAllFiles();
    // The pointers no longer refer to open files, so they are used here as addresses to look up
    // and nothing more.
    for (FileObject* file : {writer, reader, other}) EXPECT_FALSE(IsLiveFile(file));
    EXPECT_EQ(Count(FileObjects()), 0u);
    EXPECT_EQ(Count(PathShareRecords()), 0u);
    EXPECT_EQ(ReadDisk(path), "kept");
    EXPECT_EQ(ReadDisk(PathOf("other.bin")), "x\r\n");
}

TEST_F(FileLayer, StandardTableFillsTheStandardCellsAndLeavesOverridesEmpty) {
    // Comparing the two truth values checks both directions: a standard cell left empty fails, and
    // so does a filled cell that is not a standard one.
    for (int cell = kFirstFileFunctionCell; cell <= kLastFileFunctionCell; ++cell)
        EXPECT_EQ(ReadDeveloperCell(cell) != 0, IsStandardFileFunctionCell(cell)) << "cell " << cell;
    EXPECT_EQ(FileFunctions.open, StandardFileFunctions().open);
}

TEST_F(FileLayer, StandardOpenTakesTheLayersModeTexts) {
    const std::string path = PathOf("modes.bin");
    WriteDisk(path, "x");
    // The letters after the access may come in either order, as "rcb" shows. The write modes empty
    // the file, which does no harm because no later step looks at its contents.
    for (const char* mode : {"r", "rb", "rt", "rbc", "rtc", "r+bc", "r+tc", "wbc", "wtc", "rcb"}) {
        std::FILE* stream = FileFunctions.open(path.c_str(), mode);
        ASSERT_NE(stream, nullptr) << mode;
        EXPECT_EQ(FileFunctions.flush(stream), 0) << mode;
        EXPECT_EQ(platform::files::CloseStream(stream), 0) << mode;
    }
    // Refused are an empty text, appending, two access letters, both translation letters at once
    // and unknown letters. Refusing means a null stream, not a fallback to a similar mode.
    for (const char* mode : {"", "a", "rw", "rbt", "r+x", "wz"})
        EXPECT_EQ(FileFunctions.open(path.c_str(), mode), nullptr) << mode;
    EXPECT_EQ(FileFunctions.open(path.c_str(), nullptr), nullptr);
    // On Linux, fopen can open a folder for reading without an error, so the standard open has to
    // turn folders away by itself.
    EXPECT_EQ(FileFunctions.open(folder_.string().c_str(), "rbc"), nullptr);
    EXPECT_EQ(FileFunctions.remove(path.c_str()), 0);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(FileLayer, StandardFolderWalkListsMatchingEntries) {
    WriteDisk(PathOf("one.bin"), "1");
    WriteDisk(PathOf("two.bin"), "22");
    WriteDisk(PathOf("three.txt"), "333");
    fs::create_directory(PathOf("sub.bin"));
    struct Case {
        std::string pattern;
        std::set<std::string> names;
    };
    // Folders are listed like files, including "." and ".." where the pattern matches them. A
    // backslash is accepted as a separator before the name, and a pattern that matches nothing or
    // names a missing folder yields no entries.
    const Case cases[] = {
        {PathOf("*"), {".", "..", "one.bin", "two.bin", "three.txt", "sub.bin"}},
        {PathOf("*.*"), {".", "..", "one.bin", "two.bin", "three.txt", "sub.bin"}},
        {PathOf("*.bin"), {"one.bin", "two.bin", "sub.bin"}},
        {PathOf("t?o.bin"), {"two.bin"}},
        {folder_.string() + "\\three.txt", {"three.txt"}},
        {PathOf("*.none"), {}},
        {PathOf("missing/*"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        FindData data{};
        std::set<std::string> names;
        const std::intptr_t search = FileFunctions.findFirst(c.pattern.c_str(), &data);
        // The first call already delivers an entry, hence the loop that tests at its foot. A
        // search that did not start has nothing to walk and is not ended.
        if (search != kInvalidSearch) {
            do {
                names.insert(data.name);
                // Sizes are compared for files alone, as std::filesystem::file_size does not give
                // a usable size for a folder.
                const bool folder = data.attributes & kFindDirectory;
                EXPECT_EQ(folder, fs::is_directory(folder_ / data.name)) << data.name;
                if (!folder) {
                    EXPECT_EQ(data.size, fs::file_size(folder_ / data.name)) << data.name;
                }
            } while (FileFunctions.findNext(search, &data));
            EndFileSearch(search);
        }
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(FileLayer, StandardCurrentFolderFunctions) {
    const fs::path previous = fs::current_path();
    ASSERT_NE(FileFunctions.setCurrentFolder(folder_.string().c_str()), 0);
    // Read back from the system instead of using the fixture's path: if the temporary folder is
    // reached through a symbolic link, the two texts differ.
    const std::string expected = fs::current_path().string();
    std::vector<char> buffer(expected.size() + 1, 'x');
    // The size passed leaves no room for the terminating zero. For a path of 20 characters, a size
    // of 20 returns 21 and writes nothing, while 21 returns 20, the length without the zero. A
    // result larger than the size passed therefore means that the buffer was too small.
    EXPECT_EQ(FileFunctions.getCurrentFolder(static_cast<std::uint32_t>(expected.size()), buffer.data()),
              expected.size() + 1)
        << "too small: the size needed";
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(FileFunctions.getCurrentFolder(static_cast<std::uint32_t>(buffer.size()), buffer.data()),
              expected.size());
    EXPECT_EQ(std::string(buffer.data()), expected);
    EXPECT_EQ(FileFunctions.setCurrentFolder(PathOf("missing").c_str()), 0);
    // The current folder belongs to the whole process, and the fixture is about to delete the one
    // set here.
    fs::current_path(previous);
}

}  // namespace
}  // namespace orv
