// The saving commands: blocking saves that render the whole sound inside the command, passive
// saves that the program drives in time-budgeted steps, and their progress and abort.

#include "gen/commands/sound.h"
#include "services/sound/files/sound_save.h"

namespace orv::cmd {

using namespace orv::services::sound;

namespace {

SoundObject& Sound(std::uintptr_t handle) { return *SoundFromHandle(handle); }

}  // namespace

std::int32_t SaveSoundWav(std::uintptr_t sound, const char* path) {
    return SaveSoundToEnd(Sound(sound), false, path, 0) ? 1 : 0;
}

std::int32_t SaveSoundOgg(std::uintptr_t sound, const char* path, std::int32_t quality) {
    return SaveSoundToEnd(Sound(sound), true, path, quality) ? 1 : 0;
}

std::int32_t SaveSoundWavPassive(std::uintptr_t sound, const char* path) {
    return StartSoundWavSave(Sound(sound), path) ? 1 : 0;
}

std::int32_t SaveSoundOggPassive(std::uintptr_t sound, const char* path, std::int32_t quality) {
    return StartSoundOggSave(Sound(sound), path, quality) ? 1 : 0;
}

std::int32_t ContinueSaveSound(std::uintptr_t sound, float budgetMs) {
    return SaveSoundStep(Sound(sound), budgetMs) ? 1 : 0;
}

std::int32_t IsSoundSaving(std::uintptr_t sound) { return (Sound(sound).flags & kSoundSaving) != 0 ? 1 : 0; }

float GetSoundSavingPercent(std::uintptr_t handle) {
    const SoundObject& sound = Sound(handle);
    return (sound.flags & kSoundSaving) != 0 && sound.saveState != nullptr ? sound.saveState->progress : 1.0f;
}

void AbortSoundSaving(std::uintptr_t sound) { EndSoundSave(Sound(sound)); }

}  // namespace orv::cmd
