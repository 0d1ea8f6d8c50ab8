#pragma once
// The reference-counted base of every object of the Direct3D 9-shaped device, and the base of the
// objects a device makes, which the device counts by kind and pool (tests read the counts; Reset
// refuses while default-pool objects live; a device released while objects live records a leak).
#include <atomic>
#include <cstdint>

#include "platform/d3d9/types/formats.h"

namespace orv::platform::d3d9 {

class Device9;

class Unknown9 {
 public:
    Unknown9(const Unknown9&) = delete;
    Unknown9& operator=(const Unknown9&) = delete;

    // The new count. An object starts with one reference, its creator's.
    virtual std::uint32_t AddRef();
    // The new count; at 0 the object is gone (objects owned by another one stay with their owner).
    virtual std::uint32_t Release();

 protected:
    Unknown9() = default;
    virtual ~Unknown9() = default;
    // Called when the count reaches 0: deletes the object unless its owner keeps it.
    virtual void OnFinalRelease() { delete this; }
    std::uint32_t references() const { return references_.load(); }

 private:
    std::atomic<std::uint32_t> references_{1};
};

// What a device counts.
enum class ObjectKind : std::uint8_t {
    kSwapChain,  // additional swap chains (the implicit one belongs to the device)
    kDepthStencilSurface,
    kTexture,
    kCubeTexture,
    kVolumeTexture,
    kVertexBuffer,
    kIndexBuffer,
    kVertexDeclaration,
    kQuery,
    kPartOfAnother,  // a surface of a texture or swap chain: counted as its container
};
inline constexpr int kCountedKinds = 9;

// Pool value of the objects that live in no pool (swap chains, declarations, queries).
inline constexpr D3DPOOL kNoPool = 0xFFFFFFFFu;

class DeviceChild9 : public Unknown9 {
 public:
    ObjectKind kind() const { return kind_; }
    D3DPOOL pool() const { return pool_; }
    // The device that made the object; null once that device is gone.
    Device9* device() const { return device_; }

 protected:
    DeviceChild9(Device9* device, ObjectKind kind, D3DPOOL pool);
    ~DeviceChild9() override;
    // The device is going while the object still lives (a leak): give up every OpenGL object. The
    // object stays a shell that answers D3DERR_INVALIDCALL until its last Release.
    virtual void Orphan() = 0;
    void DetachFromDevice() { device_ = nullptr; }

 private:
    friend class Device9;
    Device9* device_;
    ObjectKind kind_;
    D3DPOOL pool_;
};

class Resource9 : public DeviceChild9 {
 public:
    virtual D3DRESOURCETYPE GetType() const = 0;
    // Priorities act on managed resources only: other pools answer 0 and keep 0.
    std::uint32_t SetPriority(std::uint32_t priority);
    std::uint32_t GetPriority() const { return priority_; }
    void PreLoad() {}  // everything is resident

 protected:
    using DeviceChild9::DeviceChild9;

 private:
    std::uint32_t priority_ = 0;
};

}  // namespace orv::platform::d3d9
