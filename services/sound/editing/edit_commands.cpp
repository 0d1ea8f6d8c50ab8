// The editable-sound commands: making and converting editable sounds, their length, and their
// samples one by one or in blocks. Every command but MakeEditSound works on an editable sound that
// is not busy and otherwise does nothing and gives 0, unless said otherwise.

#include "gen/commands/sound.h"
#include "services/sound/editing/edit_sound.h"

namespace orv::cmd {

using namespace orv::services::sound;

namespace {

SoundObject& Sound(std::uintptr_t handle) { return *SoundFromHandle(handle); }

}  // namespace

std::uintptr_t MakeEditSound(std::int32_t ms) {
    SoundObject* sound = MakeEditSoundObject(ms);
    return sound != nullptr ? sound->Handle() : 0;
}

std::int32_t EditSoundConvert(std::uintptr_t sound) { return ConvertToEditSound(Sound(sound)) ? 1 : 0; }

std::int32_t EditSoundConvertPassive(std::uintptr_t sound, float budgetMs) {
    return ConvertToEditSoundStep(Sound(sound), budgetMs) ? 1 : 0;
}

std::int32_t IsEditSoundConverting(std::uintptr_t sound) {
    return (Sound(sound).flags & kSoundConverting) != 0 ? 1 : 0;
}

float GetEditSoundConvertingPercent(std::uintptr_t sound) { return EditSoundConvertingProgress(Sound(sound)); }

void AbortEditSoundConverting(std::uintptr_t sound) { AbortEditSoundConversion(Sound(sound)); }

void SetEditSoundLength(std::uintptr_t sound, std::int32_t ms) {
    // 44.1 frames a millisecond, truncated toward zero (a negative length is none).
    ResizeEditSound(Sound(sound), static_cast<std::int64_t>(ms) * 441 / 10);
}

void SetEditSoundSampleCount(std::uintptr_t sound, std::int32_t frames) { ResizeEditSound(Sound(sound), frames); }

void SetEditSoundSample(std::uintptr_t sound, std::int32_t frame, std::int32_t channel, std::int32_t value) {
    SetEditSample(Sound(sound), frame, channel, value);
}

std::int32_t GetEditSoundSample(std::uintptr_t sound, std::int32_t frame, std::int32_t channel) {
    return GetEditSample(Sound(sound), frame, channel);
}

std::int32_t WriteEditSoundSamplesFromPtr(std::uintptr_t sound, void* source, std::int32_t offset, std::int32_t count) {
    return WriteEditBytes(Sound(sound), source, offset, count);
}

std::int32_t ReadEditSoundSamplesToPtr(std::uintptr_t sound, void* destination, std::int32_t offset,
                                       std::int32_t count) {
    return ReadEditBytes(Sound(sound), destination, offset, count);
}

}  // namespace orv::cmd
