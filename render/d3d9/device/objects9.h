#pragma once
// The resource objects of the Direct3D 9 back-end: the common base over a native resource, and the
// vertex and index buffers.
#include <cstdint>

#include "render/d3d9/native/native_headers.h"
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
    Buffer9(platform::d3d9::BufferResource9* native, const BufferDescription& description)
        : Object9(native), buffer_(native), description_(description) {}

    bool GetDesc(BufferDescription& out, std::int32_t selector) override;
    std::int32_t Map(std::uint32_t flags, std::uint32_t byteOffset, std::uint32_t byteCount, void** data) override;
    void Unmap() override;

 private:
    platform::d3d9::BufferResource9* buffer_;
    BufferDescription description_;
};

template <class NativeBuffer>
class TypedBuffer9 final : public Buffer9 {
 public:
    TypedBuffer9(NativeBuffer* native, const BufferDescription& description)
        : Buffer9(native, description), native_(native) {}
    NativeBuffer* Native() const { return native_; }

 private:
    NativeBuffer* native_;
};

using VertexBuffer9 = TypedBuffer9<platform::d3d9::VertexBuffer9>;
using IndexBuffer9 = TypedBuffer9<platform::d3d9::IndexBuffer9>;

}  // namespace Kx
}  // namespace orv::render::d3d9
