#include "services/sound/files/sound_save.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "base/millisecs.h"
#include "services/sound/files/ogg_encoder.h"
#include "services/sound/files/sound_files.h"
#include "services/sound/mixer/sound_output.h"
#include "services/sound/mixer/sound_pipeline.h"
#include "services/sound/recording/sound_record.h"

namespace orv::services::sound {
namespace {

// The frames the sound renders to, or -1 when it never ends or would not fit a WAV file.
std::int64_t RenderedFrames(const SoundObject& sound) {
    const double frames = RenderedFrameCount(sound);
    if (!(frames <= static_cast<double>(kMaxWavFileFrames))) return -1;
    return static_cast<std::int64_t>(frames);
}

// The state every save starts with, or null when the sound cannot start one.
SoundSaveState* BeginSave(SoundObject& sound, const char* path) {
    if (IsSoundBusy(sound)) return nullptr;
    // A recording sound gets what was recorded so far before its length is taken.
    if (sound.flags & kSoundRecording) DeliverRecordedBuffers();
    if (RenderedFrames(sound) < 0) return nullptr;
    auto* state = new (std::nothrow) SoundSaveState;
    if (state == nullptr) return nullptr;
    state->owner = &sound;
    state->file = OpenFileForWrite(path, false);
    if (state->file == nullptr) {
        delete state;
        return nullptr;
    }
    return state;
}

void DeleteSaveState(SoundSaveState* state) {
    ReleaseOggEncoder(state->encoder);  // an Ogg save ended before its end-of-stream page
    CloseFileObject(state->file);
    delete state;
}

// Ends the sound's recording, takes it out of play, rewound, and marks it saving.
void HoldForSave(SoundObject& sound, SoundSaveState* state, std::uint32_t kindFlag) {
    EndSoundRecording(sound);
    StopSoundObject(sound);
    sound.saveState = state;
    sound.flags |= kindFlag | kSoundSaving;
}

float Progress(const SoundObject& sound) {
    return sound.length > 0
               ? static_cast<float>(static_cast<double>(sound.position) / static_cast<double>(sound.length))
               : 1.0f;
}

bool BudgetSpent(std::uint32_t start, float budgetMs) {
    return budgetMs > 0 && static_cast<float>(GetMillisecs() - start) >= budgetMs;
}

// Writes silence until the data is as long as the header says.
void FinishSoundWavSave(SoundSaveState& state) {
    static const std::uint8_t silence[kMixBlockBytes] = {};
    while (state.bytesLeft > 0) {
        const std::uint32_t n = std::min<std::uint32_t>(state.bytesLeft, kMixBlockBytes);
        WriteFileBytes(state.file, silence, n);
        state.bytesLeft -= n;
    }
}

// True while the save goes on.
bool SaveSoundWavStep(SoundObject& sound, float budgetMs) {
    SoundSaveState& state = *sound.saveState;
    const std::uint32_t start = GetMillisecs();
    sound.flags &= ~kSoundLoop;  // a WAV save writes the sound once and leaves it not looping
    bool finished = false;
    for (;;) {
        const std::int32_t frames = PullSoundFrames(sound);
        if (frames == 0) {
            finished = true;
            break;
        }
        const std::uint32_t n = std::min<std::uint32_t>(static_cast<std::uint32_t>(frames) * 4, state.bytesLeft);
        ApplySoundEffects(sound, frames, false);
        WriteFileBytes(state.file, Output().workBlock, n);
        state.bytesLeft -= n;
        if (state.bytesLeft == 0 || sound.position >= sound.length) {
            finished = true;
            break;
        }
        if (budgetMs != 0 && static_cast<float>(GetMillisecs() - start) > budgetMs) break;
    }
    state.progress = Progress(sound);
    if (finished) FinishSoundWavSave(state);
    return !finished;
}

// True while the save goes on. The loop bit is off during the step only: an Ogg save writes the
// sound once and keeps its loop mode.
bool SaveSoundOggStep(SoundObject& sound, float budgetMs) {
    SoundSaveState& state = *sound.saveState;
    const std::uint32_t start = GetMillisecs();
    const std::uint32_t loop = sound.flags & kSoundLoop;
    sound.flags &= ~kSoundLoop;
    bool finished = false;
    for (;;) {
        const std::int32_t frames = PullSoundFrames(sound);
        if (frames > 0) ApplySoundEffects(sound, frames, false);
        if (EncodeOggFrames(state.encoder, state.file, Output().workBlock, frames)) {
            finished = true;
            break;
        }
        if (BudgetSpent(start, budgetMs)) break;
    }
    sound.flags |= loop;
    if (finished) {
        state.progress = 1;
        ReleaseOggEncoder(state.encoder);
        state.encoder = nullptr;
        return false;
    }
    state.progress = Progress(sound);
    return true;
}

}  // namespace

double RenderedFrameCount(const SoundObject& sound) {
    if (!(sound.step > 0)) return std::numeric_limits<double>::infinity();
    return static_cast<double>(sound.length) * (1.0 / sound.step);
}

bool StartSoundWavSave(SoundObject& sound, const char* path) {
    SoundSaveState* state = BeginSave(sound, path);
    if (state == nullptr) return false;
    const auto frames = static_cast<std::uint32_t>(RenderedFrames(sound));
    if (!WriteWavHeader(state->file, frames)) {
        DeleteSaveState(state);
        return false;
    }
    state->bytesLeft = frames * 4;
    HoldForSave(sound, state, kSoundSavingWav);
    return true;
}

bool StartSoundOggSave(SoundObject& sound, const char* path, std::int32_t quality) {
    SoundSaveState* state = BeginSave(sound, path);
    if (state == nullptr) return false;
    state->encoder = StartOggEncoder(state->file, static_cast<float>(std::clamp(quality, 0, 10)) * 0.1f);
    if (state->encoder == nullptr) {
        DeleteSaveState(state);
        return false;
    }
    HoldForSave(sound, state, kSoundSavingOgg);
    return true;
}

bool SaveSoundStep(SoundObject& sound, float budgetMs) {
    if (sound.flags & kSoundConverting) return false;
    bool goesOn = false;
    if ((sound.flags & kSoundSaving) && sound.saveState != nullptr) {
        if (sound.flags & kSoundSavingWav)
            goesOn = SaveSoundWavStep(sound, budgetMs);
        else if (sound.flags & kSoundSavingOgg)
            goesOn = SaveSoundOggStep(sound, budgetMs);
    }
    if (!goesOn) EndSoundSave(sound);
    return goesOn;
}

void EndSoundSave(SoundObject& sound) {
    if ((sound.flags & kSoundConverting) || (sound.flags & kSoundSaving) == 0) return;
    sound.flags &= ~(kSoundSavingWav | kSoundSavingOgg);
    if (sound.saveState != nullptr) DeleteSaveState(sound.saveState);
    sound.saveState = nullptr;
    sound.flags &= ~kSoundSaving;
    EndSoundRecording(sound);
    StopSoundObject(sound);
}

bool SaveSoundToEnd(SoundObject& sound, bool ogg, const char* path, std::int32_t quality) {
    const bool started = ogg ? StartSoundOggSave(sound, path, quality) : StartSoundWavSave(sound, path);
    if (!started) return false;
    while (SaveSoundStep(sound, 0)) {
    }
    return true;
}

}  // namespace orv::services::sound
