#pragma once
// Compiled effect data, as D3DX11CompileFromFileA hands it out and D3DX11CreateEffectFromMemory
// takes it: a blob of our own, "OFX1", then the file's name, the definitions' preamble and the
// effect's text, each a 32-bit little-endian byte count and the bytes. Data without the magic is
// taken as effect text (the built-in effects are stored so).
#include <cstddef>
#include <string>

namespace orv::platform::effects {

struct EffectData {
    std::string fileName;
    std::string preamble;
    std::string text;
};

std::string WriteEffectData(const EffectData& data);
// False, with the reason, for data that starts with the magic but does not hold the three parts
// exactly (a count past the end, bytes left over).
bool ReadEffectData(const void* bytes, std::size_t size, EffectData* data, std::string* error);

}  // namespace orv::platform::effects
