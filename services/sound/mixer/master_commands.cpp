// HandleSound and the master settings: master channel volumes (applied to every sound's frames
// first), master volumes (applied last), the master pan (added to each sound's pan), the post
// callback that sees every finished mix block, and the buffer scale that a limited mixer step keeps
// queued at the device. Channels: 0 both, 1 left, 2 right; getters read the left value for 0 and 1.

#include <algorithm>

#include "gen/commands/sound.h"
#include "services/sound/mixer/sound_output.h"
#include "services/sound/objects/channel_pair.h"

namespace orv::cmd {

using namespace orv::services::sound;

void HandleSound() { MixSoundOutput(true); }

void SetMasterChannelVolume(float volume, std::int32_t channel) {
    SetByChannel(Output().masterChannelVolumeLeft, Output().masterChannelVolumeRight, volume, channel);
}

float GetMasterChannelVolume(std::int32_t channel) {
    return ByChannel(Output().masterChannelVolumeLeft, Output().masterChannelVolumeRight, channel);
}

void SetMasterSoundVolume(float volume, std::int32_t channel) {
    SetByChannel(Output().masterVolumeLeft, Output().masterVolumeRight, volume, channel);
}

float GetMasterSoundVolume(std::int32_t channel) {
    return ByChannel(Output().masterVolumeLeft, Output().masterVolumeRight, channel);
}

void SetMasterSoundPan(float pan) { Output().masterPan = std::clamp(pan, -1.0f, 1.0f); }

float GetMasterSoundPan() { return Output().masterPan; }

void SetSoundPostCallback(void* callback) { Output().postCallback = reinterpret_cast<SoundCallback>(callback); }

std::uintptr_t GetSoundPostCallback() { return reinterpret_cast<std::uintptr_t>(Output().postCallback); }

void SetMasterSoundBufferScale(float scale) {
    // Truncated toward zero; out-of-range (or not-a-number) scales end at the nearest bound.
    const double buffers = static_cast<double>(scale) * kDefaultBufferScale;
    Output().bufferScale = buffers >= kRingBuffers ? kRingBuffers
                           : buffers >= 1          ? static_cast<std::int32_t>(buffers)
                                                   : 1;
}

float GetMasterSoundBufferScale() { return static_cast<float>(Output().bufferScale) * 0.05f; }

}  // namespace orv::cmd
