// The Direct3D 11 effect calls and the compiled effect data.
#include "platform/effects/d3d11/effect11_entries.h"

#include <cstring>
#include <utility>

#include "platform/effects/fx/effect_includes.h"

namespace orv::platform::effects {
namespace {

// Copies exactly bytes.size() bytes, so the string's terminating zero is not among them; empty
// input makes a blob of size 0 and skips the copy.
d3d11::Blob11* BlobOf(const std::string& bytes) {
    auto* blob = new d3d11::Blob11(bytes.size());
    if (!bytes.empty()) std::memcpy(blob->GetBufferPointer(), bytes.data(), bytes.size());
    return blob;
}

// Ends each message with a newline, the last one too: "a" and "b" become "a\nb\n".
std::string Joined(const std::vector<std::string>& messages) {
    std::string text;
    for (const std::string& m : messages) text += m + "\n";
    return text;
}

// The array ends at the first entry whose Name is null, and a null array gives an empty preamble.
// {"A", "1"} becomes "#define A 1"; a null Definition defines the name with an empty body.
std::string PreambleOf(const Macro9* defines) {
    std::string preamble;
    for (const Macro9* m = defines; m != nullptr && m->Name != nullptr; ++m) {
        preamble += std::string("#define ") + m->Name + " " + (m->Definition ? m->Definition : "") + "\n";
    }
    return preamble;
}

}  // namespace

d3d11::HRESULT D3DX11CompileFromFileA(const char* path, const Macro9* defines, void* include, const char*,
                                      const char* profile, std::uint32_t, std::uint32_t, void* pump,
                                      d3d11::Blob11** compiled, d3d11::Blob11** errors, d3d11::HRESULT* pumpResult) {
    // The outputs are cleared ahead of the argument checks, so after a failed call the caller
    // finds null and not a stale pointer.
    if (compiled != nullptr) *compiled = nullptr;
    if (errors != nullptr) *errors = nullptr;
    if (pumpResult != nullptr) *pumpResult = d3d11::S_OK;
    if (path == nullptr || compiled == nullptr || include != nullptr || pump != nullptr || profile == nullptr ||
        std::strcmp(profile, "fx_5_0") != 0) {
        return d3d11::E_INVALIDARG;
    }
    std::string text;
    if (!ReadEffectText(path, text)) {
        if (errors != nullptr) *errors = BlobOf(std::string(path) + ": error X3501: cannot open the file\n");
        return d3d11::E_FAIL;
    }
    // The includes are expanded inside data.text, so the stored text stands alone:
    // D3DX11CreateEffectFromMemory expands none.
    EffectData data{path, PreambleOf(defines), std::move(text)};
    std::string message;
    if (!ExpandEffectIncludes(data.text, EffectFolderOf(path), path, &message)) {
        if (errors != nullptr) *errors = BlobOf(message + "\n");
        return d3d11::E_FAIL;
    }
    // This compile serves for its success and its messages. The blob carries the source text, name
    // and preamble, which Effect11::Create compiles again.
    CompiledEffect effect;
    std::vector<std::string> messages;
    CompileOptions options;
    options.fileName = data.fileName;
    options.dialect = Dialect::kFx5;
    options.preamble = data.preamble;
    const bool ok = CompileEffect(data.text, options, &effect, &messages);
    // Comes before the test of ok so that warnings of a successful compile are handed over as
    // well.
    if (errors != nullptr && !messages.empty()) *errors = BlobOf(Joined(messages));
    if (!ok) return d3d11::E_FAIL;
    *compiled = BlobOf(WriteEffectData(data));
    return d3d11::S_OK;
}

d3d11::HRESULT D3DX11CreateEffectFromMemory(const void* data, std::size_t size, std::uint32_t, d3d11::Device11* device,
                                            Effect11** effect) {
    if (effect == nullptr) return d3d11::E_INVALIDARG;
    *effect = nullptr;
    // Null data with size 0 passes here and is left for ReadEffectData to judge.
    if (device == nullptr || (data == nullptr && size > 0)) return d3d11::E_INVALIDARG;
    EffectData read;
    std::string error;
    // Unreadable data answers E_INVALIDARG, text that Create turns down E_FAIL; neither `error`
    // nor `messages` reaches the caller.
    if (!ReadEffectData(data, size, &read, &error)) return d3d11::E_INVALIDARG;
    std::vector<std::string> messages;
    *effect = Effect11::Create(device, read.text, read.fileName, &messages, read.preamble);
    return *effect != nullptr ? d3d11::S_OK : d3d11::E_FAIL;
}

}  // namespace orv::platform::effects
