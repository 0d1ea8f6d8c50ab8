#include "platform/audio/sdl_wave_out.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace orv::platform::audio {
namespace {

class SdlWaveOut : public WaveOutDevice {
 public:
    using WaveOutDevice::WaveOutDevice;
    ~SdlWaveOut() override { Close(); }

    // Starts SDL's audio and the device; false (with SDL's audio stopped again) when either fails.
    bool Start() {
        // SDL's events come up with its audio; its handlers of SIGINT and SIGTERM would turn an
        // interrupt into an event nobody reads, so they stay out.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(format().samplesPerSec);
        want.format = format().bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(format().channels);
        want.samples = 1024;
        want.callback = &SdlWaveOut::Fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        silence_ = have.silence;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Reset() override {
        if (device_ == 0) return WaveOutDevice::Reset();
        // SDL's thread may be copying from the oldest buffer: hold it off while every buffer goes back.
        SDL_LockAudioDevice(device_);
        offset_ = 0;
        WaveOutDevice::Reset();
        SDL_UnlockAudioDevice(device_);
    }

    void Close() override {
        if (device_ == 0) return;
        SDL_CloseAudioDevice(device_);  // waits for SDL's thread to end
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
