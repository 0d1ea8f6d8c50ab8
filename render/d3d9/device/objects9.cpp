/*
 * Translates eviction priorities and resource types between the engine's and Direct3D 9's values,
 * and implements the base object and the buffer on top of that. The base object owns one native
 * reference and answers neutrally when it has none, while the buffer's lock calls go straight to
 * the native buffer.
 */
#include "render/d3d9/device/objects9.h"

#include "render/interfaces/map_flags.h"

namespace orv::render::d3d9 {

namespace d9 = platform::d3d9;

// Native priorities 0 to 3 index the table, so its order matters; 4 and above all read as the
// maximum.
std::uint32_t EvictionPriorityOf(std::uint32_t nativePriority) {
    constexpr std::uint32_t kByNative[] = {kEvictionMinimum, kEvictionLow, kEvictionNormal, kEvictionHigh};
    return nativePriority < 4 ? kByNative[nativePriority] : kEvictionMaximum;
}

// Reverses the mapping above, but not without loss: native 9 reads as the maximum, which is
// written back as 4. Unknown values become 0, the lowest.
std::uint32_t NativePriorityOf(std::uint32_t evictionPriority) {
    switch (evictionPriority) {
        case kEvictionLow:
            return 1;
        case kEvictionNormal:
            return 2;
        case kEvictionHigh:
            return 3;
        case kEvictionMaximum:
            return 4;
        default:
            return 0;
    }
}

std::int32_t ResourceKindOf(d9::D3DRESOURCETYPE nativeType) {
    switch (nativeType) {
        case d9::D3DRTYPE_TEXTURE:
            return kResourceTexture2D;
        case d9::D3DRTYPE_VOLUMETEXTURE:
            return kResourceVolumeTexture;
        case d9::D3DRTYPE_CUBETEXTURE:
            return kResourceCubeTexture;
        case d9::D3DRTYPE_VERTEXBUFFER:
            return kResourceVertexBuffer;
        case d9::D3DRTYPE_INDEXBUFFER:
            return kResourceIndexBuffer;
        default:
            return kResourceNone;
    }
}

namespace Kx {

Object9::~Object9() { ReplaceNative(nullptr); }

// Takes over the caller's reference without adding one. The old object is released first, so
// passing the pointer already held would need a second reference.
void Object9::ReplaceNative(d9::Resource9* native) {
    if (native_) native_->Release();
    native_ = native;
}

std::int32_t Object9::GetResourceType() { return native_ ? ResourceKindOf(native_->GetType()) : kResourceNone; }

std::uint32_t Object9::GetEvictionPriority() { return EvictionPriorityOf(native_ ? native_->GetPriority() : 0); }

void Object9::SetEvictionPriority(std::uint32_t priority) {
    if (native_) native_->SetPriority(NativePriorityOf(priority));
}

// Answers true even without a native object, when there is nothing to load.
bool Object9::PreLoad() {
    if (native_) native_->PreLoad();
    return true;
}

bool Buffer9::GetDesc(BufferDescription& out, std::int32_t) {
    out = description_;
    return true;
}

std::int32_t Buffer9::Map(std::uint32_t flags, std::uint32_t byteOffset, std::uint32_t byteCount, void** data) {
    if (data == nullptr) return kMapFailed;
    // A byte count of 0 at offset 0 locks the whole buffer, as Direct3D 9 defines it.
    return d9::Succeeded(buffer_->Lock(byteOffset, byteCount, data, MapFlagsToD3D9Lock(flags))) ? kMapped : kMapFailed;
}

// Must follow each successful Map before the buffer is drawn from.
void Buffer9::Unmap() { buffer_->Unlock(); }

}  // namespace Kx
}  // namespace orv::render::d3d9
