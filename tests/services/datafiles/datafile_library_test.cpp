// The data-file library built for real: the runtime's image of it, the start-up's writing out and
// loading of it, and its DFS record files and KFS keyed indexes driven through the commands with
// the library loaded and bound as at start-up.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "host/binding/command_binder.h"
#include "host/binding/live_records.h"
#include "platform/dll/library.h"
#include "services/datafiles/data_files.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/programs/run_program.h"
#include "tests/support/system/hostile_paths.h"

namespace orv {

using namespace orv::host;
using namespace orv::services;
namespace {

// A path that cannot be opened gives an empty vector instead of an error, so a missing file
// surfaces in the caller as a failed comparison or size check.
std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts together the four-byte count in front of a chunk, lowest byte first: 20 4E 00 00 in hex
// gives 0x4E20 = 20000. The top byte is widened before its shift because a byte of 0x80 or more
// shifted by 24 would not fit in an int.
std::uint32_t CountOf(const std::uint8_t* chunk) {
    return chunk[0] | chunk[1] << 8 | chunk[2] << 16 | std::uint32_t{chunk[3]} << 24;
}

TEST(DataFileLibraryImage, ChunksHoldTheBuiltLibraryInPiecesOfAtMost20000Bytes) {
    const std::vector<std::uint8_t> library = FileBytes(DATAFILE_LIBRARY);
    ASSERT_GT(library.size(), 20000u);
    std::vector<std::uint8_t> joined;
    std::uint32_t index = 0;
    for (const std::uint8_t* chunk; (chunk = DllImageChunkAt(index)) != nullptr; ++index) {
        const std::uint32_t count = CountOf(chunk);
        EXPECT_EQ(count, std::min<std::size_t>(20000, library.size() - joined.size())) << "chunk " << index;
        joined.insert(joined.end(), chunk + 4, chunk + 4 + count);
    }
    // The division rounds up: 45000 bytes would come as 20000, 20000 and 5000, and 64999 / 20000 =
    // 3.
    EXPECT_EQ(index, (library.size() + 19999) / 20000);
    EXPECT_TRUE(joined == library) << "the chunks without their counts are the library file";
}

// The start-up's load, as often as the process starts up: each load writes the library into the
// app folder it is given, as the first free temp file of kind "_tmp" there, byte for byte, and
// loads it with every function.
TEST(DataFileLibraryLoad, EveryLoadWritesTheLibraryIntoTheGivenAppFolderAndLoadsIt) {
    const std::vector<std::uint8_t> library = FileBytes(DATAFILE_LIBRARY);
    test::ScratchFolder first, second;
    struct Load {
        const std::filesystem::path& appFolder;
        const char* file;
    };
    // The order counts: the third load returns to the first folder, where the file of the first
    // load is still in place after its unloading, so the next number is taken.
    const Load loads[] = {{first.path(), "_tmp/0._tmp"}, {second.path(), "_tmp/0._tmp"}, {first.path(), "_tmp/1._tmp"}};
    for (const Load& load : loads) {
        SCOPED_TRACE(load.appFolder / load.file);
        void* module = LoadDataFileLibrary(load.appFolder.string());
        ASSERT_NE(module, nullptr);
        EXPECT_TRUE(ExportsEveryDataFileFunction(module));
        EXPECT_TRUE(FileBytes(load.appFolder / load.file) == library) << "the written file is the built library";
        UnloadDataFileLibrary(module);
    }
}

TEST(DataFileLibraryLoad, WithoutAUsableAppFolderNothingIsWrittenOrLoaded) {
    test::ScratchFolder folder;
    std::ofstream(folder.path() / "a file") << "x";
    // Three ways to be unusable: no path at all, a folder that does not exist, and a path that
    // names a regular file.
    const std::string appFolders[] = {"", (folder.path() / "missing").string(), (folder.path() / "a file").string()};
    for (const std::string& appFolder : appFolders) {
        SCOPED_TRACE(appFolder);
        EXPECT_EQ(LoadDataFileLibrary(appFolder), nullptr);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

using test::BoundTable;

// Loads the built library straight from its own path, without the writing out that the load tests
// cover, and binds its functions into the table that cmd calls through. Files go into a scratch
// folder of the test's own.
class DataFileLibrary : public ::testing::Test {
 protected:
    void SetUp() override {
        baselineRecords_ = LiveRecordCount();
        module_ = platform::dll::LoadLibrary(DATAFILE_LIBRARY);
        ASSERT_NE(module_, nullptr);
        ASSERT_TRUE(ExportsEveryDataFileFunction(module_));
        BindDataFileFunctions(module_);
    }
    // Tests may leave files open: the shutdown comes first, while the library's code is still
    // loaded, and the record count is compared last, when each handle record made since SetUp
    // should be gone.
    void TearDown() override {
        ShutdownDataFiles();
        UnloadDataFileLibrary(module_);
        EXPECT_EQ(LiveRecordCount(), baselineRecords_);
    }
    std::string Path(const char* name) { return (folder.path() / name).string(); }
    // Reads a field of the working record, not of the file. A null text is kept apart from an
    // empty one, and the text is copied before it is handed back to Free.
    std::string Get(std::uintptr_t dfs, std::int32_t field) {
        char* text = nullptr;
        cmd.DFSGet(&text, dfs, field);
        if (text == nullptr) return "<null>";
        std::string result = text;
        cmd.Free(text);
        return result;
    }
    // Every record's fields, loaded one by one, as "a|b;c;" ...
    std::string Records(std::uintptr_t dfs, std::int32_t count, std::int32_t fields) {
        std::string out;
        for (std::int32_t r = 1; r <= count; ++r) {
            // Loading overwrites the working record, so after this helper the handle holds the
            // last record loaded, and whatever was put but not added or saved is gone.
            cmd.DFSLoad(dfs, r);
            for (std::int32_t f = 1; f <= fields; ++f) out += Get(dfs, f) + (f < fields ? "|" : ";");
        }
        return out;
    }
    // The record numbers of a walk with KFSNext from the reset position to the end.
    std::vector<std::int32_t> Walk(std::uintptr_t kfs) {
        std::vector<std::int32_t> out;
        cmd.KFSReset(kfs);
        // A negative result marks the end. The walk leaves the cursor off the index, where
        // KFSPrevious starts again from the last entry.
        for (std::int32_t r; (r = cmd.KFSNext(kfs)) >= 0;) out.push_back(r);
        return out;
    }

    test::ScratchFolder folder;
    BoundTable bound{kBindValidating};  // strict handle checks
    client::CommandCells cmd{bound.table.data() + kFirstCommandSlot, bound.table.data() + client::kFreeFunctionSlot};

 private:
    platform::dll::HMODULE module_ = nullptr;
    std::size_t baselineRecords_ = 0;
};

TEST_F(DataFileLibrary, WhatIsNoFileDoesNotOpenAsADataFile) {
    for (const test::HostilePath& hostile : test::HostileReadPaths(folder.path(), ".dat")) {
        EXPECT_EQ(test::RunBounded(hostile,
                                   [&] {
                                       return cmd.DFSOpen(hostile.path.c_str()) == 0 &&
                                                      cmd.KFSOpen(hostile.path.c_str()) == 0
                                                  ? 0
                                                  : 1;
                                   }),
                  "exit 0")
            << hostile.what;
    }
}

TEST_F(DataFileLibrary, DfsRecordsAreWrittenAtOnceAndReadBackAfterReopening) {
    std::uintptr_t dfs = cmd.DFSCreate(Path("people.dfs").c_str());
    ASSERT_NE(dfs, 0u);
    cmd.DFSPut(dfs, 1, "Ada");
    cmd.DFSPut(dfs, 2, "");
    cmd.DFSPut(dfs, 3, "London");
    EXPECT_EQ(cmd.DFSAdd(dfs), 1);
    cmd.DFSField(dfs, 1);  // the working record keeps only its first field
    cmd.DFSPut(dfs, 1, "Brin");
    EXPECT_EQ(cmd.DFSAdd(dfs), 2);
    // DFSAdd leaves the working record as it was, so field 1 is still "Brin" here and the third
    // record becomes Brin, Paris.
    cmd.DFSPut(dfs, 2, "Paris");
    EXPECT_EQ(cmd.DFSAdd(dfs), 3);
    cmd.DFSLoad(dfs, 1);
    cmd.DFSPut(dfs, 1, "Ada L.");
    cmd.DFSSave(dfs, 1);
    // The records behind the deleted one move up, so the third, Brin and Paris, is number 2 from
    // now on.
    cmd.DFSDelete(dfs, 2);
    EXPECT_EQ(Get(dfs, 4), "") << "a field past the record's count";
    EXPECT_EQ(Get(dfs, 0), "");

    // Written without a close: a second handle on the same file sees every change.
    std::uintptr_t other = cmd.DFSOpen(Path("people.dfs").c_str());
    ASSERT_NE(other, 0u);
    // Record 2 has just two fields; its third is read as empty, hence the closing "|;".
    EXPECT_EQ(Records(other, 2, 3), "Ada L.||London;Brin|Paris|;");
    EXPECT_EQ(cmd.DFSAdd(other), 3);

    // The file in the documented format: "ODF1", then counts and length-prefixed fields.
    cmd.DFSClose(dfs);
    cmd.DFSClose(other);
    std::uintptr_t small = cmd.DFSCreate(Path("small.dfs").c_str());
    // Putting field 2 alone also brings an empty field 1 into being. The file is then 1 record, 2
    // fields, length 0, length 2 and "hi", each number in four bytes with the lowest first: 4 + 4
    // + 4 + 4 + 4 + 2 = 22 bytes.
    cmd.DFSPut(small, 2, "hi");
    cmd.DFSAdd(small);
    const std::vector<std::uint8_t> expected = {'O', 'D', 'F', '1', 1, 0, 0, 0, 2, 0,   0,
                                                0,   0,   0,   0,   0, 2, 0, 0, 0, 'h', 'i'};
    EXPECT_EQ(FileBytes(Path("small.dfs")), expected);
}

TEST_F(DataFileLibrary, DfsOutOfRangeRecordsAndFailedOpensAreRefused) {
    std::uintptr_t dfs = cmd.DFSCreate(Path("a.dfs").c_str());
    cmd.DFSPut(dfs, 1, "only");
    cmd.DFSAdd(dfs);
    for (std::int32_t record : {0, -1, 2}) {
        cmd.DFSSave(dfs, record);
        cmd.DFSDelete(dfs, record);
        cmd.DFSLoad(dfs, record);
    }
    EXPECT_EQ(cmd.DFSAdd(dfs), 2) << "nothing was saved or deleted out of range";

    EXPECT_EQ(cmd.DFSOpen(Path("missing.dfs").c_str()), 0u);
    EXPECT_EQ(cmd.DFSCreate(Path("no such folder/a.dfs").c_str()), 0u);
    std::uintptr_t kfs = cmd.KFSCreate(Path("keys.kfs").c_str(), 8, 0, 0);
    EXPECT_EQ(cmd.DFSOpen(Path("keys.kfs").c_str()), 0u) << "an index is not a record file";
    EXPECT_EQ(cmd.KFSOpen(Path("a.dfs").c_str()), 0u) << "a record file is not an index";
    // The length is passed because the text holds zero bytes; the file claims 5 records and stops
    // right there.
    std::ofstream(Path("cut.dfs"), std::ios::binary) << std::string("ODF1\x05\0\0\0", 8);
    EXPECT_EQ(cmd.DFSOpen(Path("cut.dfs").c_str()), 0u) << "counts beyond the file's end";
    // a.dfs and keys.kfs hold slots 1 and 2, so a free slot 3 shows that no failed open or create
    // kept one.
    EXPECT_FALSE(IsDataFileSlotInUse(3));
    cmd.KFSClose(kfs);
}

TEST_F(DataFileLibrary, KfsKeepsKeysInOrderAndWalksFindsAndDeletesThroughItsCursor) {
    std::uintptr_t kfs = cmd.KFSCreate(Path("k.kfs").c_str(), 0, 0, 0);
    ASSERT_NE(kfs, 0u);
    cmd.KFSAdd(kfs, "pear", 3);
    cmd.KFSAdd(kfs, "apple", 1);
    cmd.KFSAdd(kfs, "fig", 2);
    cmd.KFSAdd(kfs, "apple", 9);  // without duplicates: replaces
    cmd.KFSAdd(kfs, "kiwi", -4);  // not a record number: nothing
    EXPECT_EQ(cmd.KFSCount(kfs), 3);
    // In key order: apple, whose 1 was replaced by 9, then fig and pear.
    EXPECT_EQ(Walk(kfs), (std::vector<std::int32_t>{9, 2, 3}));
    EXPECT_EQ(cmd.KFSPrevious(kfs), 3) << "from off the index backwards: the last";
    EXPECT_EQ(cmd.KFSPrevious(kfs), 2);

    EXPECT_EQ(cmd.KFSFind(kfs, "fig"), 2);
    EXPECT_EQ(cmd.KFSFind(kfs, "grape"), -1);
    EXPECT_EQ(cmd.KFSNext(kfs), 3) << "a failed find leaves the cursor on fig";
    EXPECT_EQ(cmd.KFSFind(kfs, "fig"), 2);
    EXPECT_EQ(cmd.KFSDelete(kfs), 2) << "entries left";
    // Deleting leaves the cursor in the gap, so the next step reaches pear instead of skipping it.
    EXPECT_EQ(cmd.KFSNext(kfs), 3) << "the entry after the deleted one";
    cmd.KFSReset(kfs);
    EXPECT_EQ(cmd.KFSDelete(kfs), -1) << "nothing under the cursor";

    // Opened while the first handle is still open: changes reach the file without a close.
    std::uintptr_t again = cmd.KFSOpen(Path("k.kfs").c_str());
    EXPECT_EQ(Walk(again), (std::vector<std::int32_t>{9, 3}));
}

TEST_F(DataFileLibrary, KfsSettingsOfCreateShapeKeysAndSurviveReopening) {
    // Key length 3, duplicates, folded case.
    std::uintptr_t kfs = cmd.KFSCreate(Path("s.kfs").c_str(), 3, 1, 1);
    cmd.KFSAdd(kfs, "Bobby", 1);
    cmd.KFSAdd(kfs, "bob", 2);
    cmd.KFSAdd(kfs, "ALICE", 3);
    cmd.KFSClose(kfs);
    std::uintptr_t again = cmd.KFSOpen(Path("s.kfs").c_str());
    // Cut to three letters and folded, Bobby and bob are the same key; ALICE sorts first, and
    // equal keys keep the order they were added in.
    EXPECT_EQ(Walk(again), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_EQ(cmd.KFSFind(again, "BOBcat"), 1) << "the first of the equal keys";
    EXPECT_EQ(cmd.KFSNext(again), 2);
    cmd.KFSAdd(again, "bOb", 4);
    EXPECT_EQ(cmd.KFSCount(again), 4);

    // Case kept, whole keys, no duplicates.
    std::uintptr_t exact = cmd.KFSCreate(Path("e.kfs").c_str(), 0, 0, 0);
    cmd.KFSAdd(exact, "b", 1);
    cmd.KFSAdd(exact, "B", 2);
    EXPECT_EQ(cmd.KFSFind(exact, "b"), 1);
    EXPECT_EQ(cmd.KFSFind(exact, "B"), 2);
    // With folded case the second add would have replaced the first and left one entry.
    EXPECT_EQ(cmd.KFSCount(exact), 2);
}

TEST_F(DataFileLibrary, FilesInDifferentSlotsStayIndependent) {
    std::uintptr_t a = cmd.DFSCreate(Path("a.dfs").c_str());
    std::uintptr_t k = cmd.KFSCreate(Path("k.kfs").c_str(), 10, 0, 0);
    std::uintptr_t b = cmd.DFSCreate(Path("b.dfs").c_str());
    cmd.DFSPut(a, 1, "in a");
    cmd.DFSPut(b, 1, "in b");
    cmd.KFSAdd(k, "key", 1);
    EXPECT_EQ(Get(a, 1), "in a");
    EXPECT_EQ(Get(b, 1), "in b");
    EXPECT_EQ(cmd.DFSAdd(a), 1);
    EXPECT_EQ(cmd.DFSAdd(a), 2);
    EXPECT_EQ(cmd.DFSAdd(b), 1);
    cmd.DFSClose(a);
    EXPECT_EQ(Get(b, 1), "in b");
    EXPECT_EQ(cmd.KFSCount(k), 1);
    std::uintptr_t c = cmd.DFSOpen(Path("b.dfs").c_str());  // takes a's slot
    // The handle points to a DataFileHandle; a, k and b took slots 1, 2 and 3, and closing a freed
    // the lowest.
    EXPECT_EQ(reinterpret_cast<DataFileHandle*>(c)->slot, 1);
    EXPECT_EQ(Records(c, 1, 1), "in b;");
}

}  // namespace
}  // namespace orv
