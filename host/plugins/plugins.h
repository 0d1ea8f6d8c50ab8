#pragma once
// Plug-ins: shared libraries that a program loads at run time. A plain library is used only through
// the addresses of its exports. An engine plug-in also hands over a CommandImportTable through its
// init export ("initDll", else "_initDll", else "_xrInitCommands"), which is bound through pointers
// to the runtime's commands, and then its main export ("PluginMain", else "_PluginMain") runs
// once. Every loaded library has a PluginObject (handle type "plugin") in one list, in the order
// of loading, until KillPlugin or the end of the program unloads it.
//
// Plug-in commands run under the command lock when the program is bound thread-safe; the list has
// no lock of its own.
#include <cstdint>
#include <string>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"

namespace orv::host {

struct PluginObject {
    PluginObject() = default;
    PluginObject(const PluginObject&) = delete;
    PluginObject& operator=(const PluginObject&) = delete;

    ObjectHeader header{HandleType::Plugin, this};
    ListNode<PluginObject> node;
    void* module = nullptr;  // the loaded library; null only while a load fails
};

// The loaded plug-ins, in the order of loading.
const IntrusiveList<PluginObject>& LoadedPlugins();

// Where a plug-in named `path` is looked for. Code must not come from a folder chosen by whoever
// controls the current folder, so a relative path that names a folder ("Release/Merrow.dll") is
// taken from the running executable's folder; an absolute path stays as it is, and a bare name is
// left to the system loader's own search, which never includes the current folder. Empty when the
// executable's folder cannot be found.
std::string ResolvePluginPath(const char* path);

// Loads the library that `path` names (ResolvePluginPath) into a new PluginObject at the end of the
// list; when that fails and the name ends in ".dll" (any case), the same name ending in ".so" is
// tried. Null when it cannot be loaded.
PluginObject* LoadPluginLibrary(const char* path);

// Loads an engine plug-in: the library, its init export's table bound through pointers, then its
// main export run on the calling thread. Under thread safety one level of the calling thread's
// command lock is released while the main export runs, so that other threads can run commands
// meanwhile. Null (and the library unloaded again) when the library cannot be loaded, has no init
// export, its init export hands out no table, or it has no main export.
PluginObject* LoadEnginePluginCore(const char* path);

// The address of the library's own export `name`, or null.
void* GetPluginProc(const PluginObject* plugin, const char* name);

// Releases a plug-in: its handle stops being valid, the library is unloaded and the object leaves
// the list and is freed. A developer-data cell that pointed into the unloaded library is put back
// to its start-up content, so nothing calls into code that is gone. Null does nothing.
void FreePluginObject(PluginObject* plugin);

// The last shutdown step: unloads every plug-in still loaded, in the order of loading, and
// destroys the command lock.
void ShutdownPluginsAndCommandLock();

}  // namespace orv::host
