// The recording commands: recording into an editable sound from the sound-input device, its
// record position, and the record callback that sees every recorded block. The record position
// reads back as last set, not as far as recording has come.

#include "gen/commands/sound.h"
#include "services/sound/recording/sound_record.h"

namespace orv::cmd {

using namespace orv::services::sound;

namespace {

SoundObject& Sound(std::uintptr_t handle) { return *SoundFromHandle(handle); }

// The record position of an editable sound whose recording is set up; 0 for any other.
std::int64_t RecordFrame(const SoundObject& sound) {
    return IsSoundEditable(sound) && sound.recordState != nullptr ? sound.recordState->positionFrames : 0;
}

}  // namespace

std::int32_t StartSoundRecord(std::uintptr_t sound) { return StartSoundRecordObject(Sound(sound)) ? 1 : 0; }

void StopSoundRecord(std::uintptr_t sound) { StopSoundRecordObject(Sound(sound)); }

void PauseSoundRecord(std::uintptr_t sound) { PauseSoundRecordObject(Sound(sound)); }

std::int32_t IsSoundRecording(std::uintptr_t sound) { return (Sound(sound).flags & kSoundRecording) != 0 ? 1 : 0; }

std::int32_t IsSoundRecordingPaused(std::uintptr_t sound) {
    return (Sound(sound).flags & kSoundRecordingPaused) != 0 ? 1 : 0;
}

void SetSoundRecordTimePos(std::uintptr_t sound, std::int32_t ms) { SetSoundRecordTime(Sound(sound), ms); }

std::int32_t GetSoundRecordTimePos(std::uintptr_t handle) {
    const SoundObject& sound = Sound(handle);
    return static_cast<std::int32_t>(SoundFramesToMs(sound, RecordFrame(sound)));
}

void SetSoundRecordSamplePos(std::uintptr_t sound, std::int32_t frame) { SetSoundRecordFrame(Sound(sound), frame); }

std::int32_t GetSoundRecordSamplePos(std::uintptr_t sound) {
    return static_cast<std::int32_t>(RecordFrame(Sound(sound)));
}

void SetSoundRecordCallback(void* callback) { Recorder().recordCallback = reinterpret_cast<SoundCallback>(callback); }

std::uintptr_t GetSoundRecordCallback() { return reinterpret_cast<std::uintptr_t>(Recorder().recordCallback); }

}  // namespace orv::cmd
