#include "platform/audio/wave_out.h"

#include <utility>

#include "platform/audio/null_wave_out.h"
#include "platform/audio/sdl_wave_out.h"

namespace orv::platform::audio {
namespace {

std::mutex g_openerLock;
WaveOutOpener g_opener;

}  // namespace

WaveOutDevice::WaveOutDevice(const WaveFormat& format, WaveOutCallback callback, std::uintptr_t instance)
    : format_(format), callback_(callback), instance_(instance) {}

WaveResult WaveOutDevice::Write(WaveHeader* header) {
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        if ((header->flags & kWaveHeaderPrepared) == 0) return WaveResult::kUnprepared;
        if ((header->flags & kWaveHeaderQueued) != 0) return WaveResult::kStillPlaying;
        header->flags = (header->flags & ~kWaveHeaderDone) | kWaveHeaderQueued;
        queue_.push_back(header);
    }
    OnQueued(*header);
    return WaveResult::kOk;
}

void WaveOutDevice::Reset() {
    while (ReturnOldest()) {
    }
}

std::size_t WaveOutDevice::QueuedCount() {
    std::lock_guard<std::mutex> lock(queueLock_);
    return queue_.size();
}

bool WaveOutDevice::IsQueued(const WaveHeader* header) {
    std::lock_guard<std::mutex> lock(queueLock_);
    return (header->flags & kWaveHeaderQueued) != 0;
}

bool WaveOutDevice::ReturnOldest(const WaveHeader* expected) {
    WaveHeader* header = nullptr;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        if (queue_.empty()) return false;
        if (expected != nullptr && queue_.front() != expected) return false;
        header = queue_.front();
        queue_.pop_front();
        header->flags = (header->flags & ~kWaveHeaderQueued) | kWaveHeaderDone;
    }
    if (callback_) callback_(this, kWaveOutDone, instance_, reinterpret_cast<std::uintptr_t>(header), 0);
    return true;
}

std::unique_ptr<WaveOutDevice> OpenDefaultWaveOut(const WaveFormat& format, WaveOutCallback callback,
                                                  std::uintptr_t instance) {
    if (auto device = OpenSdlWaveOut(format, callback, instance)) return device;
    return std::make_unique<NullWaveOut>(format, callback, instance);
}

std::unique_ptr<WaveOutDevice> WaveOutOpen(const WaveFormat& format, WaveOutCallback callback,
                                           std::uintptr_t instance) {
    WaveOutOpener opener;
    {
        std::lock_guard<std::mutex> lock(g_openerLock);
        opener = g_opener;
    }
    return opener ? opener(format, callback, instance) : OpenDefaultWaveOut(format, callback, instance);
}

void SetWaveOutOpener(WaveOutOpener opener) {
    std::lock_guard<std::mutex> lock(g_openerLock);
    g_opener = std::move(opener);
}

WaveResult WaveOutPrepareHeader(WaveOutDevice* device, WaveHeader* header) {
    if (device == nullptr) return WaveResult::kNoDevice;
    if (header == nullptr || header->data == nullptr) return WaveResult::kInvalidParameter;
    header->flags |= kWaveHeaderPrepared;
    return WaveResult::kOk;
}

WaveResult WaveOutUnprepareHeader(WaveOutDevice* device, WaveHeader* header) {
    if (device == nullptr) return WaveResult::kNoDevice;
    if (header == nullptr) return WaveResult::kInvalidParameter;
    // A queued buffer belongs to the device until it comes back.
    if (device->IsQueued(header)) return WaveResult::kStillPlaying;
    header->flags &= ~kWaveHeaderPrepared;
    return WaveResult::kOk;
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
    if (device) device->Close();
}

std::int64_t PlayMicroseconds(const WaveFormat& format, std::uint32_t bytes) {
    if (format.avgBytesPerSec == 0) return 0;
    return static_cast<std::int64_t>(bytes) * 1000000 / format.avgBytesPerSec;
}

}  // namespace orv::platform::audio
