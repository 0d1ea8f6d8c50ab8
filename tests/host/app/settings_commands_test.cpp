// The developer-data cells and the application settings, through the commands' bare entries.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/engine_memory.h"
#include "gen/commands/app.h"
#include "host/app/state/developer_data.h"
#include "host/app/state/file_functions.h"
#include "host/app/state/host_state.h"

namespace orv {

using namespace orv::host;
namespace {

// Each case stores and reads through the commands and then resets its cell, so no case depends on
// the one before it. Cells 0, 26 and -3 must read 0 although 0x1111 was stored.
TEST(DeveloperData, CellsStoreAndReadAsTheirKindSays) {
    struct Case {
        const char* what;
        std::int32_t cell;
        std::uintptr_t stored;
        // Second argument of the read. It matters for cell 1: the stored 0x2222 comes back with
        // window 0, but window 0x9000 has adopted nothing here and reads 0.
        std::uintptr_t readWindow;
        std::uintptr_t read;
    };
    const Case cases[] = {
        {"cell 0 does not exist", 0, 0x1111, 0, 0},
        {"cell 26 does not exist", 26, 0x1111, 0, 0},
        {"a negative cell does not exist", -3, 0x1111, 0, 0},
        {"the window to adopt, read without a window: the pending value", 1, 0x2222, 0, 0x2222},
        {"the window to adopt, read with a window: what that window adopted", 1, 0x2222, 0x9000, 0},
        {"the shutdown callback", 4, 0x4444, 0, 0x4444},
        {"a file-function override", 14, 0x5555, 0, 0x5555},
        {"the back-buffer resize is an action and reads 0", 24, 0x6666, 0, 0},
    };
    for (const Case& c : cases) {
        cmd::SetDeveloperData(c.cell, c.stored, 0);
        EXPECT_EQ(cmd::GetDeveloperData(c.cell, c.readWindow), c.read) << c.what;
        // Cells outlive the test. Without the reset, 0x5555 would stay in cell 14, which belongs
        // to the file function table, as if it were a function. The call also has to tolerate the
        // cells that do not exist.
        host::ResetDeveloperCell(c.cell);
    }
}

TEST(DeveloperData, TheShutdownReadsWhatTheCommandStoredInCellFour) {
    cmd::SetDeveloperData(host::kShutdownCallbackCell, 0x4321, 0);
    EXPECT_EQ(host::ReadDeveloperCell(host::kShutdownCallbackCell), 0x4321u);
    // 0x4321 is not a real function, so the cell is emptied before anything later in this process
    // can take it for a callback.
    cmd::SetDeveloperData(host::kShutdownCallbackCell, 0, 0);
    EXPECT_EQ(host::ReadDeveloperCell(host::kShutdownCallbackCell), 0u);
}

int g_opens = 0;
std::FILE* CountingOpen(const char*, const char*) {
    ++g_opens;
    return nullptr;
}
std::int32_t NothingExists(const char*) { return 0; }

// Cells 5 to 23 are the file function table: a function stored in a cell is the one the file
// layer calls next. A standard cell never loses its function to a null, an override cell does.
TEST(DeveloperData, FileFunctionCellsAreTheFileFunctionTable) {
    host::FileFunctionTable standard{};
    standard.open = &std::fopen;
    host::SetStandardFileFunctions(standard);
    EXPECT_EQ(cmd::GetDeveloperData(5, 0), reinterpret_cast<std::uintptr_t>(&std::fopen));

    cmd::SetDeveloperData(5, reinterpret_cast<std::uintptr_t>(&CountingOpen), 0);
    EXPECT_EQ(host::FileFunctions.open("any", "rb"), nullptr);
    EXPECT_EQ(g_opens, 1);
    cmd::SetDeveloperData(5, 0, 0);
    EXPECT_EQ(host::FileFunctions.open, &CountingOpen) << "a null is refused for a standard cell";

    cmd::SetDeveloperData(16, reinterpret_cast<std::uintptr_t>(&NothingExists), 0);
    EXPECT_EQ(host::FileFunctions.existsOverride, &NothingExists);
    cmd::SetDeveloperData(16, 0, 0);
    EXPECT_EQ(host::FileFunctions.existsOverride, nullptr);

    // A null store cannot undo CountingOpen, so the reset is the way back to std::fopen. It takes
    // the function from the standard table, which must therefore still be installed here.
    host::ResetDeveloperCell(5);
    EXPECT_EQ(host::FileFunctions.open, &std::fopen);
    host::SetStandardFileFunctions(host::FileFunctionTable{});
}

// The start values are checked first, so this passes only if no earlier test in the process left
// the settings changed. The last two calls restore them for the same reason.
TEST(ApplicationSettings, StartValuesAndChangesReachTheHostState) {
    EXPECT_EQ(cmd::GetShutdownOnNoWindows(), 1);
    EXPECT_EQ(cmd::GetShutdownFlag(), 0);
    cmd::SetShutdownOnNoWindows(0);
    // The setting is kept as a flag: 5 turns the host state true and reads back as 1.
    cmd::SetShutdownFlag(5);
    EXPECT_FALSE(host::Host().shutdownOnNoWindows);
    EXPECT_TRUE(host::Host().shutdown);
    EXPECT_EQ(cmd::GetShutdownOnNoWindows(), 0);
    EXPECT_EQ(cmd::GetShutdownFlag(), 1);
    cmd::SetShutdownOnNoWindows(1);
    cmd::SetShutdownFlag(0);
}

// Runs a command that hands out a text through its pointer argument. The caller owns that text, so
// it is copied before FreeEngineMemory releases it; a command that sets nothing yields "(none)".
std::string TakeText(void (*command)(char**)) {
    char* text = nullptr;
    command(&text);
    std::string copy = text ? text : "(none)";
    FreeEngineMemory(text);
    return copy;
}

TEST(ApplicationSettings, TextsNameTheRunningExecutableAndTheEngineVersion) {
    EXPECT_EQ(TakeText(&cmd::GetAppFileName), "host_app_tests");
    EXPECT_EQ(TakeText(&cmd::GetAppFilePath), std::filesystem::canonical(HOST_TESTS_DIR).string());
    EXPECT_EQ(TakeText(&cmd::GetEngineVersion), "4.05.01");
}

}  // namespace
}  // namespace orv
