#include "host/plugins/plugins.h"

#include <initializer_list>
#include <new>
#include <string>

#include "host/app/state/developer_data.h"
#include "host/binding/command_binder.h"
#include "host/binding/command_lock.h"
#include "platform/dll/library.h"

namespace orv::host {
namespace {

IntrusiveList<PluginObject> g_plugins;

using InitExport = EntryWord* (*)();  // hands out the plug-in's CommandImportTable, or null
using MainExport = void (*)();

platform::dll::HMODULE Library(const PluginObject* plugin) {
    return static_cast<platform::dll::HMODULE>(plugin->module);
}

// The first of `names` that the library exports, or null.
void* FirstExport(const PluginObject* plugin, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (void* symbol = GetPluginProc(plugin, name)) return symbol;
    return nullptr;
}

// Unloads the library, then puts back every developer-data cell that pointed into its code or data
// when that is gone. A library loaded more than once stays loaded, and so do the cells.
void UnloadLibrary(platform::dll::HMODULE library) {
    int cells[kDeveloperDataCellCount];
    int count = 0;
    for (int cell = 1; cell <= kDeveloperDataCellCount; ++cell)
        if (platform::dll::IsAddressInLibrary(library, ReadDeveloperCell(cell))) cells[count++] = cell;
    platform::dll::FreeLibrary(library);
    for (int i = 0; i < count; ++i)
        if (!platform::dll::IsAddressInLoadedImage(ReadDeveloperCell(cells[i]))) ResetDeveloperCell(cells[i]);
}

// Whether `path` ends in ".dll", in any case.
bool EndsInDll(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".dll";
}

// Loads the library, then the same name with ".so" in place of a failed ".dll" ending.
platform::dll::HMODULE LoadWithSoFallback(const std::string& path) {
    if (platform::dll::HMODULE module = platform::dll::LoadLibrary(path.c_str())) return module;
    if (!EndsInDll(path)) return nullptr;
    return platform::dll::LoadLibrary((path.substr(0, path.size() - 4) + ".so").c_str());
}

}  // namespace

std::string ResolvePluginPath(const char* path) {
    const std::string given(path);
    if (given.empty() || given[0] == '/' || given.find('/') == std::string::npos) return given;
    const std::string executable = platform::dll::GetExecutablePath();
    const std::string::size_type slash = executable.rfind('/');
    if (slash == std::string::npos) return {};
    return executable.substr(0, slash + 1) + given;
}

const IntrusiveList<PluginObject>& LoadedPlugins() { return g_plugins; }

PluginObject* LoadPluginLibrary(const char* path) {
    if (path == nullptr || *path == '\0') return nullptr;
    const std::string resolved = ResolvePluginPath(path);
    if (resolved.empty()) return nullptr;
    auto* plugin = new (std::nothrow) PluginObject;
    if (plugin == nullptr) return nullptr;
    AppendListNode(g_plugins, plugin->node, plugin);
    plugin->module = LoadWithSoFallback(resolved);
    if (plugin->module == nullptr) {
        FreePluginObject(plugin);
        return nullptr;
    }
    return plugin;
}

PluginObject* LoadEnginePluginCore(const char* path) {
    PluginObject* plugin = LoadPluginLibrary(path);
    if (plugin == nullptr) return nullptr;

    // A plug-in hands its table out once per load: a second load of a library that is still
    // loaded gets none, and nothing may be bound through a null table.
    auto init = reinterpret_cast<InitExport>(FirstExport(plugin, {"initDll", "_initDll", "_xrInitCommands"}));
    EntryWord* table = init ? init() : nullptr;
    if (table == nullptr || !BindCommandTable(table, false)) {
        FreePluginObject(plugin);
        return nullptr;
    }

    auto main = reinterpret_cast<MainExport>(FirstExport(plugin, {"PluginMain", "_PluginMain"}));
    if (main == nullptr) {
        FreePluginObject(plugin);
        return nullptr;
    }
    // Only a level that this thread holds is given up, and only that one is taken back.
    const bool released = (TheCommandBinder().flags() & kBindThreadSafe) != 0 && CommandLockDepth() > 0;
    if (released) LeaveCommandLock();
    main();
    if (released) EnterCommandLock();
    return plugin;
}

void* GetPluginProc(const PluginObject* plugin, const char* name) {
    return platform::dll::GetProcAddress(Library(plugin), name);
}

void FreePluginObject(PluginObject* plugin) {
    if (plugin == nullptr) return;
    plugin->header.Release();
    if (plugin->module != nullptr) UnloadLibrary(Library(plugin));
    plugin->module = nullptr;
    UnlinkListNode(g_plugins, &plugin->node, false);
    delete plugin;
}

// The last shutdown step: the libraries go in the order in which they were loaded. The command
// lock itself needs no destruction (host/binding/command_lock.cpp).
void ShutdownPluginsAndCommandLock() {
    while (g_plugins.first != nullptr) FreePluginObject(g_plugins.first->owner);
}

}  // namespace orv::host
