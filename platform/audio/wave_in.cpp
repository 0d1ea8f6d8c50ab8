/*
 * Puts the recording calls on top of the shared buffer queue. WaveInOpen picks an opener and
 * announces the new device, the free functions check their arguments and forward to it, and
 * buffers that come back from the queue leave through OnReturned to the owner's callback. The
 * started flag is shared with the device's thread and is touched under queueLock_. The base device
 * only keeps state; a concrete device does the recording by overriding the virtual calls and
 * OnQueued.
 */
#include "platform/audio/wave_in.h"

#include <utility>

#include "platform/audio/sdl_wave_in.h"

namespace orv::platform::audio {
namespace {

// A function-local static is built on first use, so an opener can be installed even during another
// file's static initialisation.
OpenerSlot<WaveInOpener>& Opener() {
    static OpenerSlot<WaveInOpener> slot;
    return slot;
}

}  // namespace

WaveInDevice::WaveInDevice(const WaveFormat& format, WaveInCallback callback, std::uintptr_t instance)
    : WaveBufferQueue(format), callback_(callback), instance_(instance) {}

// The byte count is cleared before queueing, because once Enqueue has accepted the buffer the
// device's thread may be filling it. OnQueued is skipped for a refused buffer.
WaveResult WaveInDevice::AddBuffer(WaveHeader* header) {
    if ((header->flags & kWaveHeaderQueued) == 0) header->bytesRecorded = 0;
    const WaveResult result = Enqueue(header);
    if (result == WaveResult::kOk) OnQueued();
    return result;
}

bool WaveInDevice::Start() {
    std::lock_guard<std::mutex> lock(queueLock_);
    started_ = true;
    return true;
}

void WaveInDevice::Stop() {
    std::lock_guard<std::mutex> lock(queueLock_);
    started_ = false;
}

// Stop takes and releases queueLock_ itself, so Reset must not hold that lock around either call:
// the mutex is not recursive. Stop is virtual, so a device's own override runs before the queue is
// emptied.
void WaveInDevice::Reset() {
    Stop();
    ReturnAll();
}

bool WaveInDevice::started() {
    std::lock_guard<std::mutex> lock(queueLock_);
    return started_;
}

// The header travels as an integer in param1, and the receiver casts it back to WaveHeader*.
// Without a callback the buffer comes back silently, and its owner can tell by its flags.
void WaveInDevice::OnReturned(WaveHeader* header) {
    if (callback_) callback_(this, kWaveInData, instance_, reinterpret_cast<std::uintptr_t>(header), 0);
}

std::unique_ptr<WaveInDevice> WaveInOpen(const WaveFormat& format, WaveInCallback callback, std::uintptr_t instance) {
    // Get returns a copy, so the slot's lock is already free while the opener runs, and an opener
    // may itself call SetWaveInOpener.
    const WaveInOpener opener = Opener().Get();
    std::unique_ptr<WaveInDevice> device =
        opener ? opener(format, callback, instance) : OpenSdlWaveIn(format, callback, instance);
    // The open message arrives on the caller's thread before WaveInOpen returns, so the callback
    // must use the device pointer it is given; the caller has not received its own yet.
    if (device && callback) callback(device.get(), kWaveInOpen, instance, 0, 0);
    return device;
}

void SetWaveInOpener(WaveInOpener opener) { Opener().Set(std::move(opener)); }

WaveResult WaveInPrepareHeader(WaveInDevice* device, WaveHeader* header) { return PrepareWaveHeader(device, header); }

WaveResult WaveInUnprepareHeader(WaveInDevice* device, WaveHeader* header) {
    return UnprepareWaveHeader(device, header);
}

WaveResult WaveInAddBuffer(WaveInDevice* device, WaveHeader* header) {
    if (device == nullptr) return WaveResult::kNoDevice;
    if (header == nullptr || header->data == nullptr) return WaveResult::kInvalidParameter;
    return device->AddBuffer(header);
}

WaveResult WaveInStart(WaveInDevice* device) {
    if (device == nullptr) return WaveResult::kNoDevice;
    return device->Start() ? WaveResult::kOk : WaveResult::kDeviceFailed;
}

WaveResult WaveInStop(WaveInDevice* device) {
    if (device == nullptr) return WaveResult::kNoDevice;
    device->Stop();
    return WaveResult::kOk;
}

WaveResult WaveInReset(WaveInDevice* device) {
    if (device == nullptr) return WaveResult::kNoDevice;
    device->Reset();
    return WaveResult::kOk;
}

void WaveInClose(std::unique_ptr<WaveInDevice> device) {
    if (!device) return;
    // Close comes first so that no data message can follow the close message. The device is freed
    // only after the callback has returned, so the pointer passed to it is still valid there.
    device->Close();
    if (device->callback_) device->callback_(device.get(), kWaveInClose, device->instance_, 0, 0);
}

}  // namespace orv::platform::audio
