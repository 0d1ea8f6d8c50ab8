#pragma once
// The resource objects of the Direct3D 9 back-end: the common base over a native resource, and the
// vertex and index buffers.
#include <cstdint>

#include "render/d3d9/native_headers.h"
#include "render/interfaces/resources.h"

namespace orv::render::d3d9 {

// The native resource priorities 0 to 3 and above as eviction priorities, and back (any value that
// is not one of the five eviction priorities becomes 0); the native resource types as resource kinds.
std::uint32_t EvictionPriorityOf(std::uint32_t nativePriority);
std::uint32_t NativePriorityOf(std::uint32_t evictionPriority);
std::int32_t ResourceKindOf(platform::d3d9::D3DRESOURCETYPE nativeType);

namespace Kx {

// Holds one reference to its native resource and releases it when deleted.
class Object9 : public virtual Ax::Object {
 public:
    explicit Object9(platform::d3d9::Resource9* native) : native_(native) {}
    Object9(const Object9&) = delete;
    Object9& operator=(const Object9&) = delete;
    ~Object9() override;

    std::int32_t GetResourceType() override;
    std::uint32_t GetEvictionPriority() override;
    void SetEvictionPriority(std::uint32_t priority) override;
    bool PreLoad() override;

    platform::d3d9::Resource9* NativeResource() const { return native_; }

 protected:
    // Releases the native resource it holds and takes over one reference to `native` (or none).
    void ReplaceNative(platform::d3d9::Resource9* native);

 private:
    platform::d3d9::Resource9* native_;
};

// A buffer keeps the description it was created with; index and vertex buffers differ only in the
// native buffer they hold.
class Buffer9 : public Ax::Buffer, public Object9 {
 public:
    Buffer9(platform::d3d9::Resource9* native, const BufferDescription& description)
        : Object9(native), description_(description) {}

    bool GetDesc(BufferDescription& out, std::int32_t selector) override;
    std::int32_t Map(std::uint32_t flags, std::uint32_t byteOffset, std::uint32_t byteCount, void** data) override;
    void Unmap() override;

 private:
    virtual platform::d3d9::HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data,
                                         std::uint32_t flags) = 0;
    virtual platform::d3d9::HRESULT Unlock() = 0;

    BufferDescription description_;
};

class VertexBuffer9 final : public Buffer9 {
 public:
    VertexBuffer9(platform::d3d9::VertexBuffer9* native, const BufferDescription& description)
        : Buffer9(native, description), buffer_(native) {}
    platform::d3d9::VertexBuffer9* Native() const { return buffer_; }

 private:
    platform::d3d9::HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    platform::d3d9::HRESULT Unlock() override;
    platform::d3d9::VertexBuffer9* buffer_;
};

class IndexBuffer9 final : public Buffer9 {
 public:
    IndexBuffer9(platform::d3d9::IndexBuffer9* native, const BufferDescription& description)
        : Buffer9(native, description), buffer_(native) {}
    platform::d3d9::IndexBuffer9* Native() const { return buffer_; }

 private:
    platform::d3d9::HRESULT Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags) override;
    platform::d3d9::HRESULT Unlock() override;
    platform::d3d9::IndexBuffer9* buffer_;
};

}  // namespace Kx
}  // namespace orv::render::d3d9
