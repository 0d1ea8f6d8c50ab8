/*
 * Creates, loads, copies, plays and destroys sounds. A sound is linked in the output's sound list
 * from creation to destruction, and in the play list while kSoundPlaying is set; that flag is the
 * membership test, so both change together in StartSoundObject and LeavePlayList. Teardown ends
 * conversion, save, recording and playing before it releases buffers and files. The step and the
 * effects flag are derived values: code that writes speed, rate, pan, volumes or mono directly
 * must call the matching update function afterwards.
 */
#include "services/sound/objects/sound_object.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "services/files/file_commands.h"
#include "services/sound/editing/edit_sound.h"
#include "services/sound/files/ogg_source.h"
#include "services/sound/files/sound_files.h"
#include "services/sound/files/sound_save.h"
#include "services/sound/mixer/sound_output.h"
#include "services/sound/mixer/sound_pipeline.h"
#include "services/sound/objects/channel_pair.h"
#include "services/sound/objects/sound_ports.h"
#include "services/sound/recording/sound_record.h"

namespace orv::services::sound {
namespace {

// Each pointer is cleared after its release because a reset sound lives on and passes through here
// again when it is next reset or destroyed. Its work must have ended before, or the mixer could
// still read the freed data.
void FreeSoundSource(SoundObject& sound) {
    std::free(sound.data);
    sound.data = nullptr;
    std::free(sound.cache);
    sound.cache = nullptr;
    CloseFileObject(sound.streamFile);
    sound.streamFile = nullptr;
    CloseFileObject(sound.editReadFile);
    sound.editReadFile = nullptr;
    CloseFileObject(sound.editWriteFile);
    sound.editWriteFile = nullptr;
    CloseOggSource(sound);
}

// A copy of the PCM that a sound holds in memory; null when there is no room for it.
SoundObject* CopyInMemorySound(const SoundObject& source) {
    // At least one byte is requested, since malloc may return null for zero and an empty sound
    // would then look like a lack of memory. Allocating before the object is made leaves nothing
    // in the sound list to undo on failure.
    auto* data = static_cast<std::uint8_t*>(std::malloc(std::max<std::uint32_t>(source.dataBytes, 1)));
    if (data == nullptr) return nullptr;
    SoundObject* copy = MakeSoundObject();
    if (copy == nullptr) {
        std::free(data);
        return nullptr;
    }
    std::memcpy(data, source.data, source.dataBytes);
    copy->data = data;
    // The copy starts with fresh flags, so playing, paused and the other states of the source do
    // not carry over.
    copy->flags |= kSoundWav;
    copy->dataBytes = source.dataBytes;
    copy->sampleRate = source.sampleRate;
    copy->bitsPerSample = source.bitsPerSample;
    copy->channels = source.channels;
    // Frame size, length and step all derive from the fields above, so this has to come after
    // them.
    RecomputeSoundLength(*copy);
    return copy;
}

}  // namespace

SoundObject* MakeSoundObject() {
    auto* sound = new (std::nothrow) SoundObject;
    if (sound == nullptr) return nullptr;
    // Being in this list is what lets ShutdownSoundOutput find and destroy sounds that nobody
    // killed.
    AppendListNode(Output().soundList, sound->soundListNode, sound);
    return sound;
}

SoundObject* LoadSoundObject(const char* path) {
    SoundObject* sound = MakeSoundObject();
    if (sound == nullptr) return nullptr;
    if (!LoadSoundFile(*sound, path, false)) {
        // Destroying rather than deleting also unlinks the sound and releases whatever the failed
        // load had already opened or allocated.
        DestroySoundObject(sound);
        return nullptr;
    }
    return sound;
}

namespace {

// Ends a conversion under way (deleting the file it renders into), any save and the recording,
// and stops the sound; its source stays.
void EndSoundWork(SoundObject& sound) {
    // The flag is read before it is cleared, because it decides below whether the file at
    // conversionPath is an unfinished one to delete. The file is removed after EndSoundSave, so
    // the save no longer works on it.
    const bool converting = (sound.flags & kSoundConverting) != 0;
    sound.flags &= ~kSoundConverting;
    EndSoundSave(sound);
    if (converting && !sound.conversionPath.empty()) RemoveFileByPath(sound.conversionPath.c_str());
    sound.conversionPath.clear();
    EndSoundRecording(sound);
    // Freed or emptied records must never stay in the play list, whatever state the sound is in.
    LeavePlayList(sound);
}

}  // namespace

void DestroySoundObject(SoundObject* sound) {
    if (sound == nullptr) return;
    // A sound an entity owns goes with that entity, whose teardown clears the link and comes back
    // here to destroy the sound.
    if (scene::EntityRecord* owner = sound->ownerEntity) {
        // True means the entity's teardown has already come back here and deleted this sound, so
        // it must not be touched again. On false the link is dropped and the sound is destroyed
        // directly.
        if (GetSoundPorts().destroyOwnerEntity(owner)) return;
        sound->ownerEntity = nullptr;
    }
    // Work ends first: this takes the sound out of the play list before the data that the mixer
    // reads is freed.
    EndSoundWork(*sound);
    FreeSoundSource(*sound);
    // Only this sound's own temporary file: another sound's file is never touched.
    if (!sound->tempPath.empty()) RemoveFileByPath(sound->tempPath.c_str());
    // The list node is part of the sound itself, so it has to be unlinked before the delete.
    UnlinkListNode(Output().soundList, &sound->soundListNode, false);
    sound->header.Release();
    delete sound;
}

// Empties the sound but keeps the object, its place in the sound list, its header and its owner
// link, so pointers to it stay good. All flags go, including the busy and broken states.
void ResetSoundObject(SoundObject& sound) {
    EndSoundWork(sound);
    FreeSoundSource(sound);
    if (!sound.tempPath.empty()) RemoveFileByPath(sound.tempPath.c_str());
    sound.tempPath.clear();
    sound.flags = 0;
    sound.pan = 0;
    sound.volumeLeft = sound.volumeRight = 1.0;
    sound.channelVolumeLeft = sound.channelVolumeRight = 1.0;
    sound.speed = 1.0;
    // Nothing is staged now. The frame size drops to 0 below, so the next RecomputeSoundLength
    // that finds a real format sets the index to suit it.
    sound.stagingIndex = kStagingBytes;
    sound.editReadCursor = sound.editWriteCursor = 0;
    sound.step = 1.0;
    sound.fraction = 0;
    sound.position = sound.length = sound.fetched = 0;
    sound.frameSize = 0;
    sound.dataBytes = sound.dataStart = 0;
    sound.readOffset = 0;
    sound.sampleRate = sound.bitsPerSample = sound.channels = 0;
    sound.cacheBytes = 0;
    sound.callback = nullptr;
    sound.path.clear();
}

SoundObject* CopySoundObject(SoundObject& sound) {
    if (sound.flags & kSoundBroken) return nullptr;
    SoundObject* copy = nullptr;
    // An editable sound has its own way of copying, and WAV data held in memory is duplicated
    // without its file. Everything else is loaded again from its path, so that file must still be
    // readable.
    if (sound.flags & kSoundEditable)
        copy = CopyEditSound(sound);
    else if ((sound.flags & kSoundWav) && !(sound.flags & kSoundStreamed) && sound.data != nullptr)
        copy = CopyInMemorySound(sound);
    else
        copy = LoadSoundObject(sound.path.c_str());
    if (copy == nullptr) return nullptr;
    copy->path = sound.path;
    // A busy source reads 0 for every setting, so its copy gets 0.
    const bool busy = IsSoundBusy(sound);
    // Going through the setter gives the copy a cache buffer of its own; sharing the pointer would
    // free it twice.
    if (!busy && (sound.flags & kSoundCacheOn)) SetSoundObjectUseCache(*copy, true);
    if (!busy && (sound.flags & kSoundLoop)) copy->flags |= kSoundLoop;
    copy->pan = busy ? 0 : std::clamp(sound.pan, -1.0, 1.0);
    copy->channelVolumeLeft = busy ? 0 : sound.channelVolumeLeft;
    copy->channelVolumeRight = busy ? 0 : sound.channelVolumeRight;
    copy->volumeLeft = busy ? 0 : sound.volumeLeft;
    copy->volumeRight = busy ? 0 : sound.volumeRight;
    // Speed 0 makes the step 0, and with both volumes 0 the effects flag comes out set.
    copy->speed = busy ? 0 : sound.speed;
    copy->callback = sound.callback;
    // The settings above were written directly, past the setters, so both derived values are
    // brought up to date here.
    UpdateSoundStep(*copy);
    UpdateSoundEffectFlag(*copy);
    return copy;
}

void SeekSoundObject(SoundObject& sound, std::int64_t frame) {
    if (IsSoundBusy(sound)) return;
    // The length itself is allowed as a target; the next pull then finds the sound at its end. A
    // playing sound stays in the play list.
    RewindSoundSource(sound, std::clamp<std::int64_t>(frame, 0, sound.length));
}

void RecomputeSoundLength(SoundObject& sound) {
    const std::uint32_t frameSize = (sound.bitsPerSample / 8) * sound.channels;
    // Staged bytes are dropped only when the frame size changes, since they would then be split at
    // the wrong places. New data in the same layout keeps them.
    if (frameSize != sound.frameSize) {
        sound.frameSize = frameSize;
        sound.stagingIndex = StagingFill(sound);
    }
    // A trailing partial frame is not counted: 1003 bytes in 4-byte frames make 250 frames. An
    // unset format gives length 0 instead of a division by zero.
    sound.length = sound.frameSize == 0 ? 0 : sound.dataBytes / sound.frameSize;
    UpdateSoundStep(sound);
}

// The step is how many source frames pass for each output frame: 22,050 Hz at speed 1 gives 0.5,
// and 44,100 Hz at speed 2 gives 2.
void UpdateSoundStep(SoundObject& sound) { sound.step = sound.sampleRate * (1.0 / kOutputRate) * sound.speed; }

// The flag says that at least one setting differs from neutral (pan 0, volumes 1.0, not mono).
// Master settings are left out, as ApplySoundEffects reads those itself.
void UpdateSoundEffectFlag(SoundObject& sound) {
    const bool effects = sound.pan != 0 || sound.volumeLeft != 1.0 || sound.volumeRight != 1.0 ||
                         sound.channelVolumeLeft != 1.0 || sound.channelVolumeRight != 1.0 ||
                         (sound.flags & kSoundMono) != 0;
    if (effects)
        sound.flags |= kSoundEffects;
    else
        sound.flags &= ~kSoundEffects;
}

void StartSoundObject(SoundObject& sound) {
    // Appending a node that is already linked would corrupt the play list. Position is left alone,
    // so a paused sound continues where it was.
    if (sound.flags & kSoundPlaying) return;
    sound.flags = (sound.flags | kSoundPlaying) & ~kSoundPaused;
    AppendListNode(Output().playList, sound.playNode, &sound);
}

void LeavePlayList(SoundObject& sound) {
    if (sound.flags & kSoundPlaying) {
        SoundOutput& out = Output();
        // The successor has to be read before the unlink. If A's callback stops B in the list A,
        // B, C, the walk goes on with C.
        if (out.walkNext == &sound.playNode) out.walkNext = sound.playNode.next;
        UnlinkListNode(out.playList, &sound.playNode, false);
    }
    sound.flags &= ~(kSoundPlaying | kSoundPaused);
}

void StopSoundObject(SoundObject& sound) {
    LeavePlayList(sound);
    // The rewind also happens when the sound was paused or not playing, so the next start begins
    // at frame 0.
    RewindSoundSource(sound, 0);
}

std::int64_t SoundFramesToMs(const SoundObject& sound, std::int64_t frames) {
    // Multiplying before dividing keeps the milliseconds, and the rest is cut off: 44,099 frames
    // at 44,100 Hz give 999.
    return sound.sampleRate == 0 ? 0 : frames * 1000 / sound.sampleRate;
}

void SetSoundObjectPan(SoundObject& sound, double pan) {
    if (IsSoundBusy(sound)) return;
    sound.pan = std::clamp(pan, -1.0, 1.0);
    UpdateSoundEffectFlag(sound);
}

void SetSoundObjectVolume(SoundObject& sound, double volume, std::int32_t channel) {
    if (IsSoundBusy(sound)) return;
    SetByChannel(sound.volumeLeft, sound.volumeRight, volume, channel);
    UpdateSoundEffectFlag(sound);
}

void SetSoundObjectChannelVolume(SoundObject& sound, double volume, std::int32_t channel) {
    if (IsSoundBusy(sound)) return;
    SetByChannel(sound.channelVolumeLeft, sound.channelVolumeRight, volume, channel);
    UpdateSoundEffectFlag(sound);
}

void SetSoundObjectSpeed(SoundObject& sound, double speed) {
    if (IsSoundBusy(sound)) return;
    // Sounds do not play backwards: -0.5 is stored as 0, which makes the step 0.
    sound.speed = speed < 0 ? 0 : speed;
    UpdateSoundStep(sound);
}

void SetSoundObjectUseCache(SoundObject& sound, bool on) {
    if (IsSoundBusy(sound)) return;
    if (on) {
        // An existing buffer is kept, so an address already handed out by GetSoundCache stays good
        // when the cache is turned on twice.
        if (sound.cache == nullptr) {
            sound.cache = static_cast<std::uint8_t*>(std::calloc(1, kSoundCacheBytes));
            // The flag is set only once a buffer exists, so after a failed allocation
            // GetSoundUseCache still reads 0.
            if (sound.cache == nullptr) return;
            sound.cacheBytes = 0;
        }
        sound.flags |= kSoundCacheOn;
    } else {
        std::free(sound.cache);
        sound.cache = nullptr;
        sound.flags &= ~kSoundCacheOn;
        sound.cacheBytes = 0;
    }
}

}  // namespace orv::services::sound
