#include "platform/audio/sdl_wave_out.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/sdl_audio.h"

namespace orv::platform::audio {
namespace {

class SdlWaveOut : public WaveOutDevice {
 public:
    using WaveOutDevice::WaveOutDevice;
    ~SdlWaveOut() override { Close(); }

    // Starts SDL's audio and the device; false (with SDL's audio stopped again) when either fails.
    bool Start() {
        device_ = OpenSdlAudioDevice(format(), false, &SdlWaveOut::Fill, this, silence_);
        return device_ != 0;
    }

    void Reset() override {
        if (device_ == 0) return WaveOutDevice::Reset();
        // SDL's thread may be copying from the oldest buffer: hold it off while every buffer goes back.
        sdl::Sdl()->LockAudioDevice(device_);
        offset_ = 0;
        WaveOutDevice::Reset();
        sdl::Sdl()->UnlockAudioDevice(device_);
    }

    void Close() override {
        CloseSdlAudioDevice(device_);
        device_ = 0;
    }

 private:
    static void SDLCALL Fill(void* self, Uint8* stream, int length) {
        static_cast<SdlWaveOut*>(self)->Pull(stream, static_cast<std::uint32_t>(std::max(length, 0)));
    }

    void Pull(Uint8* stream, std::uint32_t length) {
        while (length > 0) {
            WaveHeader* oldest = nullptr;
            {
                std::lock_guard<std::mutex> lock(queueLock_);
                oldest = Oldest();
            }
            if (oldest == nullptr) break;
            // A queued buffer is the device's until it goes back, so it is read without the lock.
            const std::uint32_t left = oldest->bufferLength > offset_ ? oldest->bufferLength - offset_ : 0;
            const std::uint32_t n = std::min(length, left);
            if (n > 0) std::memcpy(stream, oldest->data + offset_, n);
            stream += n;
            length -= n;
            offset_ += n;
            if (offset_ >= oldest->bufferLength) {
                offset_ = 0;
                ReturnOldest(oldest);
            }
        }
        if (length > 0) std::memset(stream, silence_, length);
    }

    SDL_AudioDeviceID device_ = 0;
    std::uint8_t silence_ = 0;
    std::uint32_t offset_ = 0;  // bytes of the oldest buffer already played; SDL's thread only
};

}  // namespace

std::unique_ptr<WaveOutDevice> OpenSdlWaveOut(const WaveFormat& format, WaveOutCallback callback,
                                              std::uintptr_t instance) {
    auto device = std::make_unique<SdlWaveOut>(format, callback, instance);
    if (!device->Start()) return nullptr;
    return device;
}

}  // namespace orv::platform::audio
