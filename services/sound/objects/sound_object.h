#pragma once
// One loaded sound (handle type "sound"): its source (PCM held in memory, a WAV file read while it
// plays, or an Ogg Vorbis stream), its format, its play state and position, and the settings the
// mixer applies to it. Sounds are used on the main thread (or under the command lock).
#include <cstdint>
#include <string>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "services/files/file_object.h"

struct OggVorbis_File;

namespace orv::scene {
struct EntityRecord;
}

namespace orv::services::sound {

// SoundObject::flags.
inline constexpr std::uint32_t kSoundPlaying = 0x1;
inline constexpr std::uint32_t kSoundPaused = 0x2;
inline constexpr std::uint32_t kSoundRecording = 0x4;
inline constexpr std::uint32_t kSoundRecordingPaused = 0x8;
inline constexpr std::uint32_t kSoundOgg = 0x10;
inline constexpr std::uint32_t kSoundStreamed = 0x20;
inline constexpr std::uint32_t kSoundWav = 0x40;
inline constexpr std::uint32_t kSoundCacheOn = 0x80;
inline constexpr std::uint32_t kSoundLoop = 0x100;
inline constexpr std::uint32_t kSoundMono = 0x200;
inline constexpr std::uint32_t kSoundEditable = 0x400;
inline constexpr std::uint32_t kSoundBroken = 0x800;  // a conversion failed: no further work
inline constexpr std::uint32_t kSoundConverting = 0x1000;
inline constexpr std::uint32_t kSoundSaving = 0x2000;
inline constexpr std::uint32_t kSoundEffects = 0x4000;  // the mixer runs the per-sound gain stage
inline constexpr std::uint32_t kSoundSavingWav = 0x8000;
inline constexpr std::uint32_t kSoundSavingOgg = 0x10000;

// The mixer's source staging block; its index at this value means empty.
inline constexpr std::uint32_t kStagingBytes = 1024;
// The size of a cache block: one mix block of 16-bit stereo frames.
inline constexpr std::uint32_t kSoundCacheBytes = 2048;

struct SoundSaveState;
struct SoundRecordState;

// A per-sound or post callback of the program: (16-bit stereo frames, frame count, channels 2).
using SoundCallback = void (*)(std::int16_t* frames, std::int32_t count, std::int32_t channels);

struct SoundObject {
    SoundObject() = default;
    SoundObject(const SoundObject&) = delete;
    SoundObject& operator=(const SoundObject&) = delete;

    host::ObjectHeader header{host::HandleType::Sound, this};
    ListNode<SoundObject> soundListNode;  // in the list of every sound, in creation order
    ListNode<SoundObject> playNode;       // in the play list while playing
    ListNode<SoundObject> recordNode;     // in the record list while recording
    std::uint32_t flags = 0;
    double pan = 0;
    double volumeLeft = 1.0;
    double volumeRight = 1.0;
    double channelVolumeLeft = 1.0;
    double channelVolumeRight = 1.0;
    double speed = 1.0;
    std::uint8_t staging[kStagingBytes] = {};
    std::uint64_t stagingIndex = kStagingBytes;  // byte index into `staging`; its fill size means empty
    FileObject* streamFile = nullptr;            // a WAV read while playing
    FileObject* editReadFile = nullptr;
    FileObject* editWriteFile = nullptr;
    std::uint32_t editReadCursor = 0;
    std::uint32_t editWriteCursor = 0;
    std::string tempPath;        // this sound's own temporary file, deleted with the sound
    std::string conversionPath;  // the file a conversion into an editable sound renders into
    OggVorbis_File* oggFile = nullptr;
    double step = 1.0;          // source frames per output frame
    double fraction = 0;        // the resampler's fractional position
    std::int64_t position = 0;  // play position in source frames
    std::int64_t length = 0;    // length in source frames
    std::int64_t fetched = 0;   // source bytes fetched into the mixer since the last seek
    std::uint32_t frameSize = 0;
    SoundSaveState* saveState = nullptr;
    SoundRecordState* recordState = nullptr;
    std::uint32_t dataBytes = 0;
    std::uint32_t dataStart = 0;
    std::uint8_t* data = nullptr;  // in-memory PCM
    std::uint64_t readOffset = 0;  // next source read: into `data`, or the file offset when streamed
    std::uint32_t sampleRate = 0;
    std::uint32_t bitsPerSample = 0;
    std::uint32_t channels = 0;
    std::uint8_t* cache = nullptr;  // kSoundCacheBytes, or null
    std::uint32_t cacheBytes = 0;
    SoundCallback callback = nullptr;
    std::string path;                            // the absolute path the sound was loaded from
    scene::EntityRecord* ownerEntity = nullptr;  // the 3D sound entity that owns the sound, or null

    std::uintptr_t Handle() const { return header.self(); }
};

inline SoundObject* SoundFromHandle(std::uintptr_t handle) { return reinterpret_cast<SoundObject*>(handle); }

// Saving or broken: setters do nothing and getters read 0.
inline bool IsSoundBusy(const SoundObject& sound) { return (sound.flags & (kSoundBroken | kSoundSaving)) != 0; }
// An editable sound that is not busy: the only kind the edit and record commands work on.
inline bool IsSoundEditable(const SoundObject& sound) {
    return (sound.flags & kSoundEditable) != 0 && !IsSoundBusy(sound);
}

// The resampler's staging fill: the whole frames that fit in the staging block (all of it for
// every frame size that divides it).
inline std::uint32_t StagingFill(const SoundObject& sound) {
    return sound.frameSize == 0 ? kStagingBytes : kStagingBytes - kStagingBytes % sound.frameSize;
}

// A new record with its gains, speed and step at 1.0, at the end of the sound list.
SoundObject* MakeSoundObject();
// A new sound loaded from the file; null (and nothing left behind) when the load fails.
SoundObject* LoadSoundObject(const char* path);
// Ends every save, stops the sound, releases its source, deletes its own temporary file, takes it
// off the sound list and frees the record.
void DestroySoundObject(SoundObject* sound);
// An independent sound with the same source and settings; null when the source cannot be copied.
SoundObject* CopySoundObject(SoundObject& sound);
// Empties the sound in place, as a new record (the handle stays valid): ends its save and its
// recording, stops it, releases its source, deletes its own temporary file and sets every setting
// and flag back to its default, the callback removed. The owner entity stays: it still holds the
// handle.
void ResetSoundObject(SoundObject& sound);
// Moves the play position to `frame`, clamped to 0..length; nothing for a busy sound.
void SeekSoundObject(SoundObject& sound, std::int64_t frame);
// frameSize and length from the source format, then the step. The staging block is emptied when
// the frame size changes (a length that changes while the sound plays leaves it alone).
void RecomputeSoundLength(SoundObject& sound);
void UpdateSoundStep(SoundObject& sound);
// Sets the effects flag when the sound's pan, gains or mono need the per-sound gain stage.
void UpdateSoundEffectFlag(SoundObject& sound);

// Play state. Starting appends to the play list (a paused sound resumes where it was).
void StartSoundObject(SoundObject& sound);
// Leaves the play list when playing; clears playing and paused.
void LeavePlayList(SoundObject& sound);
// Leaves the play list, clears playing and paused, and rewinds to frame 0.
void StopSoundObject(SoundObject& sound);

// The sound's time in milliseconds at its own rate: frames x 1000 / rate, truncated.
std::int64_t SoundFramesToMs(const SoundObject& sound, std::int64_t frames);

// The cores of the setters of the same names; each does nothing for a busy sound.
void SetSoundObjectPan(SoundObject& sound, double pan);
void SetSoundObjectVolume(SoundObject& sound, double volume, std::int32_t channel);
void SetSoundObjectChannelVolume(SoundObject& sound, double volume, std::int32_t channel);
void SetSoundObjectSpeed(SoundObject& sound, double speed);
void SetSoundObjectUseCache(SoundObject& sound, bool on);

}  // namespace orv::services::sound
