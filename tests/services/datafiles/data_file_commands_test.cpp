// The DFS and KFS commands called as compiled code calls them, through a bound command table, with
// a recording stand-in for the data-file library: which slots the commands hand out, what they pass
// to the library and what they make of its results.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "host/app/state/host_state.h"
#include "host/binding/command_binder.h"
#include "host/binding/live_records.h"
#include "services/datafiles/data_files.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/programs/run_program.h"

namespace orv {

using namespace orv::host;
using namespace orv::services;
namespace {

using test::BoundTable;

// What the stand-in library was asked, one line per call, and what it answers.
struct FakeLibrary {
    std::vector<std::string> calls;
    std::int32_t openStatus = 0;  // for every create and open
    std::int32_t result = 0;      // for every function with a result
    std::string text;             // what DFSGet gives
    // Separate from text, so that DFSGet can also answer null.
    const char* textPointer = nullptr;
};
FakeLibrary* g_fake = nullptr;

void Record(const std::string& call) { g_fake->calls.push_back(call); }
std::string S(std::int32_t v) { return std::to_string(v); }

DataFileFunctions FakeFunctions() {
    DataFileFunctions f{};
    f.DFSCreate = [](std::int32_t s, const char* n) {
        // A null name must not get this far, since it cannot be appended to a string; the commands
        // have to refuse it earlier.
        Record("DFSCreate " + S(s) + " " + n);
        return g_fake->openStatus;
    };
    f.DFSOpen = [](std::int32_t s, const char* n) {
        Record("DFSOpen " + S(s) + " " + n);
        return g_fake->openStatus;
    };
    f.DFSClose = [](std::int32_t s) {
        Record("DFSClose " + S(s));
        return g_fake->result;
    };
    f.DFSLoad = [](std::int32_t s, std::int32_t x) {
        Record("DFSLoad " + S(s) + " " + S(x));
        return g_fake->result;
    };
    f.DFSAdd = [](std::int32_t s) {
        Record("DFSAdd " + S(s));
        return g_fake->result;
    };
    f.DFSDelete = [](std::int32_t s, std::int32_t x) {
        Record("DFSDelete " + S(s) + " " + S(x));
        return g_fake->result;
    };
    f.DFSField = [](std::int32_t s, std::int32_t x) {
        Record("DFSField " + S(s) + " " + S(x));
        return g_fake->result;
    };
    f.DFSGet = [](std::int32_t s, std::int32_t x) {
        Record("DFSGet " + S(s) + " " + S(x));
        // Hands out the library's own buffer, so a test can tell whether the command copied it.
        return g_fake->textPointer;
    };
    f.DFSPut = [](std::int32_t s, std::int32_t x, const char* y) {
        Record("DFSPut " + S(s) + " " + S(x) + " " + y);
        return g_fake->result;
    };
    f.DFSSave = [](std::int32_t s, std::int32_t x) {
        Record("DFSSave " + S(s) + " " + S(x));
        return g_fake->result;
    };
    f.KFSCreate = [](std::int32_t s, const char* n, std::int32_t k, std::int32_t y, std::int32_t z) {
        // The key length is recorded as it arrives, which makes the command's clamping visible.
        Record("KFSCreate " + S(s) + " " + n + " " + S(k) + " " + S(y) + " " + S(z));
        return g_fake->openStatus;
    };
    f.KFSOpen = [](std::int32_t s, const char* n) {
        Record("KFSOpen " + S(s) + " " + n);
        return g_fake->openStatus;
    };
    f.KFSClose = [](std::int32_t s) {
        Record("KFSClose " + S(s));
        return g_fake->result;
    };
    f.KFSAdd = [](std::int32_t s, const char* x, std::int32_t y) {
        Record("KFSAdd " + S(s) + " " + x + " " + S(y));
        return g_fake->result;
    };
    f.KFSCount = [](std::int32_t s) {
        Record("KFSCount " + S(s));
        return g_fake->result;
    };
    f.KFSDelete = [](std::int32_t s) {
        Record("KFSDelete " + S(s));
        return g_fake->result;
    };
    f.KFSFind = [](std::int32_t s, const char* x) {
        Record("KFSFind " + S(s) + " " + x);
        return g_fake->result;
    };
    f.KFSNext = [](std::int32_t s) {
        Record("KFSNext " + S(s));
        return g_fake->result;
    };
    f.KFSPrevious = [](std::int32_t s) {
        Record("KFSPrevious " + S(s));
        return g_fake->result;
    };
    f.KFSReset = [](std::int32_t s) {
        Record("KFSReset " + S(s));
        return g_fake->result;
    };
    return f;
}

using Calls = std::vector<std::string>;

class DataFileCommands : public ::testing::Test {
 protected:
    void SetUp() override {
        // Counted after the table was bound, so records made by the binding are part of the
        // baseline and what is left over in TearDown comes from the test.
        baselineRecords_ = LiveRecordCount();
        g_fake = &fake;
        // Replaces the functions after the cells were handed out. This works because the commands
        // look into the table when they are called.
        DataFileFunctionTable() = FakeFunctions();
    }
    void TearDown() override {
        ShutdownDataFiles();
        DataFileFunctionTable() = DataFileFunctions{};
        g_fake = nullptr;
        EXPECT_EQ(LiveRecordCount(), baselineRecords_);
    }
    // A handle is the address of its DataFileHandle, so this is valid only while the file is open.
    std::int32_t SlotOf(std::uintptr_t handle) { return reinterpret_cast<DataFileHandle*>(handle)->slot; }

    FakeLibrary fake;
    BoundTable bound{kBindValidating};
    client::CommandCells cmd = bound.Cells();

 private:
    std::size_t baselineRecords_ = 0;
};

TEST_F(DataFileCommands, SlotsAreSharedByBothKindsAndThe257thOpenFailsWithoutCallingTheLibrary) {
    std::vector<std::uintptr_t> handles;
    for (int i = 0; i < 256; ++i) {
        // Even rounds open a DFS file and odd ones a KFS file. The slots still run from 1 to 256
        // without a gap, so both kinds draw on one set.
        std::uintptr_t h = i % 2 == 0 ? cmd.DFSOpen("d") : cmd.KFSOpen("k");
        ASSERT_NE(h, 0u) << "open " << i + 1;
        ASSERT_EQ(SlotOf(h), i + 1);
        handles.push_back(h);
    }
    EXPECT_EQ(fake.calls.size(), 256u);
    fake.calls.clear();

    EXPECT_EQ(cmd.DFSCreate("d"), 0u);
    EXPECT_EQ(cmd.KFSCreate("k", 1, 0, 0), 0u);
    EXPECT_EQ(fake.calls, Calls{}) << "neither the open nor a close reached the library";
    // The first handle came from a DFS open, and the two failed calls must not have disturbed the
    // head of that list.
    EXPECT_EQ(DfsHandles().first->owner, reinterpret_cast<DataFileHandle*>(handles[0]));

    // Slots come back lowest first, whichever kind held them.
    cmd.KFSClose(handles[199]);  // slot 200
    cmd.DFSClose(handles[6]);    // slot 7
    cmd.DFSClose(handles[2]);    // slot 3
    EXPECT_EQ(fake.calls, (Calls{"KFSClose 200", "DFSClose 7", "DFSClose 3"}));
    // The slots were freed in the order 200, 7, 3 but come back as 3, 7, 200. Slot 3 moves from
    // DFS to KFS and slot 200 from KFS to DFS, so a slot is not tied to a kind.
    EXPECT_EQ(SlotOf(cmd.KFSOpen("k")), 3);
    EXPECT_EQ(SlotOf(cmd.DFSOpen("d")), 7);
    EXPECT_EQ(SlotOf(cmd.DFSCreate("d")), 200);
    // The three freed slots are taken again, so the table is full once more.
    EXPECT_EQ(cmd.DFSOpen("d"), 0u);
}

TEST_F(DataFileCommands, OpenSucceedsAboveMinus100AndAFailedOpenClosesAndFreesItsSlot) {
    struct Case {
        std::int32_t status;
        bool opens;
    };
    // -99 and -100 sit on either side of the limit: other negative statuses above -100 still count
    // as opened.
    for (Case c : {Case{0, true}, Case{-99, true}, Case{7, true}, Case{-100, false}, Case{-2000, false}}) {
        SCOPED_TRACE(c.status);
        fake.openStatus = c.status;
        fake.calls.clear();
        std::uintptr_t dfs = cmd.DFSOpen("a.dfs");
        std::uintptr_t kfs = cmd.KFSOpen("a.kfs");
        EXPECT_EQ(dfs != 0, c.opens);
        EXPECT_EQ(kfs != 0, c.opens);
        EXPECT_EQ(IsDataFileSlotInUse(1), c.opens);
        EXPECT_EQ(IsDataFileSlotInUse(2), c.opens);
        if (c.opens) {
            EXPECT_EQ(fake.calls, (Calls{"DFSOpen 1 a.dfs", "KFSOpen 2 a.kfs"}));
            // Gives slots 1 and 2 back, as the next case expects to start from slot 1.
            cmd.DFSClose(dfs);
            cmd.KFSClose(kfs);
        } else {
            // The failed DFS open gave its slot back, so the KFS open got slot 1 as well.
            EXPECT_EQ(fake.calls, (Calls{"DFSOpen 1 a.dfs", "DFSClose 1", "KFSOpen 1 a.kfs", "KFSClose 1"}));
            // A failed open must not leave its handle in the list, or the shutdown would close the
            // slot a second time.
            EXPECT_EQ(DfsHandles().first, nullptr);
            EXPECT_EQ(KfsHandles().first, nullptr);
        }
    }
    fake.calls.clear();
    // The status is still -2000 from the last case, so it is the empty call list, more than the 0,
    // that shows the name was refused before the library was asked.
    EXPECT_EQ(cmd.DFSCreate(nullptr), 0u);
    EXPECT_EQ(cmd.KFSCreate(nullptr, 5, 0, 0), 0u);
    EXPECT_EQ(fake.calls, Calls{}) << "a null name never reaches the library";
}

TEST_F(DataFileCommands, KfsCreateClampsTheKeyLengthAndPassesTheOtherArgumentsUnchanged) {
    struct Case {
        std::int32_t n;
        const char* passed;
    };
    // Lengths are held within 0 to 50: 51 and 80 become 50, 17 stays, and -3 and INT32_MIN become
    // 0.
    for (Case c : {Case{80, "50"}, Case{51, "50"}, Case{50, "50"}, Case{17, "17"}, Case{0, "0"}, Case{-3, "0"},
                   Case{INT32_MIN, "0"}}) {
        fake.calls.clear();
        // The odd values -7 and 123456 show that the last two arguments are neither clamped nor
        // swapped.
        std::uintptr_t h = cmd.KFSCreate("keys", c.n, -7, 123456);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(fake.calls, Calls{std::string("KFSCreate 1 keys ") + c.passed + " -7 123456"}) << c.n;
        // Frees slot 1, which the next round's expected line names again.
        cmd.KFSClose(h);
    }
}

TEST_F(DataFileCommands, ResultsAreMappedPerCommand) {
    std::uintptr_t dfs = cmd.DFSCreate("d");
    std::uintptr_t kfs = cmd.KFSCreate("k", 4, 0, 0);
    struct Command {
        const char* name;
        // Takes both handles so that every row has the same signature; each lambda uses the one of
        // its own kind.
        std::int32_t (*run)(client::CommandCells&, std::uintptr_t dfs, std::uintptr_t kfs);
        // True where any negative result is reported as -1. KFSCount is the exception and passes
        // negatives through.
        bool negativesAsMinusOne;
    };
    const Command commands[] = {
        {"DFSAdd", [](client::CommandCells& c, std::uintptr_t d, std::uintptr_t) { return c.DFSAdd(d); }, true},
        {"KFSCount", [](client::CommandCells& c, std::uintptr_t, std::uintptr_t k) { return c.KFSCount(k); }, false},
        {"KFSDelete", [](client::CommandCells& c, std::uintptr_t, std::uintptr_t k) { return c.KFSDelete(k); }, true},
        {"KFSFind", [](client::CommandCells& c, std::uintptr_t, std::uintptr_t k) { return c.KFSFind(k, "x"); }, true},
        {"KFSNext", [](client::CommandCells& c, std::uintptr_t, std::uintptr_t k) { return c.KFSNext(k); }, true},
        {"KFSPrevious", [](client::CommandCells& c, std::uintptr_t, std::uintptr_t k) { return c.KFSPrevious(k); },
         true},
    };
    for (const Command& command : commands) {
        for (std::int32_t result : {-5, -1, -100, INT32_MIN, 0, 9, INT32_MAX}) {
            fake.result = result;
            // A library result of -5 gives -1 from DFSAdd but stays -5 from KFSCount. Zero and
            // positive results are unchanged for both. -100, the limit for opening, has no special
            // meaning here.
            std::int32_t expected = command.negativesAsMinusOne && result < 0 ? -1 : result;
            EXPECT_EQ(command.run(cmd, dfs, kfs), expected) << command.name << " of " << result;
        }
    }
}

TEST_F(DataFileCommands, CommandsPassTheirSlotAndArgumentsToTheFunctionOfTheSameName) {
    // Takes slot 1, so the handles used below have slots 2 and 3 and a command that passed a fixed
    // first slot would be caught.
    cmd.DFSCreate("first");
    std::uintptr_t dfs = cmd.DFSCreate("second");
    std::uintptr_t kfs = cmd.KFSOpen("third");
    fake.calls.clear();
    cmd.DFSLoad(dfs, 4);
    cmd.DFSDelete(dfs, -2);
    cmd.DFSField(dfs, 3);
    cmd.DFSPut(dfs, 2, "value");
    cmd.DFSSave(dfs, 1);
    cmd.KFSAdd(kfs, "key", 12);
    cmd.KFSReset(kfs);
    // The slot comes first in every call, followed by the command's own arguments in their order.
    // Negative ones such as the -2 of DFSDelete are passed on as they are.
    EXPECT_EQ(fake.calls, (Calls{"DFSLoad 2 4", "DFSDelete 2 -2", "DFSField 2 3", "DFSPut 2 2 value", "DFSSave 2 1",
                                 "KFSAdd 3 key 12", "KFSReset 3"}));
}

TEST_F(DataFileCommands, DfsGetCopiesTheLibraryTextIntoTheRuntimesHeap) {
    std::uintptr_t dfs = cmd.DFSOpen("d");
    struct Case {
        const char* library;  // null: the library has no text
        const char* expected;
    };
    for (Case c : {Case{"", ""}, Case{"field text", "field text"}, Case{nullptr, nullptr}}) {
        if (c.library) {
            fake.text = c.library;
            // The string lives in the fixture, so the pointer stays valid after the command
            // returns.
            fake.textPointer = fake.text.c_str();
        } else {
            fake.textPointer = nullptr;
        }
        char* out = reinterpret_cast<char*>(0x1);  // the command must overwrite whatever the cell held
        cmd.DFSGet(&out, dfs, 5);
        if (c.expected == nullptr) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        EXPECT_NE(out, fake.textPointer) << "a copy, not the library's buffer";
        // Overwrites the characters in place with the same length, so a result that still pointed
        // into the buffer would now read as #. For the empty text there is nothing to overwrite,
        // and the pointer comparison above does the work.
        fake.text.assign(fake.text.size(), '#');  // the library reuses its buffer
        EXPECT_STREQ(out, c.expected);
        // The copy belongs to the caller and has to go back through the runtime's own Free.
        cmd.Free(out);
    }
}

// The start-up's first data-file step, before the library is loaded: nothing of an earlier
// binding is left, neither a function nor a taken slot.
TEST_F(DataFileCommands, InitDataFileBindingsLeavesEveryFunctionUnboundAndEverySlotFree) {
    // Taken directly, without a handle. No file is open in this test, so TearDown's shutdown has
    // nothing to close through the emptied table.
    const std::int32_t slot = TakeDataFileSlot();
    ASSERT_TRUE(IsDataFileSlotInUse(slot));
    InitDataFileBindings();
    EXPECT_FALSE(IsDataFileSlotInUse(slot));
    const DataFileFunctions unbound{};
    // Compares the whole table with an empty one, so a function added to it later is covered
    // without a change here.
    EXPECT_EQ(std::memcmp(&DataFileFunctionTable(), &unbound, sizeof unbound), 0) << "a function is still bound";
    FreeDataFileSlot(slot);  // leaves the slot table clean for the next test even when this one fails
}

// In a started run the library is written out and loaded at the first opening, once; when it
// cannot be, the opening fails without a handle and without reaching any library.
TEST_F(DataFileCommands, TheRunsFirstOpeningLoadsTheLibraryOnceAndAnOpeningFailsWithoutIt) {
    test::ScratchFolder scratch;
    host::HostState& host = host::Host();
    // The folder does not exist, so the library cannot be written out and both kinds of opening
    // fail.
    host.appFolderPath = (scratch.path() / "no such app folder").string();
    EXPECT_EQ(cmd.DFSOpen("d"), 0u);
    EXPECT_EQ(cmd.KFSCreate("k", 1, 0, 0), 0u);
    EXPECT_EQ(fake.calls, Calls{}) << "an opening reached the library";
    // No module is kept after the failure, which leaves the next opening free to try again.
    EXPECT_EQ(host.dataFileModule, nullptr);

    const std::filesystem::path app = scratch.path() / "app";
    std::filesystem::create_directory(app);
    // The same run now gets a folder that exists, and the opening succeeds: an earlier failure is
    // not remembered.
    host.appFolderPath = app.string();
    const std::string people = (scratch.path() / "people.dfs").string();
    const std::uintptr_t created = cmd.DFSCreate(people.c_str());
    ASSERT_NE(created, 0u);
    EXPECT_NE(host.dataFileModule, nullptr);
    EXPECT_EQ(fake.calls, Calls{}) << "the real library was bound in the fake's place";
    const std::string places = (scratch.path() / "places.dfs").string();
    EXPECT_NE(cmd.DFSCreate(places.c_str()), 0u);
    // The first opening writes the library as 0._tmp. Had the second one written it again, 1._tmp
    // would be there as well.
    EXPECT_TRUE(std::filesystem::exists(app / "_tmp" / "0._tmp"));
    EXPECT_FALSE(std::filesystem::exists(app / "_tmp" / "1._tmp")) << "the library was written twice";

    // The files have to be closed while the library is still loaded, since closing calls into it.
    // Only then is it unloaded. The module and the path are cleared because the host state
    // outlives this test.
    ShutdownDataFiles();
    UnloadDataFileLibrary(host.dataFileModule);
    host.dataFileModule = nullptr;
    host.appFolderPath.clear();
}

TEST_F(DataFileCommands, ShutdownClosesEveryOpenFileFirstToLastDfsBeforeKfs) {
    cmd.KFSOpen("k1");                      // slot 1
    std::uintptr_t d2 = cmd.DFSOpen("d2");  // slot 2
    cmd.DFSOpen("d3");                      // slot 3
    cmd.KFSOpen("k4");                      // slot 4
    cmd.DFSClose(d2);
    // Reuses slot 2 but joins the end of the DFS list, behind slot 3. The shutdown follows the
    // list and not the slot numbers, so DFS slots close as 3, 2; the KFS list follows with 1, 4.
    cmd.DFSOpen("d2 again");  // slot 2, last in the DFS list
    fake.calls.clear();
    ShutdownDataFiles();
    EXPECT_EQ(fake.calls, (Calls{"DFSClose 3", "DFSClose 2", "KFSClose 1", "KFSClose 4"}));
    // The shutdown has to give back the slots as well as the handles, or later openings would run
    // out of them.
    for (std::int32_t slot = 1; slot <= 4; ++slot) EXPECT_FALSE(IsDataFileSlotInUse(slot));
    EXPECT_EQ(DfsHandles().first, nullptr);
    EXPECT_EQ(KfsHandles().first, nullptr);
}

}  // namespace
}  // namespace orv
