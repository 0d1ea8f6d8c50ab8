// The file commands called as compiled code calls them, through a bound command table: typed
// values and texts on disk, lines with and without carriage returns, bank transfers, seeking, and
// whole files by path (copy, move, remove, exists and size with wildcards, temporary files).

#include "services/files/file_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "host/app/state/file_functions.h"
#include "host/app/state/instance_folder.h"
#include "host/binding/live_records.h"
#include "services/banks/bank.h"
#include "services/files/file_object.h"
#include "services/files/standard_file_functions.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/system/disk_files.h"

namespace orv {

using namespace orv::host;
using namespace orv::services;
namespace {

namespace fs = std::filesystem;

using test::Bytes;
using test::ReadDisk;
using test::WriteDisk;

// Gives each test a folder of its own and the calls through a bound table. The folder's name joins
// the process number and the test's name, so test processes running at the same time do not share
// files.
class FileCommands : public ::testing::Test {
 protected:
    void SetUp() override {
        // Tests replace entries of this global table, so it is put back to the standard functions
        // both before and after each one.
        InitFileFunctionTable();
        baselineRecords_ = LiveRecordCount();
        folder_ = fs::temp_directory_path() / ("orv_filecmds_" + std::to_string(getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder under the same name.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // Files and banks that a test left open are released before the folder goes and before the
        // records are counted; a handle record beyond the baseline is a leak.
        CloseAllFiles();
        ShutdownBanks();
        InitFileFunctionTable();
        fs::remove_all(folder_);
        EXPECT_EQ(LiveRecordCount(), baselineRecords_);
    }
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    // A text result as the program sees it: "<none>" when the out-pointer was left untouched.
    template <typename Call>
    std::string TextOf(Call call) {
        char* text = nullptr;
        call(&text);
        if (!text) return "<none>";
        std::string result = text;
        cmd.Free(text);
        return result;
    }
    std::string ReadLineOf(std::uintptr_t file) {
        return TextOf([&](char** out) { cmd.ReadLine(out, file); });
    }
    std::string ReadStringOf(std::uintptr_t file) {
        return TextOf([&](char** out) { cmd.ReadString(out, file); });
    }
    std::vector<std::uint8_t> BankBytes(std::uintptr_t bank) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(cmd.GetBankSize(bank)));
        cmd.CopyBankToPtr(bank, out.data(), 0, static_cast<std::int32_t>(out.size()));
        return out;
    }
    // A file of `size` bytes whose byte i holds i.
    std::string Counting(const std::string& name, int size) {
        std::string bytes;
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i));
        WriteDisk(PathOf(name), bytes);
        return PathOf(name);
    }

    test::BoundTable bound{kBindQuietProbes};
    // The cells are taken from bound, so bound has to stay declared before cmd.
    client::CommandCells cmd = bound.Cells();
    fs::path folder_;

 private:
    std::size_t baselineRecords_ = 0;
};

TEST_F(FileCommands, TypedValuesRoundTripInBothModes) {
    for (int textMode : {0, 1}) {
        SCOPED_TRACE(textMode);
        const std::string path = PathOf("values.bin");
        std::uintptr_t out = cmd.WriteFile(path.c_str(), textMode);
        ASSERT_NE(out, 0u);
        cmd.WriteByte(out, 0x1FF);  // the low byte only
        cmd.WriteShort(out, -2);
        cmd.WriteInt(out, -123456789);
        cmd.WriteFloat(out, -1.5f);
        cmd.WriteString(out, "text");
        cmd.WriteString(out, "");
        // Its bytes are 0, 0, 0 and 0x80, so a reader that took too many zero bytes for the empty
        // text before it would fail here.
        cmd.WriteInt(out, INT32_MIN);
        cmd.CloseFile(out);
        // Byte, short, int, float, "text" with its zero byte, the lone zero byte of the empty
        // text, and the last int: 21 bytes.
        EXPECT_EQ(ReadDisk(path).size(), 1u + 2 + 4 + 4 + 5 + 1 + 4);

        std::uintptr_t in = cmd.ReadFile(path.c_str(), textMode);
        ASSERT_NE(in, 0u);
        EXPECT_EQ(cmd.ReadByte(in), 255);
        EXPECT_EQ(cmd.ReadShort(in), -2);
        EXPECT_EQ(cmd.ReadInt(in), -123456789);
        EXPECT_EQ(cmd.ReadFloat(in), -1.5f);
        EXPECT_EQ(ReadStringOf(in), "text");
        EXPECT_EQ(ReadStringOf(in), "");  // the lone zero byte is consumed
        // 1 + 2 + 4 + 4 + 5 + 1 = 17, everything before the last int.
        EXPECT_EQ(cmd.FilePos(in), 17);
        EXPECT_EQ(cmd.ReadInt(in), INT32_MIN);
        // The end is reported as soon as the last byte is taken, without a failed read first.
        EXPECT_EQ(cmd.Eof(in), 1);
        EXPECT_EQ(cmd.ReadInt(in), 0);  // at the end
        EXPECT_EQ(cmd.ReadFloat(in), 0.0f);
        // A readable file at its end gives an empty text, unlike a file not open for reading,
        // which gives none.
        EXPECT_EQ(ReadStringOf(in), "");
        cmd.CloseFile(in);
    }
}

TEST_F(FileCommands, ShortReadsKeepTheBytesThereAndZeroTheRest) {
    const std::string path = PathOf("short.bin");
    struct Case {
        std::string bytes;
        int which;  // 0 byte, 1 short, 2 int
        std::int32_t value;
    };
    // The missing high bytes are zero and the sign comes from the full width: a lone 0x80 read as
    // a short is 128, not -128, while FF FF is -1. Bytes 1 and 2 read as an int give 1 + 2 * 256 =
    // 513.
    for (const Case& c : {Case{Bytes({0xFF}), 0, 255}, Case{Bytes({0xFF, 0xFF}), 1, -1}, Case{Bytes({0x80}), 1, 0x80},
                          Case{Bytes({1, 2}), 2, 513}, Case{Bytes({1, 2, 3}), 2, 0x030201}, Case{"", 2, 0}}) {
        WriteDisk(path, c.bytes);
        std::uintptr_t in = cmd.ReadFile(path.c_str(), 0);
        ASSERT_NE(in, 0u);
        const std::int32_t got = c.which == 0 ? cmd.ReadByte(in) : c.which == 1 ? cmd.ReadShort(in) : cmd.ReadInt(in);
        EXPECT_EQ(got, c.value) << c.bytes.size() << " bytes, kind " << c.which;
        EXPECT_EQ(cmd.Eof(in), 1);
        cmd.CloseFile(in);
    }
}

TEST_F(FileCommands, LinesOnDiskAndBackWithAndWithoutCarriageReturns) {
    const std::string path = PathOf("lines.txt");
    // Written by the commands: binary mode keeps the line feed alone, text mode writes CR LF.
    for (int textMode : {0, 1}) {
        std::uintptr_t out = cmd.WriteFile(path.c_str(), textMode);
        cmd.WriteLine(out, "abc");
        cmd.WriteLine(out, "");
        cmd.CloseFile(out);
        EXPECT_EQ(ReadDisk(path), textMode ? "abc\r\n\r\n" : "abc\n\n");
        // Each file is read in both modes, since the reading mode need not match the one it was
        // written in.
        for (int readMode : {0, 1}) {
            std::uintptr_t in = cmd.ReadFile(path.c_str(), readMode);
            EXPECT_EQ(ReadLineOf(in), "abc") << textMode << readMode;
            EXPECT_EQ(ReadLineOf(in), "") << textMode << readMode;
            // The last terminator closes the second line and does not start an empty third.
            EXPECT_EQ(cmd.Eof(in), 1);
            cmd.CloseFile(in);
        }
    }
    // Files made elsewhere, read in binary mode: every carriage return is dropped wherever it
    // stands, a zero byte ends a line like a line feed, and the last line needs no terminator.
    struct Case {
        std::string disk;
        std::vector<std::string> lines;
    };
    // In the second case three carriage returns vanish, one of them inside the line, which leaves
    // "xy". Two bare line feeds are two empty lines.
    for (const Case& c : {Case{"a\r\nb\nc", {"a", "b", "c"}}, Case{"x\ry\r\r\n", {"xy"}},
                          Case{Bytes({'p', 0, 'q', '\n'}), {"p", "q"}}, Case{"\n\n", {"", ""}}}) {
        WriteDisk(path, c.disk);
        std::uintptr_t in = cmd.ReadFile(path.c_str(), 0);
        for (const std::string& line : c.lines) EXPECT_EQ(ReadLineOf(in), line);
        EXPECT_EQ(cmd.Eof(in), 1);
        cmd.CloseFile(in);
    }
    // A zero-terminated text stops only at the zero byte.
    WriteDisk(path, Bytes({'a', '\r', '\n', 'b', 0, 'c'}));
    std::uintptr_t in = cmd.ReadFile(path.c_str(), 0);
    // Unlike a line, a text keeps its carriage return and line feed; the end of the file closes
    // the second text as a zero byte would.
    EXPECT_EQ(ReadStringOf(in), "a\r\nb");
    EXPECT_EQ(ReadStringOf(in), "c");
    cmd.CloseFile(in);
}

TEST_F(FileCommands, ModesAndOpeningFailures) {
    const std::string path = PathOf("modes.bin");
    // OpenFile opens for reading and writing but does not create; the check below that the path is
    // still absent covers both failed opens.
    EXPECT_EQ(cmd.OpenFile(path.c_str(), 0), 0u);  // must exist
    EXPECT_EQ(cmd.ReadFile(path.c_str(), 0), 0u);
    EXPECT_EQ(cmd.ReadFile(folder_.string().c_str(), 0), 0u);  // a folder
    EXPECT_FALSE(fs::exists(path));

    WriteDisk(path, "ABCD");
    std::uintptr_t rw = cmd.OpenFile(path.c_str(), 0);
    ASSERT_NE(rw, 0u);
    EXPECT_EQ(cmd.ReadByte(rw), 'A');
    // Reading and writing share one position: after the read of A it is 1, so the x replaces B,
    // and no seek is needed between the two.
    cmd.WriteByte(rw, 'x');
    EXPECT_EQ(cmd.SeekFile(rw, 0), 0);
    EXPECT_EQ(ReadStringOf(rw), "AxCD");
    EXPECT_EQ(cmd.GetFileSize(rw), 4);
    EXPECT_EQ(TextOf([&](char** out) { cmd.GetFileName(out, rw); }), path);
    cmd.CloseFile(rw);

    // Reads on a write-only file give zeros and no text; writes on a read-only file do nothing.
    std::uintptr_t w = cmd.WriteFile(path.c_str(), 0);
    // These refused reads must neither add bytes nor move the position, or the 7 written next
    // would not be alone in the file.
    EXPECT_EQ(cmd.ReadInt(w), 0);
    EXPECT_EQ(ReadStringOf(w), "<none>");
    EXPECT_EQ(ReadLineOf(w), "<none>");
    cmd.WriteInt(w, 7);
    cmd.CloseFile(w);
    std::uintptr_t r = cmd.ReadFile(path.c_str(), 0);
    cmd.WriteInt(r, 9);
    EXPECT_EQ(cmd.ReadInt(r), 7);
    cmd.CloseFile(r);
    EXPECT_EQ(ReadDisk(path), Bytes({7, 0, 0, 0}));
}

TEST_F(FileCommands, SeekingIsClampedToTheEnd) {
    const std::string path = Counting("seek.bin", 10);
    std::uintptr_t in = cmd.ReadFile(path.c_str(), 0);
    struct Case {
        std::int32_t to, at;
        int eof;
    };
    // -1 asks for the end, and so does whatever lies past it, such as 11 or INT32_MAX in a file of
    // 10 bytes. SeekFile returns 0 in each case, so the position has to be asked for.
    for (const Case& c : {Case{4, 4, 0}, Case{-1, 10, 1}, Case{0, 0, 0}, Case{11, 10, 1}, Case{INT32_MAX, 10, 1}}) {
        EXPECT_EQ(cmd.SeekFile(in, c.to), 0);
        EXPECT_EQ(cmd.FilePos(in), c.at) << c.to;
        EXPECT_EQ(cmd.Eof(in), c.eof) << c.to;
    }
    cmd.SeekFile(in, 4);
    EXPECT_EQ(cmd.ReadByte(in), 4);
    cmd.CloseFile(in);
}

TEST_F(FileCommands, ReadBankTakesTheRestOrACountAndZerosPastTheEnd) {
    const std::string path = Counting("bank.bin", 100);
    std::uintptr_t in = cmd.ReadFile(path.c_str(), 0);
    cmd.SeekFile(in, 10);
    std::uintptr_t rest = cmd.ReadBank(in, -1);
    ASSERT_NE(rest, 0u);
    std::vector<std::uint8_t> expected;
    for (int i = 10; i < 100; ++i) expected.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(BankBytes(rest), expected);
    EXPECT_EQ(cmd.Eof(in), 1);

    cmd.SeekFile(in, 95);
    std::uintptr_t longer = cmd.ReadBank(in, 8);  // 5 bytes left: the bank keeps its size
    EXPECT_EQ(BankBytes(longer), (std::vector<std::uint8_t>{95, 96, 97, 98, 99, 0, 0, 0}));
    // With nothing left, -1 still makes a bank, of size 0; the handle is not null.
    std::uintptr_t empty = cmd.ReadBank(in, -1);
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(cmd.GetBankSize(empty), 0);
    cmd.CloseFile(in);
}

TEST_F(FileCommands, ReadToBankIsClampedToTheBankAndTheFile) {
    const std::string path = Counting("tobank.bin", 100);
    struct Case {
        std::int32_t bankSize, position, offset, count;
        std::int32_t readTo;  // bytes [offset', readTo) of the bank are filled from the position
        std::int32_t positionAfter;
    };
    // The offset is clamped first and the count kept: offset -3 with count 4 fills bytes 0 to 3.
    // Offset 5 with count 50 fills the 15 bytes up to 20, and from position 95 the file ends after
    // 5. Two INT32_MAX values would overflow a 32-bit sum of offset and count. The last case fills
    // bytes 524278 to 524337, across the middle of the bank at 524288.
    for (const Case& c : {Case{20, 0, 5, 50, 20, 15}, Case{20, 0, -3, 4, 4, 4}, Case{20, 0, 5, -1, 20, 15},
                          Case{20, 95, 0, -1, 5, 100}, Case{20, 0, 20, 5, 20, 0}, Case{20, 0, 2, 0, 2, 0},
                          Case{20, 0, 25, -1, 25, 0}, Case{20, 0, INT32_MAX, INT32_MAX, INT32_MAX, 0},
                          Case{1 << 20, 0, (1 << 19) - 10, 60, (1 << 19) - 10 + 60, 60}}) {  // across chunks
        SCOPED_TRACE(testing::Message() << c.offset << "," << c.count);
        std::uintptr_t in = cmd.ReadFile(path.c_str(), 0);
        cmd.SeekFile(in, c.position);
        std::uintptr_t bank = cmd.MakeBank(c.bankSize);
        // The file holds 0 to 99, so a byte still at 0xEE was not touched. A short read leaves the
        // rest alone here, where the new bank of ReadBank has zeros.
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(c.bankSize), 0xEE);
        cmd.CopyPtrToBank(bank, expected.data(), 0, c.bankSize);
        const std::int32_t from = std::max(c.offset, 0);
        for (std::int64_t i = from; i < std::min(c.readTo, c.bankSize); ++i)
            expected[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.position + (i - from));
        cmd.ReadToBank(in, bank, c.offset, c.count);
        EXPECT_EQ(BankBytes(bank), expected);
        EXPECT_EQ(cmd.FilePos(in), c.positionAfter);
        cmd.ReadToBank(in, 0, 0, 10);  // a null bank: nothing
        EXPECT_EQ(cmd.FilePos(in), c.positionAfter);
        cmd.KillBank(bank);
        cmd.CloseFile(in);
    }
}

TEST_F(FileCommands, WriteBankAndWriteFromBankAreClampedToTheBank) {
    const std::string path = PathOf("frombank.bin");
    std::uintptr_t bank = cmd.MakeBank(8);
    for (int i = 0; i < 8; ++i) cmd.PokeByte(bank, 'a' + i, i);
    struct Case {
        std::int32_t offset, count;  // count -2 stands for WriteBank of all (-1)
        std::string written;
    };
    // As with reading into a bank, a negative offset becomes 0 with the count kept, so -4 and 2
    // give "ab"; a count of -1 means up to the bank's end, so offset 3 gives "defgh".
    for (const Case& c : {Case{0, -2, "abcdefgh"}, Case{2, 3, "cde"}, Case{-4, 2, "ab"}, Case{6, 10, "gh"},
                          Case{3, -1, "defgh"}, Case{8, 1, ""}, Case{1, 0, ""}, Case{INT32_MAX, INT32_MAX, ""}}) {
        std::uintptr_t out = cmd.WriteFile(path.c_str(), 0);
        if (c.count == -2)
            cmd.WriteBank(out, bank, -1);
        else
            cmd.WriteFromBank(out, bank, c.offset, c.count);
        // Whatever these two wrote would stand behind the expected text in the file.
        cmd.WriteFromBank(out, 0, 0, 4);  // a null bank: nothing
        cmd.WriteBank(out, 0, 4);
        cmd.CloseFile(out);
        EXPECT_EQ(ReadDisk(path), c.written) << c.offset << "," << c.count;
    }
    // A range across the bank's chunks, written and read back.
    std::uintptr_t big = cmd.MakeBank(1 << 20);
    // The odd step puts the values at all four alignments. The last starts at 256 * 4093 =
    // 1047808, so its four bytes still fit into 1048576.
    for (std::int32_t i = 0; i < (1 << 20); i += 4093) cmd.PokeInt(big, i, i);
    std::uintptr_t out = cmd.WriteFile(path.c_str(), 0);
    cmd.WriteBank(out, big, -1);
    cmd.CloseFile(out);
    std::uintptr_t in = cmd.ReadFile(path.c_str(), 0);
    std::uintptr_t back = cmd.ReadBank(in, -1);
    cmd.CloseFile(in);
    EXPECT_EQ(BankBytes(back), BankBytes(big));
}

TEST_F(FileCommands, PointerTransfers) {
    const std::string path = PathOf("ptr.bin");
    const char data[] = "0123456789";
    std::uintptr_t out = cmd.WriteFile(path.c_str(), 0);
    cmd.WriteFromPtr(out, const_cast<char*>(data), 10);
    cmd.WriteFromPtr(out, const_cast<char*>(data), -5);
    cmd.CloseFile(out);
    EXPECT_EQ(ReadDisk(path), "0123456789");
    // Eleven letters and a zero byte: the read can change at most 8, so the buffer stays a
    // terminated text.
    char buffer[12] = "xxxxxxxxxxx";
    std::uintptr_t in = cmd.ReadFile(path.c_str(), 0);
    cmd.SeekFile(in, 7);
    cmd.ReadToPtr(in, buffer, 8);  // three bytes left: the rest stays
    cmd.CloseFile(in);
    EXPECT_EQ(std::string(buffer), "789xxxxxxxx");
}

TEST_F(FileCommands, ExistsAndSizeWithWildcards) {
    WriteDisk(PathOf("one.txt"), "12345");
    WriteDisk(PathOf("two.dat"), "");
    fs::create_directories(folder_ / "sub");
    WriteDisk(PathOf("sub/inner.txt"), "abc");
    struct Case {
        std::string path;
        std::int32_t kind, size;
    };
    // Kind 0 is nothing, 1 a file and 2 a folder. Folders have size 0, as do empty and missing
    // files, so the size alone does not tell whether a path exists. Both separators work, and the
    // patterns stand in the last part of the path.
    for (const Case& c :
         {Case{"one.txt", 1, 5}, Case{"two.dat", 1, 0}, Case{"sub", 2, 0}, Case{"sub/", 2, 0},
          Case{"sub\\inner.txt", 1, 3}, Case{"missing", 0, 0}, Case{"*.txt", 1, 5}, Case{"o?e.*", 1, 5},
          Case{"*.dat", 1, 0}, Case{"s*", 2, 0}, Case{"sub/*.txt", 1, 3}, Case{"*.none", 0, 0}, Case{"sub/x*", 0, 0}}) {
        const std::string full = PathOf(c.path);
        EXPECT_EQ(cmd.FileExists(full.c_str()), c.kind) << c.path;
        EXPECT_EQ(cmd.FileSize(full.c_str()), c.size) << c.path;
    }
    EXPECT_EQ(cmd.FileExists("/"), 2);
    EXPECT_EQ(cmd.FileExists(nullptr), 2);  // the empty path is the current folder
    EXPECT_EQ(cmd.FileSize(nullptr), 0);
}

TEST_F(FileCommands, ExistsAndSizeLookUpOneNamedEntryWithoutReadingItsFolder) {
    WriteDisk(PathOf("one.txt"), "12345");
    fs::create_directories(folder_ / "sub");
    // Every answer is the folder listing's: names as they are, and nothing through a file.
    struct Case {
        std::string path;
        std::int32_t kind, size;
    };
    // Names are compared with case, so ONE.TXT is not found. A path through a regular file is
    // simply missing, like one through a folder that is not there.
    const Case cases[] = {{"one.txt", 1, 5}, {"ONE.TXT", 0, 0}, {"sub", 2, 0},       {"sub/.", 2, 0},
                          {"sub/..", 2, 0},  {"sub\\.", 2, 0},  {"one.txt/x", 0, 0}, {"missing/x", 0, 0}};
    for (const Case& c : cases) {
        const std::string full = PathOf(c.path);
        EXPECT_EQ(cmd.FileExists(full.c_str()), c.kind) << c.path;
        EXPECT_EQ(cmd.FileSize(full.c_str()), c.size) << c.path;
    }

    // With every file descriptor of the process in use, no folder can be opened to be read: a path
    // without wildcards is still answered, as it needs none.
    const int lowestFree = open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    // open gave the lowest free number, and closing freed it again. Number 3, say, means that 0 to
    // 2 are in use; a limit of 3 then leaves no number for a new descriptor. Only the soft limit
    // is lowered, so the process may raise it again.
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    // The answers are stored and the limit is restored before anything is compared, so that a
    // failing check can be reported with descriptors available.
    const std::int32_t file = cmd.FileExists(PathOf("one.txt").c_str());
    const std::int32_t size = cmd.FileSize(PathOf("one.txt").c_str());
    const std::int32_t sub = cmd.FileExists(PathOf("sub").c_str());
    const std::int32_t missing = cmd.FileExists(PathOf("missing").c_str());
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(file, 1);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(sub, 2);
    EXPECT_EQ(missing, 0);
}

TEST_F(FileCommands, ALinkIsFoundAsWhatItNamesAndADanglingLinkAsAnEmptyFile) {
    WriteDisk(PathOf("one.txt"), "12345");
    fs::create_directories(folder_ / "sub");
    fs::create_directory_symlink(folder_ / "sub", folder_ / "to_sub");
    fs::create_symlink(folder_ / "one.txt", folder_ / "to_one");
    fs::create_symlink(folder_ / "gone", folder_ / "to_gone");
    fs::create_symlink(folder_ / "to_sub", folder_ / "to_to_sub");
    struct Case {
        std::string path;
        std::int32_t kind, size;
    };
    // Looked up alone, and found by reading the folder (a wildcard).
    const Case cases[] = {{"to_sub", 2, 0}, {"to_sub/", 2, 0}, {"to_s?b", 2, 0},  {"to_to_sub", 2, 0}, {"to_one", 1, 5},
                          {"to_o*", 1, 5},  {"to_gone", 1, 0}, {"to_go?e", 1, 0}, {"to_gone/x", 0, 0}};
    // Each pattern fits one name here: to_s?b fits to_sub, to_o* fits to_one, to_go?e fits
    // to_gone. The dangling link counts as a file, yet nothing is found beneath it.
    for (const Case& c : cases) {
        const std::string full = PathOf(c.path);
        EXPECT_EQ(cmd.FileExists(full.c_str()), c.kind) << c.path;
        EXPECT_EQ(cmd.FileSize(full.c_str()), c.size) << c.path;
    }
}

TEST_F(FileCommands, SizeOfAFileBeingWrittenCountsThePendingBytes) {
    const std::string path = PathOf("growing.bin");
    std::uintptr_t out = cmd.WriteFile(path.c_str(), 0);
    EXPECT_EQ(cmd.FileSize(path.c_str()), 0);
    for (int i = 0; i < 25; ++i) cmd.WriteInt(out, i);
    // 25 * 4 = 100. The file is still open for writing, so the query by path has to find its
    // writer first.
    EXPECT_EQ(cmd.FileSize(path.c_str()), 100);
    EXPECT_EQ(ReadDisk(path).size(), 100u);  // the query flushed the writer
    cmd.CloseFile(out);
}

TEST_F(FileCommands, SizesBeyondTheIntegerRangeAreClamped) {
    const std::string path = PathOf("sparse.bin");
    { std::ofstream touch(path); }
    // The size is 5368709127. Cut to 32 bits it would be 1073741831, a believable number, which
    // the checks below tell apart from a clamped one.
    ASSERT_EQ(::truncate(path.c_str(), (std::int64_t{5} << 30) + 7), 0);  // 5 GB and 7 bytes, sparse
    EXPECT_EQ(cmd.FileSize(path.c_str()), INT32_MAX);
    std::uintptr_t in = cmd.ReadFile(path.c_str(), 0);
    EXPECT_EQ(cmd.GetFileSize(in), INT32_MAX);
    cmd.SeekFile(in, -1);
    // The position itself is the true end, as Eof shows; only the number reported is clamped.
    EXPECT_EQ(cmd.FilePos(in), INT32_MAX);
    EXPECT_EQ(cmd.Eof(in), 1);
    cmd.CloseFile(in);
}

TEST_F(FileCommands, CopyReplacesTheDestinationAndNeverTruncatesItsSource) {
    const std::string a = PathOf("a.bin"), b = PathOf("b.bin");
    // The bytes run through all 256 values, carriage returns and zeros included, which a copy has
    // to carry unchanged.
    std::string big(200000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    WriteDisk(a, big);
    WriteDisk(b, std::string(300000, 'z'));  // longer: nothing of it may remain
    cmd.CloneFile(a.c_str(), b.c_str());
    EXPECT_EQ(ReadDisk(b), big);
    cmd.CloneFile(a.c_str(), PathOf("fresh.bin").c_str());
    EXPECT_EQ(ReadDisk(PathOf("fresh.bin")), big);

    cmd.CloneFile(a.c_str(), a.c_str());  // onto itself
    // A second spelling of the same file: comparing the two path texts would not notice it, and
    // opening the destination for writing would empty the source.
    cmd.CloneFile(a.c_str(), (folder_.string() + "/./a.bin").c_str());
    EXPECT_EQ(ReadDisk(a), big);
    cmd.CloneFile(PathOf("missing").c_str(), b.c_str());  // nothing to copy: the destination stays
    EXPECT_EQ(ReadDisk(b), big);
    cmd.CloneFile(nullptr, b.c_str());

    // Bytes the program has written but not yet flushed are copied too.
    std::uintptr_t out = cmd.WriteFile(PathOf("open.bin").c_str(), 0);
    cmd.WriteString(out, "pending");
    cmd.CloneFile(PathOf("open.bin").c_str(), PathOf("copy.bin").c_str());
    cmd.CloseFile(out);
    // Eight bytes: the 7 letters and the zero byte that WriteString adds.
    EXPECT_EQ(ReadDisk(PathOf("copy.bin")), std::string("pending", 8));
}

TEST_F(FileCommands, MoveAcrossFoldersAndFileSystems) {
    fs::create_directories(folder_ / "from");
    fs::create_directories(folder_ / "to");
    WriteDisk(PathOf("from/m.bin"), "moved");
    EXPECT_EQ(cmd.RelocateFile(PathOf("from/m.bin").c_str(), PathOf("to/n.bin").c_str()), 1);
    EXPECT_FALSE(fs::exists(PathOf("from/m.bin")));
    EXPECT_EQ(ReadDisk(PathOf("to/n.bin")), "moved");

    // An existing destination is kept, and so is the source.
    WriteDisk(PathOf("from/other.bin"), "other");
    // A plain POSIX rename would replace the destination file, so the move has to look for it
    // beforehand.
    EXPECT_EQ(cmd.RelocateFile(PathOf("from/other.bin").c_str(), PathOf("to/n.bin").c_str()), 0);
    EXPECT_EQ(ReadDisk(PathOf("to/n.bin")), "moved");
    EXPECT_EQ(ReadDisk(PathOf("from/other.bin")), "other");

    EXPECT_EQ(cmd.RelocateFile(PathOf("from/missing").c_str(), PathOf("to/x").c_str()), 0);
    EXPECT_EQ(cmd.RelocateFile(PathOf("to/n.bin").c_str(), PathOf("nowhere/n.bin").c_str()), 0);
    // A folder moves whole.
    EXPECT_EQ(cmd.RelocateFile(PathOf("to").c_str(), PathOf("from/to").c_str()), 1);
    EXPECT_EQ(ReadDisk(PathOf("from/to/n.bin")), "moved");

    // Onto another file system when /dev/shm is one: the file is copied and its source removed.
    struct stat here {
    }, shm{};
    // A rename cannot cross file systems, which the differing device numbers prove. Without a
    // writable /dev/shm on another device this part is skipped and the test can still pass.
    if (::stat("/dev/shm", &shm) == 0 && ::stat(folder_.c_str(), &here) == 0 && shm.st_dev != here.st_dev &&
        ::access("/dev/shm", W_OK) == 0) {
        const std::string away = "/dev/shm/orv_filecmds_" + std::to_string(getpid());
        EXPECT_EQ(cmd.RelocateFile(PathOf("from/other.bin").c_str(), away.c_str()), 1);
        EXPECT_FALSE(fs::exists(PathOf("from/other.bin")));
        EXPECT_EQ(ReadDisk(away), "other");
        // The way back also clears /dev/shm, which lies outside the folder that TearDown removes.
        EXPECT_EQ(cmd.RelocateFile(away.c_str(), PathOf("back.bin").c_str()), 1);
        EXPECT_EQ(ReadDisk(PathOf("back.bin")), "other");
        EXPECT_FALSE(fs::exists(away));
    }
}

TEST_F(FileCommands, RemoveAndTheOverrideCells) {
    WriteDisk(PathOf("gone.bin"), "x");
    EXPECT_EQ(cmd.RemoveFile(PathOf("gone.bin").c_str()), 0);
    // RemoveFile gives 0 for success, the reverse of RelocateFile's 1.
    EXPECT_NE(cmd.RemoveFile(PathOf("gone.bin").c_str()), 0);

    // Static, because a lambda that becomes a plain function pointer cannot capture; cleared,
    // because it outlives a repeated run of the test.
    static std::string calls;
    calls.clear();
    FileFunctions.copyOverride = [](const char* s, const char* d) {
        calls += std::string("copy ") + s + ">" + d + ";";
        return 1;
    };
    FileFunctions.moveOverride = [](const char*, const char*) -> std::int32_t { return 7; };
    FileFunctions.existsOverride = [](const char*) -> std::int32_t { return 2; };
    // 2 to the 40th is beyond the int range: an override's answer is clamped like a real file's
    // size.
    FileFunctions.sizeOverride = [](const char*) -> std::int64_t { return std::int64_t{1} << 40; };
    FileFunctions.remove = [](const char* p) {
        calls += std::string("remove ") + p + ";";
        return 3;
    };
    cmd.CloneFile("a", "b");
    EXPECT_EQ(cmd.RelocateFile("a", "b"), 7);
    EXPECT_EQ(cmd.FileExists("a"), 2);
    EXPECT_EQ(cmd.FileSize("a"), INT32_MAX);
    EXPECT_EQ(cmd.RemoveFile("r"), 3);
    EXPECT_EQ(calls, "copy a>b;remove r;");
    EXPECT_FALSE(fs::exists("b"));
}

TEST_F(FileCommands, TempFilesOnTheProgramsSideByPlainKind) {
    std::string app;
    ASSERT_TRUE(CreateInstanceFolder(app));
    const std::string first = TextOf([&](char** out) { cmd.MakeTempFile(out, "wav"); });
    const std::string second = TextOf([&](char** out) { cmd.MakeTempFile(out, "wav"); });
    EXPECT_NE(first, second);
    for (const std::string& made : {first, second}) {
        EXPECT_EQ(cmd.FileExists(made.c_str()), 1) << made;
        // The kind serves as both the folder's name and the extension.
        EXPECT_NE(made.find("/usr/wav/"), std::string::npos) << made;
        EXPECT_EQ(made.substr(made.size() - 4), ".wav");
    }
    // No kind, or a kind that is not a plain name, makes nothing and gives no text.
    for (const char* kind : {"", "..", ".", "a/b", "../../escape", "x\\y"}) {
        // Since the kind becomes part of a path, "../../escape" would lead out of the folder.
        EXPECT_EQ(TextOf([&](char** out) { cmd.MakeTempFile(out, kind); }), "<none>") << kind;
    }
    EXPECT_EQ(TextOf([&](char** out) { cmd.MakeTempFile(out, nullptr); }), "<none>");
    RemoveInstanceFolders();
    EXPECT_EQ(cmd.FileExists(first.c_str()), 0);
}

TEST_F(FileCommands, InvalidFileHandlesAreRefusedBeforeTheCommandRuns) {
    // Under quiet probes a refused handle skips the command: zero results, no text.
    std::uintptr_t bank = cmd.MakeBank(4);
    // The handle is a live record, but of a bank: being live is not enough, the type is checked
    // too.
    EXPECT_EQ(cmd.ReadInt(bank), 0);
    EXPECT_EQ(ReadLineOf(bank), "<none>");
    cmd.WriteInt(bank, 5);  // must not be taken as a file
    EXPECT_EQ(cmd.ReadBank(0, 4), 0u);
    const std::string path = Counting("h.bin", 4);
    std::uintptr_t in = cmd.ReadFile(path.c_str(), 0);
    // Both handles are checked before a byte is read, hence the position of 0 below.
    cmd.ReadToBank(in, in, 0, 4);  // a file where a bank belongs
    EXPECT_EQ(cmd.FilePos(in), 0);
    cmd.CloseFile(in);
    // The 0 is the result of a skipped call and does not say that bytes remain.
    EXPECT_EQ(cmd.Eof(in), 0);  // closed: no longer a file
}

}  // namespace
}  // namespace orv
