// Galtry's working export: writes an entity tree, with its meshes, materials and key-frame
// animation, to a DirectX .x file through the model library, which it loads by name on first use.

#include <cstdint>

#include "plugins/binding/plugin_binding.h"
#include "plugins/galtry/exporter_calls.h"
#include "plugins/galtry/x_export.h"

namespace orv::galtry {
namespace {

// The model library's plug-in handle (0 until it loads; kept for the life of this library) and
// its calls.
std::uintptr_t g_library = 0;
XFunctions g_functions;

void LoadModelLibrary() {
    const client::CommandCells& cmd = plugin::Commands();
    g_library = cmd.LoadPlugin("d3dx9_36.dll");
    if (g_library == 0) return;  // the next save tries again
    void* found[5] = {};
    for (int i = 0; i < 5; ++i)
        found[i] = reinterpret_cast<void*>(cmd.GetPluginFunction(g_library, kXFunctionNames[i]));
    g_functions.createMeshFvf = reinterpret_cast<decltype(g_functions.createMeshFvf)>(found[0]);
    g_functions.saveHierarchy = reinterpret_cast<decltype(g_functions.saveHierarchy)>(found[1]);
    g_functions.createController = reinterpret_cast<decltype(g_functions.createController)>(found[2]);
    g_functions.createKeyframedSet = reinterpret_cast<decltype(g_functions.createKeyframedSet)>(found[3]);
    g_functions.quaternionRotationMatrix = reinterpret_cast<decltype(g_functions.quaternionRotationMatrix)>(found[4]);
}

bool Save(std::uintptr_t entity, const char* path, std::int32_t format) {
    if (g_library == 0) LoadModelLibrary();
    if (g_library == 0 || !g_functions.Complete()) return false;
    const ExporterCalls calls;
    XExporter exporter(calls, g_functions);
    return exporter.BuildFrames(entity) && exporter.BuildAnimation(entity) && exporter.Save(path, format);
}

}  // namespace
}  // namespace orv::galtry

// Writes `entity` and everything below it to `path`: format & 3 is the file format (0 binary,
// 1 text). 1 when the file was written, 0 when nothing was (no model library, no Direct3D 9
// device for a mesh, memory, or a surface that could not be written).
ORV_PLUGIN_EXPORT std::int32_t SaveEntToX(std::uintptr_t entity, const char* path, std::int32_t format) {
    return path != nullptr && orv::galtry::Save(entity, path, format) ? 1 : 0;
}
