/*
 * Puts the playback calls on top of the shared buffer queue. WaveOutOpen takes the installed
 * opener or the default, WaveOutWrite checks its arguments and queues through Write, and a buffer
 * that comes back reaches the owner's callback through OnReturned. Unlike wave-in, opening and
 * closing send no message here.
 */
#include "platform/audio/wave_out.h"

#include <utility>

#include "platform/audio/null_wave_out.h"
#include "platform/audio/sdl_wave_out.h"

namespace orv::platform::audio {
namespace {

OpenerSlot<WaveOutOpener>& Opener() {
    static OpenerSlot<WaveOutOpener> slot;
    return slot;
}

}  // namespace

WaveOutDevice::WaveOutDevice(const WaveFormat& format, WaveOutCallback callback, std::uintptr_t instance)
    : WaveBufferQueue(format), callback_(callback), instance_(instance) {}

// OnQueued is how a concrete device learns of new work; a refused buffer does not trigger it, and
// the caller gets Enqueue's reason unchanged.
WaveResult WaveOutDevice::Write(WaveHeader* header) {
    const WaveResult result = Enqueue(header);
    if (result == WaveResult::kOk) OnQueued(*header);
    return result;
}

void WaveOutDevice::Reset() { ReturnAll(); }

// param1 carries the header's address as an integer for the receiver to cast back; a device opened
// without a callback skips the message.
void WaveOutDevice::OnReturned(WaveHeader* header) {
    if (callback_) callback_(this, kWaveOutDone, instance_, reinterpret_cast<std::uintptr_t>(header), 0);
}

std::unique_ptr<WaveOutDevice> OpenDefaultWaveOut(const WaveFormat& format, WaveOutCallback callback,
                                                  std::uintptr_t instance) {
    // A null result from SDL leads to the null device, so this function does not return null
    // itself. The format, callback and instance are the same either way, and the caller need not
    // know which device it got.
    if (auto device = OpenSdlWaveOut(format, callback, instance)) return device;
    return std::make_unique<NullWaveOut>(format, callback, instance);
}

std::unique_ptr<WaveOutDevice> WaveOutOpen(const WaveFormat& format, WaveOutCallback callback,
                                           std::uintptr_t instance) {
    // The opener is copied out, so it runs without the slot's lock. Its null result is passed on
    // as it is: the fallback to the null device belongs to the default opener alone.
    const WaveOutOpener opener = Opener().Get();
    return opener ? opener(format, callback, instance) : OpenDefaultWaveOut(format, callback, instance);
}

void SetWaveOutOpener(WaveOutOpener opener) { Opener().Set(std::move(opener)); }

WaveResult WaveOutPrepareHeader(WaveOutDevice* device, WaveHeader* header) { return PrepareWaveHeader(device, header); }

WaveResult WaveOutUnprepareHeader(WaveOutDevice* device, WaveHeader* header) {
    return UnprepareWaveHeader(device, header);
}

WaveResult WaveOutWrite(WaveOutDevice* device, WaveHeader* header) {
    if (device == nullptr) return WaveResult::kNoDevice;
    if (header == nullptr || header->data == nullptr) return WaveResult::kInvalidParameter;
    return device->Write(header);
}

WaveResult WaveOutReset(WaveOutDevice* device) {
    if (device == nullptr) return WaveResult::kNoDevice;
    device->Reset();
    return WaveResult::kOk;
}

void WaveOutClose(std::unique_ptr<WaveOutDevice> device) {
    // Close stops the device's thread while the whole object still exists; the device is freed
    // afterwards. Buffers still queued are not handed back here, so an owner that wants them back
    // calls WaveOutReset first.
    if (device) device->Close();
}

}  // namespace orv::platform::audio
