// Plug-in loading through the runtime's binder and plug-in commands, with small shared libraries
// that the test suite builds from tests/fixtures/plugins/test_plugin.cpp. The program's table is
// bound thread-safe (bind flag 8), so every command here runs through its stub under the command
// lock.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/engine_memory.h"
#include "gen/client_commands.h"
#include "host/app/state/developer_data.h"
#include "host/app/state/file_functions.h"
#include "host/binding/command_binder.h"
#include "host/binding/command_lock.h"
#include "host/binding/live_records.h"
#include "host/plugins/plugins.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/engine/command_lock_holder.h"

namespace orv {

using namespace orv::host;
namespace {

// The program's table, bound once per process.
const client::CommandCells& Program() { return test::RuntimeBoundCells(host::kBindThreadSafe); }

template <class F>
F Export(std::uintptr_t plugin, const char* name) {
    return reinterpret_cast<F>(Program().GetPluginFunction(plugin, name));
}

// Whether the library at `path` is loaded in this process, by anyone.
bool IsLoaded(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

// A load of the library of the test's own, to reach its exports before or after the runtime's
// load; the runtime's load of the same path shares the library with it.
class OwnLoad {
 public:
    explicit OwnLoad(const char* path) : handle_(dlopen(path, RTLD_NOW)) {}
    ~OwnLoad() { Close(); }
    void Close() {
        if (handle_) dlclose(handle_);
        handle_ = nullptr;
    }
    template <class F>
    F Export(const char* name) const {
        return reinterpret_cast<F>(dlsym(handle_, name));
    }

 private:
    void* handle_;
};

// A plug-in handle, killed at the end of the test unless the test killed it.
struct Loaded {
    explicit Loaded(std::uintptr_t h) : handle(h) {}
    ~Loaded() { Kill(); }
    void Kill() {
        if (handle) Program().KillPlugin(handle);
        handle = 0;
    }
    std::uintptr_t handle;
};

using TextFn = const char* (*)();
using WordFn = std::uintptr_t (*)();

TEST(PluginLoading, TheFirstInitAndMainExportsFoundAreUsedAndMainCallsCommandsThroughItsCells) {
    struct Case {
        const char* path;
        const char* init;
        const char* main;
    };
    for (const Case& c :
         {Case{PLUGIN_ALL_INITS, "initDll", "PluginMain"}, Case{PLUGIN_TWO_INITS, "_initDll", "_PluginMain"},
          Case{PLUGIN_XR, "_xrInitCommands", "PluginMain"}}) {
        SCOPED_TRACE(c.path);
        Loaded plugin(Program().LoadEnginePlugin(c.path));
        ASSERT_NE(plugin.handle, 0u);
        EXPECT_STREQ(Export<TextFn>(plugin.handle, "InitUsed")(), c.init);
        EXPECT_STREQ(Export<TextFn>(plugin.handle, "MainUsed")(), c.main);
        EXPECT_EQ(Export<WordFn>(plugin.handle, "BoundFreeFunction")(),
                  reinterpret_cast<std::uintptr_t>(&FreeEngineMemory));
        EXPECT_STREQ(Export<TextFn>(plugin.handle, "VersionSeen")(), "4.05.01");
        plugin.Kill();
        EXPECT_FALSE(IsLoaded(c.path));
    }
}

TEST(PluginLoading, FailedLoadsGiveZeroAndLeaveNothingLoadedOrListed) {
    const std::size_t liveBefore = host::LiveRecordCount();
    struct Case {
        const char* what;
        std::uintptr_t (*load)(const char*);
        const char* path;
    };
    auto plain = [](const char* p) { return Program().LoadPlugin(p); };
    auto engine = [](const char* p) { return Program().LoadEnginePlugin(p); };
    for (const Case& c : {Case{"a library without an init export", engine, PLUGIN_PLAIN},
                          Case{"a library without a main export", engine, PLUGIN_NO_MAIN},
                          Case{"a file that does not exist", plain, "/nonexistent/libnothing.so"},
                          Case{"a file that is no library", plain, __FILE__}, Case{"an empty path", plain, ""},
                          Case{"no path", plain, nullptr}}) {
        EXPECT_EQ(c.load(c.path), 0u) << c.what;
        EXPECT_EQ(host::LoadedPlugins().first, nullptr) << c.what;
        EXPECT_EQ(host::LiveRecordCount(), liveBefore) << c.what;
    }
    EXPECT_FALSE(IsLoaded(PLUGIN_PLAIN));
    EXPECT_FALSE(IsLoaded(PLUGIN_NO_MAIN));
}

TEST(PluginLoading, APluginWithoutAMainExportIsBoundBeforeItIsUnloaded) {
    OwnLoad own(PLUGIN_NO_MAIN);
    EXPECT_EQ(Program().LoadEnginePlugin(PLUGIN_NO_MAIN), 0u);
    EXPECT_STREQ(own.Export<TextFn>("InitUsed")(), "_xrInitCommands");
    EXPECT_EQ(own.Export<WordFn>("BoundFreeFunction")(), reinterpret_cast<std::uintptr_t>(&FreeEngineMemory));
    own.Close();
    EXPECT_FALSE(IsLoaded(PLUGIN_NO_MAIN)) << "the runtime's load was undone";
}

// The plug-in hands its table out once per load of the library: loading it again while it is
// loaded finds no table, and the load fails without touching the first one.
TEST(PluginLoading, ASecondLoadOfALoadedPluginGetsNoTableAndFails) {
    Loaded first(Program().LoadEnginePlugin(PLUGIN_XR));
    ASSERT_NE(first.handle, 0u);
    EXPECT_EQ(Program().LoadEnginePlugin(PLUGIN_XR), 0u);
    EXPECT_EQ(host::LoadedPlugins().first, host::LoadedPlugins().last);
    EXPECT_EQ(Export<std::int32_t (*)()>(first.handle, "Answer")(), 42);
}

TEST(PluginLoading, GetPluginFunctionFindsOnlyTheLibrarysOwnExports) {
    Loaded plugin(Program().LoadPlugin(PLUGIN_XR));
    ASSERT_NE(plugin.handle, 0u);
    EXPECT_EQ(Export<std::int32_t (*)()>(plugin.handle, "Answer")(), 42);
    EXPECT_EQ(Program().GetPluginFunction(plugin.handle, "NoSuchExport"), 0u);
    ASSERT_NE(OwnLoad(PLUGIN_XR).Export<void*>("snprintf"), nullptr) << "the library uses the C library";
    EXPECT_EQ(Program().GetPluginFunction(plugin.handle, "snprintf"), 0u) << "a function of a library it uses";
    EXPECT_EQ(Program().GetPluginFunction(plugin.handle, nullptr), 0u);
}

TEST(PluginLoading, ALibraryNameWithoutAFolderIsNotLookedForInTheCurrentFolder) {
    if (std::getenv("LD_LIBRARY_PATH")) GTEST_SKIP() << "the loader's search path is set for this run";
    const std::filesystem::path saved = std::filesystem::current_path();
    const std::filesystem::path library(PLUGIN_PLAIN);
    std::filesystem::current_path(library.parent_path());
    const std::string name = library.filename().string();
    EXPECT_EQ(Program().LoadPlugin(name.c_str()), 0u);
    EXPECT_EQ(Program().LoadPlugin(("./" + name).c_str()), 0u) << "a folder path is not taken from the current folder";
    std::filesystem::current_path(saved);
}

// A relative path that names a folder is looked for beside the running executable, whatever the
// current folder holds; a ".dll" name that fails is tried again as ".so".
TEST(PluginLoading, ARelativeFolderPathIsTakenFromTheExecutablesFolderAndADllNameFallsBackToSo) {
    namespace fs = std::filesystem;
    const fs::path exeFolder = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string sub = "plugin_path_test_" + std::to_string(getpid());
    fs::create_directories(exeFolder / sub);
    fs::copy_file(PLUGIN_XR, exeFolder / sub / "Beside.so", fs::copy_options::overwrite_existing);
    // The current folder holds a same-named file that is no library: it must not be the one tried.
    const fs::path saved = fs::current_path();
    const fs::path decoy = fs::temp_directory_path() / sub;
    fs::create_directories(decoy / sub);
    for (const char* name : {"Beside.so", "Beside.dll"}) std::ofstream(decoy / sub / name) << "not a library";
    fs::current_path(decoy);

    struct Case {
        std::string path;
        bool loads;
    };
    for (const Case& c :
         {Case{sub + "/Beside.so", true}, Case{sub + "/Beside.dll", true}, Case{sub + "/Beside.DLL", true},
          Case{"./" + sub + "/Beside.dll", true}, Case{sub + "/Beside.dl", false}, Case{sub + "/Missing.dll", false},
          Case{(exeFolder / sub / "Beside.dll").string(), true}}) {
        Loaded plugin(Program().LoadPlugin(c.path.c_str()));
        EXPECT_EQ(plugin.handle != 0, c.loads) << c.path;
        if (plugin.handle) {
            EXPECT_EQ(Export<std::int32_t (*)()>(plugin.handle, "Answer")(), 42) << c.path;
        }
    }
    Loaded engine(Program().LoadEnginePlugin((sub + "/Beside.dll").c_str()));
    EXPECT_NE(engine.handle, 0u) << "the engine load takes the same way";
    engine.Kill();

    fs::current_path(saved);
    fs::remove_all(decoy);
    fs::remove_all(exeFolder / sub);
}

// What the plug-in's main function saw of the command lock.
std::atomic<int> g_depthInMain{-1};
std::atomic<bool> g_otherThreadRanACommand{false};

void ProbeTheLockFromMain() {
    g_depthInMain = host::CommandLockDepth();
    std::thread other([] {
        g_otherThreadRanACommand = host::TryEnterCommandLock();
        if (g_otherThreadRanACommand) host::LeaveCommandLock();
    });
    other.join();
}

TEST(PluginLoading, TheMainExportRunsWithOneLevelOfTheCallersLockReleased) {
    struct Case {
        int levelsHeldBefore;  // by the caller of LoadEnginePlugin, besides the stub's own
        int depthInMain;
        bool otherThreadRuns;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1, 1, false}}) {
        SCOPED_TRACE(c.levelsHeldBefore);
        OwnLoad own(PLUGIN_XR);
        own.Export<void (*)(void (*)())>("SetMainProbe")(&ProbeTheLockFromMain);
        g_depthInMain = -1;
        g_otherThreadRanACommand = false;
        for (int i = 0; i < c.levelsHeldBefore; ++i) host::EnterCommandLock();
        Loaded plugin(Program().LoadEnginePlugin(PLUGIN_XR));
        EXPECT_EQ(host::CommandLockDepth(), c.levelsHeldBefore) << "the level was taken back";
        for (int i = 0; i < c.levelsHeldBefore; ++i) host::LeaveCommandLock();
        ASSERT_NE(plugin.handle, 0u);
        EXPECT_EQ(g_depthInMain, c.depthInMain);
        EXPECT_EQ(g_otherThreadRanACommand, c.otherThreadRuns);
    }
}

TEST(PluginLoading, UnloadingAPluginPutsBackTheDeveloperDataThatPointedIntoIt) {
    host::FileFunctionTable standard{};
    standard.open = &std::fopen;
    host::SetStandardFileFunctions(standard);
    static int ownObject;
    const auto own = reinterpret_cast<std::uintptr_t>(&ownObject);
    Program().SetDeveloperData(2, own, 0);

    // The plug-in's main function stores its own functions in cells 3, 5 and 16. While another load
    // keeps the library in memory, the cells stay; once the library is gone, they are put back.
    Loaded plain(Program().LoadPlugin(PLUGIN_XR));
    Loaded engine(Program().LoadEnginePlugin(PLUGIN_XR));
    ASSERT_NE(engine.handle, 0u);
    const std::uintptr_t replaced[] = {Program().GetDeveloperData(3, 0), Program().GetDeveloperData(5, 0),
                                       Program().GetDeveloperData(16, 0)};
    EXPECT_NE(replaced[0], 0u);
    EXPECT_NE(replaced[1], reinterpret_cast<std::uintptr_t>(&std::fopen));
    EXPECT_NE(replaced[2], 0u);

    engine.Kill();
    EXPECT_EQ(Program().GetDeveloperData(3, 0), replaced[0]);
    EXPECT_EQ(Program().GetDeveloperData(5, 0), replaced[1]);
    EXPECT_EQ(Program().GetDeveloperData(16, 0), replaced[2]);

    plain.Kill();
    EXPECT_EQ(Program().GetDeveloperData(3, 0), 0u);
    EXPECT_EQ(Program().GetDeveloperData(5, 0), reinterpret_cast<std::uintptr_t>(&std::fopen));
    EXPECT_EQ(host::FileFunctions.open, &std::fopen);
    EXPECT_EQ(Program().GetDeveloperData(16, 0), 0u);
    EXPECT_EQ(Program().GetDeveloperData(2, 0), own) << "a cell pointing elsewhere is kept";

    Program().SetDeveloperData(2, 0, 0);
    host::SetStandardFileFunctions(host::FileFunctionTable{});
}

std::vector<std::string> g_unloaded;
void RecordUnload(const char* name) { g_unloaded.push_back(name); }

TEST(PluginLoading, ShutdownUnloadsThePluginsInTheOrderOfLoading) {
    struct Case {
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{PLUGIN_PLAIN, PLUGIN_XR}, Case{PLUGIN_XR, PLUGIN_PLAIN}}) {
        ASSERT_EQ(host::LoadedPlugins().first, nullptr);
        std::vector<std::string> expected;
        std::vector<std::uintptr_t> handles;
        for (const char* path : {c.first, c.second}) {
            const bool engine = std::string(path) == PLUGIN_XR;
            handles.push_back(engine ? Program().LoadEnginePlugin(path) : Program().LoadPlugin(path));
            ASSERT_NE(handles.back(), 0u) << path;
            Export<void (*)(void (*)(const char*))>(handles.back(), "SetUnloadRecorder")(&RecordUnload);
            expected.push_back(engine ? "plugin_xr" : "plugin_plain");
        }
        g_unloaded.clear();
        host::ShutdownPluginsAndCommandLock();
        EXPECT_EQ(g_unloaded, expected);
        EXPECT_EQ(host::LoadedPlugins().first, nullptr);
        for (std::uintptr_t h : handles) EXPECT_FALSE(host::IsLiveRecord(h, host::HandleType::Plugin));
    }
}

// A killed plug-in's handle fails the "plugin" check of the commands that take one.
TEST(PluginLoadingDeathTest, AKilledPluginsHandleFailsThePluginCheck) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        void (*use)(std::uintptr_t);
        const char* command;
    };
    for (const Case& c : {Case{[](std::uintptr_t h) { Program().GetPluginFunction(h, "Answer"); }, "GetPluginFunction"},
                          Case{[](std::uintptr_t h) { Program().KillPlugin(h); }, "KillPlugin"}}) {
        EXPECT_EXIT(
            {
                std::uintptr_t plugin = Program().LoadPlugin(PLUGIN_PLAIN);
                if (plugin == 0) std::exit(4);
                Program().KillPlugin(plugin);
                c.use(plugin);
                std::exit(3);
            },
            ::testing::ExitedWithCode(0),
            std::string("text=\"Error: Invalid plugin handle in function ") + c.command + "\"")
            << c.command;
    }
}

// A plug-in built for 2,200 commands calls one that the runtime lacks: the program ends with the
// missing-command message, and only after the command that another thread is running returned.
TEST(PluginLoadingDeathTest, ASlotPastTheRuntimesCommandsEndsTheProgramWithTheMissingCommandMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::uintptr_t plugin = Program().LoadEnginePlugin(PLUGIN_WIDE);
            if (plugin == 0) std::exit(4);
            auto boundCell = Export<std::uintptr_t (*)(int)>(plugin, "BoundCell");
            if (boundCell(2195) != reinterpret_cast<std::uintptr_t>(&host::ReportMissingCommand)) std::exit(5);
            auto callPastTheRuntime = Export<void (*)()>(plugin, "CallPastTheRuntime");
            test::HoldCommandLockOnAnotherThreadBriefly();
            callPastTheRuntime();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0),
        "running command returned\n.*caption=\"Debug Error\" icon=error buttons=OK text=\"A plugin is using a new "
        "function that doesn't exist in your version of the engine\\. \\\\n\\\\nThe program will now close to "
        "prevent instability\\.\"");
}

}  // namespace
}  // namespace orv
