/*
 * Implements locking for vertex and index buffers on top of the memory shadow. Lock validates the
 * request, records its offset, size and flags, and returns a pointer into the shadow; Unlock uses
 * that record to choose what to send to the gfx buffer and by which route. An Unlock that may have
 * changed bytes also raises version_, which IndexRange compares to decide whether its remembered
 * answer still holds.
 */
#include "platform/d3d9/objects/buffers9.h"

#include <algorithm>
#include <cstring>

namespace orv::platform::d3d9 {

// The shadow starts zeroed and is never resized afterwards, so its length serves as the buffer's
// size.
BufferResource9::BufferResource9(Device9* device, ObjectKind kind, D3DPOOL pool, std::uint32_t usage,
                                 std::unique_ptr<gfx::Buffer> buffer, std::uint32_t size)
    : Resource9(device, kind, pool), usage_(usage), buffer_(std::move(buffer)), shadow_(size, 0) {}

HRESULT BufferResource9::Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) {
    if (data == nullptr) return D3DERR_INVALIDCALL;
    *data = nullptr;
    const auto total = static_cast<std::uint32_t>(shadow_.size());
    if (locked_ || offset > total) return D3DERR_INVALIDCALL;
    // Locking at offset == total is accepted with a length of 0, and Unlock then sends nothing.
    if (size == 0) size = total - offset;
    // Written as a subtraction because offset + size could wrap: with total 100, offset 60 and
    // size 0xFFFFFFF0 the sum would be 44 and pass. The earlier offset check keeps total - offset
    // from going below zero.
    if (size > total - offset) return D3DERR_INVALIDCALL;
    const bool discard = (flags & D3DLOCK_DISCARD) != 0;
    const bool noOverwrite = (flags & D3DLOCK_NOOVERWRITE) != 0;
    const bool readOnly = (flags & D3DLOCK_READONLY) != 0;
    // DISCARD and NOOVERWRITE are promises about dynamic buffers only, and exclude each other and
    // reading.
    if ((discard || noOverwrite) && (usage_ & D3DUSAGE_DYNAMIC) == 0) return D3DERR_INVALIDCALL;
    if ((discard && noOverwrite) || (readOnly && (discard || noOverwrite))) return D3DERR_INVALIDCALL;
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    lockFlags_ = flags;
    *data = shadow_.data() + offset;
    return D3D_OK;
}

HRESULT BufferResource9::Unlock() {
    if (!locked_) return D3DERR_INVALIDCALL;
    // Cleared before anything is sent, so a failed transfer still leaves the buffer unlocked.
    locked_ = false;
    if ((lockFlags_ & D3DLOCK_READONLY) != 0 || lockSize_ == 0) return D3D_OK;
    // Raised before the transfer because the shadow has already changed, whether or not the gfx
    // buffer receives the bytes. IndexRange reads the shadow and would otherwise return a stale
    // answer.
    ++version_;
    if (buffer_ == nullptr) return D3DERR_INVALIDCALL;  // the device is gone
    const std::uint8_t* bytes = shadow_.data() + lockOffset_;
    bool sent = false;
    if ((lockFlags_ & D3DLOCK_DISCARD) != 0) {
        // Draws still reading the old contents keep them; the new ones go into fresh storage.
        sent = buffer_->Invalidate() && buffer_->Write(lockOffset_, bytes, lockSize_);
    } else if ((lockFlags_ & D3DLOCK_NOOVERWRITE) != 0) {
        // The caller wrote into the shadow, so the bytes still have to be copied into the mapping.
        // A null mapping leaves sent false and the call fails.
        void* target = buffer_->Map(gfx::MapMode::kWriteNoOverwrite, lockOffset_, lockSize_);
        if (target != nullptr) {
            std::memcpy(target, bytes, lockSize_);
            sent = buffer_->Unmap();
        }
    } else {
        sent = buffer_->Write(lockOffset_, bytes, lockSize_);
    }
    return sent ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT VertexBuffer9::GetDesc(VertexBufferDesc9* desc) const {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage(), pool(), size(), fvf_};
    return D3D_OK;
}

void IndexBuffer9::IndexRange(std::uint32_t first, std::uint32_t count, std::uint32_t* lowest,
                              std::uint32_t* highest) const {
    // A fresh answer carries version ~0 while buffers start at 0, so the first call computes. A
    // count of 0 yields lowest 0xFFFFFFFF and highest 0, an empty range the caller must expect.
    RangeAnswer& last = lastRange_;
    if (last.version != version() || last.first != first || last.count != count) {
        last = {version(), first, count, 0xFFFFFFFFu, 0};
        // There is no bounds check here: first and count must already lie inside the buffer. With
        // 16-bit indices, first 10 starts at byte 20.
        const std::uint8_t* bytes = contents() + static_cast<std::size_t>(first) * indexBytes();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t index = 0;
            if (format_ == D3DFMT_INDEX32) {
                std::memcpy(&index, bytes + 4 * static_cast<std::size_t>(i), 4);
            } else {
                std::uint16_t small = 0;
                std::memcpy(&small, bytes + 2 * static_cast<std::size_t>(i), 2);
                index = small;
            }
            last.lowest = std::min(last.lowest, index);
            last.highest = std::max(last.highest, index);
        }
    }
    *lowest = last.lowest;
    *highest = last.highest;
}

HRESULT IndexBuffer9::GetDesc(IndexBufferDesc9* desc) const {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_INDEXBUFFER, usage(), pool(), size()};
    return D3D_OK;
}

}  // namespace orv::platform::d3d9
