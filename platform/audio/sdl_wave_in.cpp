#include "platform/audio/sdl_wave_in.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/sdl_audio.h"

namespace orv::platform::audio {
namespace {

class SdlWaveIn : public WaveInDevice {
 public:
    using WaveInDevice::WaveInDevice;
    ~SdlWaveIn() override { Close(); }

    bool Open() {
        std::uint8_t silence = 0;
        device_ = OpenSdlAudioDevice(format(), true, &SdlWaveIn::Captured, this, silence);
        return device_ != 0;
    }

    void Stop() override {
        if (device_ == 0) return WaveInDevice::Stop();
        sdl::Sdl()->LockAudioDevice(device_);
        StopHeld();
        sdl::Sdl()->UnlockAudioDevice(device_);
    }

    void Reset() override {
        if (device_ == 0) return WaveInDevice::Reset();
        // SDL's thread may be copying into the oldest buffer: hold it off while every buffer goes back.
        sdl::Sdl()->LockAudioDevice(device_);
        StopHeld();
        ReturnAll();
        sdl::Sdl()->UnlockAudioDevice(device_);
    }

    void Close() override {
        CloseSdlAudioDevice(device_);
        device_ = 0;
    }

 private:
    static void SDLCALL Captured(void* self, Uint8* stream, int length) {
        static_cast<SdlWaveIn*>(self)->Push(stream, static_cast<std::uint32_t>(std::max(length, 0)));
    }

    // With SDL's thread held off: stops, and hands back the buffer being filled with what it holds.
    void StopHeld() {
        WaveInDevice::Stop();
        if (offset_ == 0) return;
        WaveHeader* oldest = nullptr;
        {
            std::lock_guard<std::mutex> lock(queueLock_);
            oldest = Oldest();
        }
        if (oldest != nullptr) oldest->bytesRecorded = offset_;
        offset_ = 0;
        if (oldest != nullptr) ReturnOldest(oldest);
    }

    void Push(const Uint8* stream, std::uint32_t length) {
        while (length > 0) {
            WaveHeader* oldest = nullptr;
            {
                std::lock_guard<std::mutex> lock(queueLock_);
                if (started_) oldest = Oldest();
            }
            if (oldest == nullptr) return;  // nowhere to record: the sound is lost
            // A queued buffer is the device's until it goes back, so it is written without the lock.
            const std::uint32_t room = oldest->bufferLength > offset_ ? oldest->bufferLength - offset_ : 0;
            const std::uint32_t n = std::min(length, room);
            if (n > 0) std::memcpy(oldest->data + offset_, stream, n);
            stream += n;
            length -= n;
            offset_ += n;
            if (offset_ >= oldest->bufferLength) {
                oldest->bytesRecorded = offset_;
                offset_ = 0;
                ReturnOldest(oldest);
            }
        }
    }

    SDL_AudioDeviceID device_ = 0;
    std::uint32_t offset_ = 0;  // bytes of the oldest buffer already filled; SDL's thread, or held off
};

}  // namespace

std::unique_ptr<WaveInDevice> OpenSdlWaveIn(const WaveFormat& format, WaveInCallback callback,
                                            std::uintptr_t instance) {
    auto device = std::make_unique<SdlWaveIn>(format, callback, instance);
    if (!device->Open()) return nullptr;
    return device;
}

}  // namespace orv::platform::audio
