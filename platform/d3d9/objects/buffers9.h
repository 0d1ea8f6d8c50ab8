#pragma once
// Vertex and index buffers. Each keeps a copy of its whole contents in memory (the shadow): Lock
// hands out the shadow, Unlock sends what the lock may have changed to the OpenGL buffer.
//   - DISCARD gives up the old contents (the OpenGL buffer is orphaned) and sends the locked range;
//   - NOOVERWRITE promises not to touch data a pending draw reads, and sends the locked range;
//   - READONLY sends nothing;
//   - DISCARD and NOOVERWRITE are for buffers made with D3DUSAGE_DYNAMIC only, a second Lock before
//     Unlock is refused, and so is a draw from a locked buffer (D3DERR_INVALIDCALL each).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d9/objects/unknown9.h"
#include "platform/d3d9/types/result_codes.h"
#include "platform/gfx/buffers.h"

namespace orv::platform::d3d9 {

struct VertexBufferDesc9 {
    D3DFORMAT Format;  // D3DFMT_VERTEXDATA (100) for vertex buffers
    D3DRESOURCETYPE Type;
    std::uint32_t Usage;
    D3DPOOL Pool;
    std::uint32_t Size;
    std::uint32_t FVF;
};

struct IndexBufferDesc9 {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    std::uint32_t Usage;
    D3DPOOL Pool;
    std::uint32_t Size;
};

inline constexpr D3DFORMAT D3DFMT_VERTEXDATA = 100;

class BufferResource9 : public Resource9 {
 public:
    // `size` bytes from `offset` (size 0: to the end) into *data.
    HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags);
    HRESULT Unlock();

    // For the device.
    bool locked() const { return locked_; }
    const gfx::Buffer* buffer() const { return buffer_.get(); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(shadow_.size()); }
    std::uint32_t usage() const { return usage_; }
    const std::uint8_t* contents() const { return shadow_.data(); }
    // Changes with every Unlock that may have written.
    std::uint64_t version() const { return version_; }

 protected:
    BufferResource9(Device9* device, ObjectKind kind, D3DPOOL pool, std::uint32_t usage,
                    std::unique_ptr<gfx::Buffer> buffer, std::uint32_t size);
    ~BufferResource9() override = default;
    void Orphan() override { buffer_.reset(); }

 private:
    std::uint32_t usage_;
    std::unique_ptr<gfx::Buffer> buffer_;
    std::vector<std::uint8_t> shadow_;
    bool locked_ = false;
    std::uint32_t lockOffset_ = 0;
    std::uint32_t lockSize_ = 0;
    std::uint32_t lockFlags_ = 0;
    std::uint64_t version_ = 0;
};

class VertexBuffer9 final : public BufferResource9 {
 public:
    VertexBuffer9(Device9* device, D3DPOOL pool, std::uint32_t usage, std::uint32_t fvf,
                  std::unique_ptr<gfx::Buffer> buffer, std::uint32_t size)
        : BufferResource9(device, ObjectKind::kVertexBuffer, pool, usage, std::move(buffer), size), fvf_(fvf) {}
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT GetDesc(VertexBufferDesc9* desc) const;

 private:
    ~VertexBuffer9() override = default;
    std::uint32_t fvf_;
};

class IndexBuffer9 final : public BufferResource9 {
 public:
    IndexBuffer9(Device9* device, D3DPOOL pool, std::uint32_t usage, D3DFORMAT format,
                 std::unique_ptr<gfx::Buffer> buffer, std::uint32_t size)
        : BufferResource9(device, ObjectKind::kIndexBuffer, pool, usage, std::move(buffer), size), format_(format) {}
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT GetDesc(IndexBufferDesc9* desc) const;
    D3DFORMAT format() const { return format_; }
    std::uint32_t indexBytes() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
    // The smallest and largest of `count` indices from index `first` (inside the buffer); the
    // last answer is kept while the contents stay the same.
    void IndexRange(std::uint32_t first, std::uint32_t count, std::uint32_t* lowest, std::uint32_t* highest) const;

 private:
    ~IndexBuffer9() override = default;
    D3DFORMAT format_;
    struct RangeAnswer {
        std::uint64_t version = ~0ull;
        std::uint32_t first = 0, count = 0, lowest = 0, highest = 0;
    };
    mutable RangeAnswer lastRange_;
};

}  // namespace orv::platform::d3d9
