#pragma once
// Recording into editable sounds from the sound-input device. The device records one 2048-byte
// buffer at a time (512 frames of 16-bit stereo at 44,100 Hz, about 11.6 ms). Its thread only
// copies each filled buffer into a queue and hands the buffer straight back. The main thread takes
// the recorded blocks out of the queue in order and writes each to every sound that records: in
// its sound step, and first thing in every command that changes a recording, so that each block
// lands in the sounds that were recording when it arrived. The program's record callback sees
// every block, in order, in the sound step only: no command runs program code that could free the
// sound it works on. So program code and the file layer never run on the device's thread.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "base/intrusive_list.h"
#include "platform/audio/wave_in.h"
#include "services/files/file_object.h"
#include "services/sound/objects/sound_object.h"

namespace orv::services::sound {

inline constexpr std::uint32_t kInputBufferBytes = 2048;
// Blocks the device may record ahead of the main thread (about 30 s); later ones are dropped
// until the main thread catches up, so a program that stops stepping does not fill the memory.
inline constexpr std::size_t kMaxPendingRecordedBlocks = 2600;

// One per sound while its recording is set up.
struct SoundRecordState {
    std::int64_t positionFrames = 0;  // the record position as last set
    std::uint32_t writeOffset = 0;    // its data byte offset
    FileObject* file = nullptr;       // the sound's file, read and write; closed with the state
};

// The engine-wide recording state.
struct SoundRecorder {
    IntrusiveList<SoundObject> recordList;  // sounds that record, in start order
    SoundCallback recordCallback = nullptr;
    std::atomic<std::int32_t> recordDeviceUsers{0};  // sounds whose recording is set up
    std::unique_ptr<platform::audio::WaveInDevice> inputDevice;
    platform::audio::WaveFormat inputFormat;
    platform::audio::WaveHeader inputHeader;
    std::uint8_t inputData[kInputBufferBytes] = {};
    // Blocks recorded and not yet delivered, oldest first; filled by the device's thread.
    std::mutex pendingLock;
    std::deque<std::vector<std::uint8_t>> pending;
    // Blocks written to the sounds and not yet shown to the record callback (main thread only).
    std::deque<std::vector<std::uint8_t>> forCallback;
};

SoundRecorder& Recorder();

// Opens and starts the input device for the first user; false (the count as it was) when it
// cannot be opened or started.
bool StartRecordingDevice();
// The last user closes the device.
void ReleaseRecordingDevice();
// The device callback: queues a filled buffer's whole frames and adds the buffer again.
void OnWaveInData(platform::audio::WaveInDevice* device, std::uint32_t message, std::uintptr_t instance,
                  std::uintptr_t param1, std::uintptr_t param2);
// Writes every queued block, in order, to every recording sound's file, and keeps it for the
// record callback.
void DeliverRecordedBuffers();
// The sound step's part: delivers the queued blocks, then calls the record callback with every
// block kept for it.
void RunRecordStep();

// The recording commands' cores; each works on an editable sound only.
bool StartSoundRecordObject(SoundObject& sound);
void StopSoundRecordObject(SoundObject& sound);
void PauseSoundRecordObject(SoundObject& sound);
void SetSoundRecordFrame(SoundObject& sound, std::int64_t frame);
void SetSoundRecordTime(SoundObject& sound, std::int64_t ms);

// Ends the sound's recording whatever its state (saves, conversions and destruction).
void EndSoundRecording(SoundObject& sound);

// Start-up and shutdown: no callback, nothing queued, the device closed.
void ResetSoundRecorder();

}  // namespace orv::services::sound
