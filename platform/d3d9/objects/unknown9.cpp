/*
 * Implements counting of references and the tie between an object and its device: what the
 * constructor registers, the destructor unregisters, unless the device pointer was cleared in
 * between.
 */
#include "platform/d3d9/objects/unknown9.h"

#include "platform/d3d9/device9.h"

namespace orv::platform::d3d9 {

std::uint32_t Unknown9::AddRef() { return ++references_; }

std::uint32_t Unknown9::Release() {
    std::uint32_t now = references_.load();
    // A release of an object with no references left is the caller's fault: nothing happens.
    do {
        if (now == 0) return 0;
    } while (!references_.compare_exchange_weak(now, now - 1));
    // The variable holds the count before this release, so exactly one caller sees 1. The object
    // may be deleted here, hence the return value uses only the local.
    if (now == 1) OnFinalRelease();
    return now - 1;
}

DeviceChild9::DeviceChild9(Device9* device, ObjectKind kind, D3DPOOL pool) : device_(device), kind_(kind), pool_(pool) {
    if (device_ != nullptr && kind_ != ObjectKind::kPartOfAnother) device_->Register(this);
}

DeviceChild9::~DeviceChild9() {
    if (device_ == nullptr) return;
    device_->Forget(this);
    if (kind_ != ObjectKind::kPartOfAnother) device_->Unregister(this);
}

std::uint32_t Resource9::SetPriority(std::uint32_t priority) {
    if (pool() != D3DPOOL_MANAGED) return 0;
    const std::uint32_t before = priority_;
    priority_ = priority;
    return before;
}

}  // namespace orv::platform::d3d9
