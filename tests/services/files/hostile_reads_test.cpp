// What is no file, read as one: the whole-file reader every loader shares, and the file layer's
// streams, given a folder, a device, a pipe or a file they may not read, refuse it at once, without
// an exception, a hang or a read without end.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/streams.h"
#include "platform/files/whole_file.h"
#include "tests/support/system/disk_files.h"
#include "tests/support/system/hostile_paths.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::test {
namespace {

namespace files = orv::platform::files;
using files::WholeFileRead;

// The reader is tried first on a plain file, with the size limit at and just under its length,
// then on each hostile path, where both the result code and an empty output count.
TEST(WholeFileRead, OnlyARegularFileIsReadAndEverythingElseIsRefusedBeforeAByteIsRead) {
    ScratchFolder folder;
    // The explicit length 5 keeps the zero byte and the "cd" after it; built from the bare
    // literal, the string would end at "ab".
    WriteDisk(folder.path() / "some.bin", std::string("ab\0cd", 5));
    // Old content in the output shows that a read replaces it and does not append.
    std::string bytes = "left over";
    ASSERT_EQ(files::ReadWholeFile((folder.path() / "some.bin").string(), bytes), WholeFileRead::kRead);
    EXPECT_EQ(bytes, std::string("ab\0cd", 5));
    std::vector<std::uint8_t> asVector;
    // The limit is inclusive: 5 bytes pass a limit of 5, while a limit of 4 below gives kTooLarge
    // and empties the output.
    ASSERT_EQ(files::ReadWholeFile((folder.path() / "some.bin").string(), asVector, 5), WholeFileRead::kRead);
    EXPECT_EQ(asVector.size(), 5u);
    EXPECT_EQ(files::ReadWholeFile((folder.path() / "some.bin").string(), bytes, 4), WholeFileRead::kTooLarge);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(files::ReadWholeFile((folder.path() / "missing").string(), bytes), WholeFileRead::kCannotOpen);

    for (const HostilePath& hostile : HostileReadPaths(folder.path(), ".bin")) {
        // This one is a regular file, so it is refused at the open and not for its kind.
        const WholeFileRead expected =
            hostile.what == "a file without read permission" ? WholeFileRead::kCannotOpen : WholeFileRead::kNotAFile;
        EXPECT_EQ(RunBounded(hostile,
                             [&] {
                                 std::string read;
                                 const WholeFileRead result = files::ReadWholeFile(hostile.path, read);
                                 // The 1 added keeps a wrong result whose enum value is 0 from
                                 // passing as exit 0.
                                 return result == expected && read.empty() ? 0 : 1 + static_cast<int>(result);
                             }),
                  "exit 0")
            << hostile.what;
    }
}

TEST(FileStreams, APipeOpensWithoutWaitingForAWriterAndAFolderDoesNotOpen) {
    ScratchFolder folder;
    for (const HostilePath& hostile : HostileReadPaths(folder.path(), "")) {
        // Opening is enough here, as nothing is read from the stream; for the other paths the open
        // must give null.
        const bool opens = hostile.what == "an empty device" || hostile.what == "a device without end" ||
                           hostile.what == "a pipe no one writes";
        // A plain blocking open of a pipe for reading waits for a writer, and the C library's
        // fopen can open a folder for reading, so the read-only modes matter as much as "r+b".
        for (const char* mode : {"rb", "rt", "r+b"}) {
            EXPECT_EQ(RunBounded(hostile,
                                 [&] {
                                     std::FILE* stream = files::OpenStream(hostile.path.c_str(), mode);
                                     if (stream != nullptr) files::CloseStream(stream);
                                     return (stream != nullptr) == opens ? 0 : 1;
                                 }),
                      "exit 0")
                << hostile.what << " " << mode;
        }
    }
}

}  // namespace
}  // namespace orv::test
