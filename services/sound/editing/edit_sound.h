#pragma once
// Editable sounds: sounds whose 44,100 Hz 16-bit stereo samples live in a WAV file of their own in
// the instance's temporary folder ("app" side, kind "wav"). The sound plays from that file as a
// streamed WAV; the sample commands read and write the same file through two more file objects,
// which the file layer keeps in step with the stream. A frame is 4 bytes (left, then right); the
// sample (frame f, channel c) is at data byte f x 4 + c x 2. The WAV header in the file keeps the
// sizes it was made with; the sound's data size is what counts.
#include <cstdint>
#include <string>

#include "services/sound/files/sound_files.h"
#include "services/sound/objects/sound_object.h"

namespace orv::services::sound {

// The most frames an editable sound holds: its file stays below 2 GB. A size past it is refused
// before anything is written.
inline constexpr std::int64_t kMaxEditFrames = kMaxWavFileFrames;

// Opens the sound's read and write file objects on `path` at the data's start and makes `path`
// the sound's own file; false (neither left open) when either cannot be opened.
bool OpenEditFiles(SoundObject& sound, const std::string& path);

// Reserves a new temporary WAV file of the runtime; false when the instance folder cannot give one.
bool MakeEditTempFile(std::string& path);

// A new editable sound of `ms` milliseconds of silence (44.1 frames a millisecond, truncated; none
// for 0 or less); null (with no file left behind) when it cannot be made or would be longer than
// kMaxEditFrames.
SoundObject* MakeEditSoundObject(std::int64_t ms);

// A copy of an editable sound in a file of its own, holding the source's samples as they are now,
// editable; null when it cannot be made.
SoundObject* CopyEditSound(SoundObject& source);

// Changes the sound's length to `frames` (0 for less): growing appends silence to the file,
// shrinking keeps the file's bytes. False when the silence could not all be written (the sound then
// ends where the file's data does), and false with the sound and its file untouched for more than
// kMaxEditFrames. Editable sounds only.
bool ResizeEditSound(SoundObject& sound, std::int64_t frames);

// One sample, written clamped to -32768..32767 or read; nothing (0) at or past the sound's end.
void SetEditSample(SoundObject& sound, std::int64_t frame, std::int64_t channel, std::int64_t value);
std::int32_t GetEditSample(SoundObject& sound, std::int64_t frame, std::int64_t channel);

// Copies `count` data bytes at data byte `offset` from or to the program's memory, limited to the
// sound's end and rounded down to whole samples; gives the bytes copied (0 for a null address, a
// negative offset or count, or an offset at or past the end).
std::int32_t WriteEditBytes(SoundObject& sound, const void* source, std::int64_t offset, std::int64_t count);
std::int32_t ReadEditBytes(SoundObject& sound, void* destination, std::int64_t offset, std::int64_t count);

// Conversion of an ordinary sound into an editable one: the sound is rendered with its settings
// into a new temporary WAV (the WAV saver's pipeline) and then becomes an editable sound of that
// file in place, with its settings back to their defaults; the handle stays. A conversion that
// cannot load its rendered file leaves the sound broken.
//
// In one call: true when the sound is (now) editable.
bool ConvertToEditSound(SoundObject& sound);
// One step of at most `budgetMs` (0: to the end): true while the conversion goes on; false when
// it ended (also when it succeeded) or could not start.
bool ConvertToEditSoundStep(SoundObject& sound, float budgetMs);
// Ends a conversion under way: the sound stays an ordinary sound, stopped at frame 0.
void AbortEditSoundConversion(SoundObject& sound);
// 1.0 for an editable sound, 0.0 for one that does not convert, the render's progress meanwhile.
float EditSoundConvertingProgress(const SoundObject& sound);

}  // namespace orv::services::sound
