// D3DX effect creation: the file's bytes, the definitions as the compiler's preamble, the effect.
#include "platform/effects/d3d9/effect_entries.h"

#include <string>

#include "platform/effects/fx/effect_includes.h"

namespace orv::platform::effects {
namespace {

// Shared last step of both entry points, which have already checked the arguments and set
// `*effect` to null. The result code depends only on whether Effect9::Create returned an effect.
HRESULT Create(d3d9::Device9* device, std::string_view text, const std::string& name, const Macro9* defines,
               Effect9** effect, d3dx9::XBuffer** errors) {
    std::string preamble;
    // The array ends at the first entry with a null Name, and a null `defines` means no
    // definitions. {"N", "4"} becomes the line "#define N 4"; a null Definition defines the name
    // as empty.
    for (const Macro9* m = defines; m != nullptr && m->Name != nullptr; ++m) {
        preamble += std::string("#define ") + m->Name + " " + (m->Definition ? m->Definition : "") + "\n";
    }
    std::vector<std::string> messages;
    *effect = Effect9::Create(device, text, name, &messages, preamble);
    // Messages are handed over even when the effect was made, so a non-null buffer alone does not
    // mean failure.
    if (errors != nullptr && !messages.empty()) {
        std::string joined;
        for (const std::string& m : messages) joined += m + "\n";
        *errors = d3dx9::BufferFromText(joined);
    }
    return *effect != nullptr ? d3d9::D3D_OK : kEffectCompileFailed;
}

}  // namespace

HRESULT D3DXCreateEffectFromFileA(d3d9::Device9* device, const char* path, const Macro9* defines, void* include,
                                  std::uint32_t, void* pool, Effect9** effect, d3dx9::XBuffer** errors) {
    // Cleared before any check, so a refused call leaves no stale pointer for the caller to
    // release.
    if (errors != nullptr) *errors = nullptr;
    if (effect == nullptr) return d3d9::D3DERR_INVALIDCALL;
    *effect = nullptr;
    if (device == nullptr || path == nullptr || include != nullptr || pool != nullptr) return d3d9::D3DERR_INVALIDCALL;
    std::string text;
    if (!ReadEffectText(path, text)) {
        if (errors != nullptr)
            *errors = d3dx9::BufferFromText(std::string(path) + ": error X3501: cannot open the file\n");
        return kEffectCompileFailed;
    }
    std::string message;
    // Runs before compilation and is not given `defines`, which reach only the compiler's
    // preamble.
    if (!ExpandEffectIncludes(text, EffectFolderOf(path), path, &message)) {
        if (errors != nullptr) *errors = d3dx9::BufferFromText(message + "\n");
        return kEffectCompileFailed;
    }
    return Create(device, text, path, defines, effect, errors);
}

HRESULT D3DXCreateEffect(d3d9::Device9* device, const void* data, std::uint32_t length, const Macro9* defines,
                         void* include, std::uint32_t, void* pool, Effect9** effect, d3dx9::XBuffer** errors) {
    if (errors != nullptr) *errors = nullptr;
    if (effect == nullptr) return d3d9::D3DERR_INVALIDCALL;
    *effect = nullptr;
    // Null data is accepted with length 0 and compiles as empty text.
    if (device == nullptr || (data == nullptr && length > 0) || include != nullptr || pool != nullptr) {
        return d3d9::D3DERR_INVALIDCALL;
    }
    // The view is bounded by `length`, so the data needs no terminating null.
    return Create(device, std::string_view(static_cast<const char*>(data), length), "memory", defines, effect, errors);
}

}  // namespace orv::platform::effects
