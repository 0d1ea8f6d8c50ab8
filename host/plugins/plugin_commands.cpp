// The plug-in commands. The validating entries check the handles of GetPluginFunction and
// KillPlugin as plug-ins.

#include "base/handles.h"
#include "gen/commands/plugins.h"
#include "host/plugins/plugins.h"

namespace orv::cmd {

using namespace orv::host;
namespace {

PluginObject* PluginOf(std::uintptr_t handle) { return reinterpret_cast<PluginObject*>(handle); }

}  // namespace

std::uintptr_t LoadPlugin(const char* path) { return ToHandle(LoadPluginLibrary(path)); }

std::uintptr_t LoadEnginePlugin(const char* path) { return ToHandle(LoadEnginePluginCore(path)); }

std::uintptr_t GetPluginFunction(std::uintptr_t plugin, const char* name) {
    return reinterpret_cast<std::uintptr_t>(GetPluginProc(PluginOf(plugin), name));
}

void KillPlugin(std::uintptr_t plugin) { FreePluginObject(PluginOf(plugin)); }

}  // namespace orv::cmd
