// The requirements check, and the format and size rules it shares with the loaders.
#include <algorithm>

#include "platform/d3d9/texture_upload.h"
#include "platform/d3dx9/format_choice.h"
#include "platform/d3dx9/texture_functions.h"

namespace orv::platform::d3dx9 {

using namespace d3d9;

// Searches the table in order and writes alpha only on a match, so on a false return the caller's
// own value stands.
bool IsKnownColourFormat(D3DFORMAT format, bool* alpha) {
    struct Known {
        D3DFORMAT format;
        bool alpha;
    };
    static constexpr Known kKnown[] = {
        {D3DFMT_A8R8G8B8, true},      {D3DFMT_X8R8G8B8, false}, {D3DFMT_R5G6B5, false},
        {D3DFMT_X1R5G5B5, false},     {D3DFMT_A1R5G5B5, true},  {D3DFMT_A2R10G10B10, true},
        {D3DFMT_A16B16G16R16, true},  {D3DFMT_R16F, false},     {D3DFMT_G16R16F, false},
        {D3DFMT_A16B16G16R16F, true}, {D3DFMT_R32F, false},     {D3DFMT_G32R32F, false},
        {D3DFMT_A32B32G32R32F, true}, {D3DFMT_DXT1, true},      {D3DFMT_DXT2, true},
        {D3DFMT_DXT3, true},          {D3DFMT_DXT4, true},      {D3DFMT_DXT5, true},
    };
    for (const Known& known : kKnown) {
        if (known.format != format) continue;
        *alpha = known.alpha;
        return true;
    }
    return false;
}

// Tries the requested format first and falls back only for an unknown request or one in the table.
// If the device refuses D3DFMT_R5G6B5, which has no alpha, X8R8G8B8 is tried and then A8R8G8B8; a
// refused D3DFMT_DXT5 goes to A8R8G8B8 alone. The chosen format is written only with D3D_OK.
HRESULT ChooseFormat(Device9* device, std::uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT requested,
                     D3DFORMAT* chosen) {
    // D3DFMT_UNKNOWN skips the lookup below and keeps this value, so it can only become A8R8G8B8.
    bool alpha = true;
    if (requested != D3DFMT_UNKNOWN) {
        if (CheckTextureFormat(device, usage, type, requested) == D3D_OK) {
            *chosen = requested;
            return D3D_OK;
        }
        if (!IsKnownColourFormat(requested, &alpha)) return D3DERR_NOTAVAILABLE;
    }
    const D3DFORMAT withAlpha[] = {D3DFMT_A8R8G8B8};
    const D3DFORMAT withoutAlpha[] = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    for (D3DFORMAT candidate :
         alpha ? std::span<const D3DFORMAT>(withAlpha) : std::span<const D3DFORMAT>(withoutAlpha)) {
        if (CheckTextureFormat(device, usage, type, candidate) == D3D_OK) {
            *chosen = candidate;
            return D3D_OK;
        }
    }
    return D3DERR_NOTAVAILABLE;
}

// Gives 128 for 100, 128 for 128 and 1 for 0. The second bound ends the loop at the top bit, where
// one more shift would give 0 and the loop would never finish.
std::uint32_t RoundUpToPowerOfTwo(std::uint32_t size) {
    std::uint32_t power = 1;
    while (power < size && power < 0x80000000u) power <<= 1;
    return power;
}

// Counts the halvings of the largest side, rounded down, plus the top level: 256 by 64 gives 9,
// and so does 300 by 64. Sides of zero still give 1.
std::uint32_t ChainLength(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    std::uint32_t largest = std::max({width, height, depth, 1u});
    std::uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Null pointers count as defaults and are not written. The results are stored only after a format
// was found, so a failure leaves the caller's values as they were.
HRESULT D3DXCheckTextureRequirements(Device9* device, std::uint32_t* width, std::uint32_t* height,
                                     std::uint32_t* mipLevels, std::uint32_t usage, D3DFORMAT* format, D3DPOOL pool) {
    if (device == nullptr || pool > D3DPOOL_SCRATCH) return D3DERR_INVALIDCALL;
    std::uint32_t w = width != nullptr ? *width : D3DX_DEFAULT;
    std::uint32_t h = height != nullptr ? *height : D3DX_DEFAULT;
    if (w == D3DX_DEFAULT && h == D3DX_DEFAULT) {
        w = h = 256;
    } else if (w == D3DX_DEFAULT) {
        w = h;
    } else if (h == D3DX_DEFAULT) {
        h = w;
    }
    const std::uint32_t largest = MaxTextureSize(device, D3DRTYPE_TEXTURE);
    // Clamping comes before the chain is counted, so the level count fits the size returned; a
    // side of 0 becomes 1.
    w = std::clamp(w, 1u, largest);
    h = std::clamp(h, 1u, largest);
    D3DFORMAT chosen = D3DFMT_UNKNOWN;
    if (format != nullptr) {
        const HRESULT result = ChooseFormat(device, usage, D3DRTYPE_TEXTURE, *format, &chosen);
        if (Failed(result)) return result;
    }
    const std::uint32_t chain = ChainLength(w, h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
    // With a 256 by 256 texture the chain is 9, so a request for 12 becomes 9 and one for 4 stays
    // 4.
    if (mipLevels != nullptr)
        *mipLevels = *mipLevels == 0 || *mipLevels == D3DX_DEFAULT ? chain : std::min(*mipLevels, chain);
    if (format != nullptr) *format = chosen;
    return D3D_OK;
}

}  // namespace orv::platform::d3dx9
