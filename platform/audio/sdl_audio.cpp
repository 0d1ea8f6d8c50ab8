#include "platform/audio/sdl_audio.h"

namespace orv::platform::audio {

SDL_AudioDeviceID OpenSdlAudioDevice(const WaveFormat& format, bool capture, SDL_AudioCallback fill, void* self,
                                     std::uint8_t& silence) {
    // SDL's events come up with its audio; its handlers of SIGINT and SIGTERM would turn an
    // interrupt into an event nobody reads, so they stay out.
    const sdl::SdlFunctions* functions = sdl::Sdl();
    if (functions == nullptr) return 0;
    functions->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (functions->InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.samplesPerSec);
    want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = 1024;
    want.callback = fill;
    want.userdata = self;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = functions->OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
    if (device == 0) {
        functions->QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    silence = have.silence;
    functions->PauseAudioDevice(device, 0);
    return device;
}

void CloseSdlAudioDevice(SDL_AudioDeviceID device) {
    if (device == 0) return;
    const sdl::SdlFunctions* functions = sdl::Sdl();  // loaded: the device was opened through it
    functions->CloseAudioDevice(device);              // waits for SDL's thread to end
    functions->QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace orv::platform::audio
