// Merrow's working export: loads a .3kv model through the runtime's commands.

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "plugins/binding/plugin_binding.h"
#include "plugins/merrow/keyed_model_builder.h"
#include "plugins/merrow/keyed_model_parser.h"

namespace orv::merrow {
namespace {

using plugin::Commands;
using plugin::TextArgument;

// The folder part of a model path, without its separator; empty when the path has none.
std::string PathFolder(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The whole file as text through the runtime's file commands; false when it cannot be read.
bool ReadModelText(const std::string& path, std::string& text) {
    const client::CommandCells& cmd = Commands();
    const std::int32_t size = cmd.FileSize(TextArgument(path));
    if (cmd.FileExists(TextArgument(path)) == 0 || size < 0) return false;
    const std::uintptr_t file = cmd.ReadFile(TextArgument(path), 0);
    if (file == 0) return false;
    text.assign(static_cast<std::size_t>(size), '\0');
    cmd.ReadToPtr(file, text.data(), size);
    cmd.CloseFile(file);
    return true;
}

std::uintptr_t Load(const std::string& path) {
    const client::CommandCells& cmd = Commands();
    const std::string saved = plugin::TextResult([&](char** out) { cmd.GetCurrentDir(out); });
    KeyedModel model;
    try {
        std::string text;
        if (!ReadModelText(path, text) || !ParseKeyedModel(text, model).ok) return 0;
    } catch (const std::bad_alloc&) {
        return 0;  // no memory for the text or the model: nothing was made yet
    }
    // Texture names resolve against the model's folder while the model is built.
    const std::string folder = PathFolder(path);
    if (!folder.empty()) cmd.SetCurrentDir(TextArgument(folder));
    const std::uintptr_t root = BuildKeyedModel(model);
    cmd.SetCurrentDir(TextArgument(saved));
    return root;
}

}  // namespace
}  // namespace orv::merrow

// The root entity of the model at `path`, or 0 when it cannot be loaded; the current folder is the
// caller's again afterwards.
ORV_PLUGIN_EXPORT std::uintptr_t Load3KV(const char* path) { return path ? orv::merrow::Load(path) : 0; }
