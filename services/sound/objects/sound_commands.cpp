// The commands that load, copy, play and adjust one sound. A busy sound (saving or broken) ignores
// setters and reads 0 from getters; only the callback commands work on a busy sound too.

#include <algorithm>

#include "gen/commands/sound.h"
#include "services/sound/objects/channel_pair.h"
#include "services/sound/objects/sound_object.h"

namespace orv::cmd {

using namespace orv::services::sound;

namespace {

// The result is dereferenced at once, so the handle must belong to a sound that still exists.
SoundObject& Sound(std::uintptr_t handle) { return *SoundFromHandle(handle); }

// The sound when it is not busy; null when it is.
SoundObject* Idle(std::uintptr_t handle) {
    SoundObject& sound = Sound(handle);
    return IsSoundBusy(sound) ? nullptr : &sound;
}

void SetFlag(SoundObject& sound, std::uint32_t flag, bool on) {
    if (on)
        sound.flags |= flag;
    else
        sound.flags &= ~flag;
}

// Gives exactly 0 or 1, so the bit value of a flag never reaches the caller.
std::int32_t Flag(const SoundObject& sound, std::uint32_t flag) { return (sound.flags & flag) != 0 ? 1 : 0; }

// Frame counts and times are 64-bit inside but 32-bit in the commands; 3,000,000,000 frames read
// as 2,147,483,647 instead of wrapping negative.
std::int32_t ToInt(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

std::uintptr_t LoadSound(const char* path) {
    SoundObject* sound = LoadSoundObject(path);
    // 0 tells the caller that the load failed; LoadSoundObject has by then destroyed the partly
    // built sound.
    return sound != nullptr ? sound->Handle() : 0;
}

// There is no busy test: a sound can be killed during a save, which DestroySoundObject ends first.
void KillSound(std::uintptr_t sound) { DestroySoundObject(SoundFromHandle(sound)); }

std::uintptr_t CopySound(std::uintptr_t sound) {
    SoundObject* copy = CopySoundObject(Sound(sound));
    return copy != nullptr ? copy->Handle() : 0;
}

void StartSound(std::uintptr_t handle) {
    if (SoundObject* sound = Idle(handle)) StartSoundObject(*sound);
}

void PauseSound(std::uintptr_t handle) {
    if (SoundObject* sound = Idle(handle)) {
        // LeavePlayList clears the paused flag along with the playing one, so the flag has to be
        // set after it. Nothing is rewound, which lets StartSound resume at the same frame.
        LeavePlayList(*sound);
        sound->flags |= kSoundPaused;
        // The buffer stays allocated, but its last block no longer counts as current.
        sound->cacheBytes = 0;
    }
}

void StopSound(std::uintptr_t handle) {
    if (SoundObject* sound = Idle(handle)) StopSoundObject(*sound);
}

std::int32_t IsSoundPlaying(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? Flag(*sound, kSoundPlaying) : 0;
}

std::int32_t IsSoundPaused(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? Flag(*sound, kSoundPaused) : 0;
}

// Only the low byte of the switch counts: 1 and -1 turn the cache on, 0 and 256 turn it off.
void SetSoundUseCache(std::uintptr_t sound, std::int32_t on) { SetSoundObjectUseCache(Sound(sound), (on & 0xFF) != 0); }

std::int32_t GetSoundUseCache(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? Flag(*sound, kSoundCacheOn) : 0;
}

// The address stays good until the cache is turned off or the sound is reset or destroyed.
// GetSoundCacheSize tells how much of it is filled.
std::uintptr_t GetSoundCache(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? reinterpret_cast<std::uintptr_t>(sound->cache) : 0;
}

std::int32_t GetSoundCacheSize(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    // The size of the last mixed block, 2048 for a full one; 0 until the first block is mixed with
    // the cache on.
    return sound != nullptr ? static_cast<std::int32_t>(sound->cacheBytes) : 0;
}

void SetSoundMono(std::uintptr_t handle, std::int32_t on) {
    if (SoundObject* sound = Idle(handle)) {
        SetFlag(*sound, kSoundMono, (on & 0xFF) != 0);
        // Mono is one of the conditions behind kSoundEffects; without this update the gain chain
        // could skip the stage that folds the channels.
        UpdateSoundEffectFlag(*sound);
    }
}

std::int32_t GetSoundMono(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? Flag(*sound, kSoundMono) : 0;
}

void SetSoundPlayMode(std::uintptr_t handle, std::int32_t mode) {
    // Only mode 1 loops; any other value turns looping off. The pull tests the flag when the sound
    // reaches its end, so a change takes effect during play.
    if (SoundObject* sound = Idle(handle)) SetFlag(*sound, kSoundLoop, mode == 1);
}

std::int32_t GetSoundPlayMode(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? Flag(*sound, kSoundLoop) : 0;
}

// This setter and the volume and speed ones pass the sound on directly, because the functions they
// call do the busy test themselves.
void SetSoundPan(std::uintptr_t sound, float pan) { SetSoundObjectPan(Sound(sound), pan); }

float GetSoundPan(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? static_cast<float>(sound->pan) : 0.0f;
}

void SetSoundChannelVolume(std::uintptr_t sound, float volume, std::int32_t channel) {
    SetSoundObjectChannelVolume(Sound(sound), volume, channel);
}

float GetSoundChannelVolume(std::uintptr_t handle, std::int32_t channel) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr
               ? static_cast<float>(ByChannel(sound->channelVolumeLeft, sound->channelVolumeRight, channel))
               : 0.0f;
}

void SetSoundVolume(std::uintptr_t sound, float volume, std::int32_t channel) {
    SetSoundObjectVolume(Sound(sound), volume, channel);
}

float GetSoundVolume(std::uintptr_t handle, std::int32_t channel) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? static_cast<float>(ByChannel(sound->volumeLeft, sound->volumeRight, channel)) : 0.0f;
}

void SetSoundSpeed(std::uintptr_t sound, float speed) { SetSoundObjectSpeed(Sound(sound), speed); }

float GetSoundSpeed(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? static_cast<float>(sound->speed) : 0.0f;
}

std::int32_t GetSoundLength(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    // The time follows from the sound's own sample rate and ignores its speed: 88,200 frames at
    // 44,100 Hz are 2000 ms even at double speed.
    return sound != nullptr ? ToInt(SoundFramesToMs(*sound, sound->length)) : 0;
}

std::int32_t GetSoundSampleCount(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    // A frame covers all channels, so 176,400 bytes of 16-bit stereo count as 44,100.
    return sound != nullptr ? ToInt(sound->length) : 0;
}

void SetSoundTimePos(std::uintptr_t handle, std::int32_t ms) {
    SoundObject* sound = Idle(handle);
    if (sound == nullptr) return;
    const std::int64_t total = SoundFramesToMs(*sound, sound->length);
    // A sound shorter than a millisecond has only one time to go to: its start.
    if (total <= 0) {
        SeekSoundObject(*sound, 0);
        return;
    }
    // Negative times go to the start and times past the end go to the end, where the next pull
    // wraps or stops the sound.
    const std::int64_t clamped = std::clamp<std::int64_t>(ms, 0, total);
    // Scaling by the fraction makes the last millisecond reach the true end: 44,123 frames at
    // 44,100 Hz last 1000 ms, and seeking to 1000 gives frame 44,123, where multiplying by the
    // rate would give 44,100.
    const double fraction = static_cast<double>(clamped) / static_cast<double>(total);
    SeekSoundObject(*sound, static_cast<std::int64_t>(fraction * static_cast<double>(sound->length)));
}

std::int32_t GetSoundTimePos(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? ToInt(SoundFramesToMs(*sound, sound->position)) : 0;
}

// The frame needs no check here; SeekSoundObject clamps it to the sound's range.
void SetSoundSamplePos(std::uintptr_t sound, std::int32_t frame) { SeekSoundObject(Sound(sound), frame); }

std::int32_t GetSoundSamplePos(std::uintptr_t handle) {
    const SoundObject* sound = Idle(handle);
    return sound != nullptr ? ToInt(sound->position) : 0;
}

void SetSoundCallback(std::uintptr_t sound, void* callback) {
    // A null callback removes the current one, since ApplySoundEffects tests the pointer before
    // each call.
    Sound(sound).callback = reinterpret_cast<SoundCallback>(callback);
}

std::uintptr_t GetSoundCallback(std::uintptr_t sound) {
    return reinterpret_cast<std::uintptr_t>(Sound(sound).callback);
}

}  // namespace orv::cmd
