// The plug-in binding as the runtime meets it: a plug-in made with the binding library is loaded by
// the runtime, which binds the table the plug-in laid out, and the plug-in then calls commands.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/engine_memory.h"
#include "gen/client_commands.h"
#include "tests/plugins/plugin_runtime.h"

namespace orv {
namespace {

const client::CommandCells& Program() { return test::PluginProgram(); }

using WordsFn = const std::uintptr_t* (*)();
using InitFn = std::uintptr_t* (*)();

// The test's own load of the plug-in, to look at it before and after the runtime's load.
struct OwnLoad {
    // dlopen gives the same image for a library that is already loaded, so pointers fetched
    // through this handle also show what the runtime's later load writes.
    OwnLoad() : handle(dlopen(PLUGIN_BOUND, RTLD_NOW)) {}
    ~OwnLoad() {
        if (handle) dlclose(handle);
    }
    // F has to be the exact function pointer type of the export, because dlsym knows only the name
    // and the cast checks nothing.
    template <class F>
    F Export(const char* name) const {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
    void* handle;
};

TEST(PluginBinding, TheTableIsLaidOutAtLoadAndTheRuntimeFillsTheCellsItNames) {
    OwnLoad own;
    ASSERT_NE(own.handle, nullptr) << dlerror();
    const std::uintptr_t* table = own.Export<WordsFn>("TableWords")();
    const std::uintptr_t* cells = own.Export<WordsFn>("CellWords")();
    const std::uintptr_t* freeCell = own.Export<WordsFn>("FreeCellWord")();
    // Words 0 to 2 hold a 2, the number of commands and the address of the free cell. Words 3 to 9
    // stay zero, and from word 10 on there is one cell address per command.
    EXPECT_EQ(table[0], 2u);
    EXPECT_EQ(table[1], client::kRuntimeCommandCount);
    EXPECT_EQ(table[2], reinterpret_cast<std::uintptr_t>(freeCell));
    for (int w = 3; w < 10; ++w) EXPECT_EQ(table[w], 0u) << "word " << w;
    // Mismatches are summed so that a wrong layout gives one failure instead of one per command.
    // The sum is not reset before the second loop, so that check also counts on 0 here.
    std::uint32_t wrong = 0;
    for (std::uint32_t i = 0; i < client::kRuntimeCommandCount; ++i) {
        wrong += table[10 + i] != reinterpret_cast<std::uintptr_t>(cells + i);
        wrong += cells[i] != 0;
    }
    EXPECT_EQ(wrong, 0u) << "word 10 + i names cell i, and no cell is filled before binding";

    const std::uintptr_t plugin = Program().LoadEnginePlugin(PLUGIN_BOUND);
    ASSERT_NE(plugin, 0u);
    EXPECT_EQ(*freeCell, reinterpret_cast<std::uintptr_t>(&FreeEngineMemory));
    // Cell i belongs to the program's slot kFirstCommandSlot + i, so cell 0 is compared with the
    // first command slot and not with slot 0.
    for (std::uint32_t i = 0; i < client::kRuntimeCommandCount; ++i)
        wrong += cells[i] != Program().Cell(client::kFirstCommandSlot + i);
    EXPECT_EQ(wrong, 0u) << "every cell holds the entry the program's table got";
    EXPECT_EQ(table[1], client::kRuntimeCommandCount) << "the runtime writes through the table, not into it";
    // The null shows that the runtime's load already took the table. Called before
    // LoadEnginePlugin, this line would take it away from the runtime.
    EXPECT_EQ(own.Export<InitFn>("_xrInitCommands")(), nullptr) << "the table goes out once per load";
    Program().KillPlugin(plugin);
}

TEST(PluginBinding, APluginLoadedAgainAfterItsUnloadHandsItsTableOverAgain) {
    // No OwnLoad here: its handle would keep the library in memory through KillPlugin, and the
    // second pass would not meet a freshly loaded plug-in.
    for (int load = 0; load < 2; ++load) {
        const std::uintptr_t plugin = Program().LoadEnginePlugin(PLUGIN_BOUND);
        ASSERT_NE(plugin, 0u) << "load " << load;
        Program().KillPlugin(plugin);
    }
}

TEST(PluginBinding, TextsGoInAndComeBackThroughTheHelpers) {
    namespace fs = std::filesystem;
    const std::uintptr_t plugin = Program().LoadEnginePlugin(PLUGIN_BOUND);
    ASSERT_NE(plugin, 0u);
    auto currentDir =
        reinterpret_cast<const char* (*)()>(Program().GetPluginFunction(plugin, "CurrentDirThroughCells"));
    auto exists =
        reinterpret_cast<std::int32_t (*)(const char*)>(Program().GetPluginFunction(plugin, "FileExistsThroughCells"));
    ASSERT_TRUE(currentDir && exists);
    const fs::path saved = fs::current_path();
    EXPECT_EQ(fs::path(currentDir()), saved);
    EXPECT_NE(exists(PLUGIN_BOUND), 0);
    EXPECT_EQ(exists(""), 2) << "an empty string goes as an empty text, which names the current folder";

    // A command that hands out no text: the helper gives an empty string and frees nothing.
    const fs::path gone = fs::temp_directory_path() / ("plugin_binding_gone_" + std::to_string(getpid()));
    // Linux lets a process remove its own current folder, after which asking for the current path
    // fails. That is how the command is brought to give no text, and why the saved folder is
    // restored straight after the check.
    fs::create_directories(gone);
    fs::current_path(gone);
    fs::remove(gone);
    EXPECT_STREQ(currentDir(), "");
    fs::current_path(saved);
    Program().KillPlugin(plugin);
}

}  // namespace
}  // namespace orv
