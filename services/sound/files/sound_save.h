#pragma once
// Saving a sound renders it through the mixer's own per-sound pipeline (resampling, the sound's
// gains, pan and mono, the master settings and the per-sound callback) into 44,100 Hz 16-bit
// stereo, as a WAV or an Ogg Vorbis file: a saved file sounds as the sound would play. A save runs
// in steps with a time budget; while it runs the sound is busy and out of the play list.
#include <cstdint>

#include "services/files/file_object.h"
#include "services/sound/objects/sound_object.h"

namespace orv::services::sound {

struct OggEncoder;

// One per sound while it is saved.
struct SoundSaveState {
    SoundObject* owner = nullptr;
    std::uint32_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint32_t bits = 16;
    FileObject* file = nullptr;     // closed with the state
    float progress = 0;             // 0..1
    std::uint32_t bytesLeft = 0;    // WAV: data bytes still to be written
    OggEncoder* encoder = nullptr;  // Ogg: this save's encoder, until its end-of-stream page
};

// The frames the sound renders to at its speed and rate, counted at 44,100 Hz; infinite when it
// never ends (a paused source, speed 0).
double RenderedFrameCount(const SoundObject& sound);

// Starting a save stops the sound and rewinds it; false (and the sound as it was) when the sound
// is busy, is a paused source (speed 0, which would never reach its end), renders to more than a
// WAV file below 2 GB can hold, or the file cannot be opened or the encoder refuses its settings.
bool StartSoundWavSave(SoundObject& sound, const char* path);
// `quality` is clamped to 0..10, encoded as 0.0..1.0.
bool StartSoundOggSave(SoundObject& sound, const char* path, std::int32_t quality);

// One step of the save, for at most `budgetMs` milliseconds (0: to the end). True while the save
// goes on; false when it has ended (it is then closed) or none runs. A converting sound gives false.
bool SaveSoundStep(SoundObject& sound, float budgetMs);

// Closes the save (nothing when none runs, or while converting): the file keeps what was written,
// the sound is no longer busy and stands stopped at frame 0.
void EndSoundSave(SoundObject& sound);

// A save run to its end inside one call: true when it started (it then always runs to its end).
bool SaveSoundToEnd(SoundObject& sound, bool ogg, const char* path, std::int32_t quality);

}  // namespace orv::services::sound
