#include "services/sound/recording/sound_record.h"

#include <algorithm>
#include <new>

#include "host/app/state/host_state.h"
#include "services/sound/editing/edit_sound.h"
#include "services/sound/mixer/sound_output.h"

namespace orv::services::sound {

namespace audio = platform::audio;

namespace {

// Takes the oldest queued block out; false when none is left.
bool TakePendingBlock(std::vector<std::uint8_t>& block) {
    SoundRecorder& recorder = Recorder();
    std::lock_guard<std::mutex> lock(recorder.pendingLock);
    if (recorder.pending.empty()) return false;
    block = std::move(recorder.pending.front());
    recorder.pending.pop_front();
    return true;
}

// Writes the block at the sound's record position, which moves on behind it; the sound grows when
// the position passes its end.
// The sound's edit commands write through their own file objects, whose writes may still sit in
// their streams: the path is synchronised before the block goes in, so that earlier edits land
// first, and after, so that the block is not left in the record stream where a later flush would
// put it over edits made after it.
void AppendToRecordingSound(SoundObject& sound, const std::vector<std::uint8_t>& block) {
    SoundRecordState& state = *sound.recordState;
    const std::int64_t at = GetFileObjectPos(state.file) - sound.dataStart;
    // A block that would take the file to 2 GB is dropped: the sound stays as it is.
    if (at < 0 || at + static_cast<std::int64_t>(block.size()) > kMaxEditFrames * kOutputFrameBytes) return;
    SyncPathShare(state.file->share);
    WriteFileBytes(state.file, block.data(), block.size());
    SyncPathShare(state.file->share);
    const std::int64_t end = GetFileObjectPos(state.file) - sound.dataStart;
    const auto wholeFrames = static_cast<std::uint32_t>(end - end % kOutputFrameBytes);
    sound.dataBytes = std::max(sound.dataBytes, wholeFrames);
    RecomputeSoundLength(sound);
}

void DeleteRecordState(SoundObject& sound) {
    if (sound.recordState == nullptr) return;
    CloseFileObject(sound.recordState->file);
    delete sound.recordState;
    sound.recordState = nullptr;
}

void LeaveRecordList(SoundObject& sound) {
    if (sound.flags & kSoundRecording) UnlinkListNode(Recorder().recordList, &sound.recordNode, false);
    sound.flags &= ~kSoundRecording;
}

// Opens the input device in the input format, with its one buffer laid out afresh; false when
// there is no device to open.
bool OpenInputDevice() {
    SoundRecorder& recorder = Recorder();
    recorder.inputFormat = audio::WaveFormat{};
    recorder.inputHeader = audio::WaveHeader{};
    recorder.inputHeader.data = recorder.inputData;
    recorder.inputHeader.bufferLength = kInputBufferBytes;
    recorder.inputDevice = audio::WaveInOpen(recorder.inputFormat, &OnWaveInData, 0);
    return recorder.inputDevice != nullptr;
}

}  // namespace

SoundRecorder& Recorder() {
    static SoundRecorder* recorder = new SoundRecorder;  // lives for the whole process
    return *recorder;
}

bool StartRecordingDevice() {
    SoundRecorder& recorder = Recorder();
    if (recorder.recordDeviceUsers.fetch_add(1) != 0) return true;
    if (!OpenInputDevice()) {
        recorder.recordDeviceUsers.fetch_sub(1);
        return false;
    }
    audio::WaveInDevice* device = recorder.inputDevice.get();
    if (audio::WaveInPrepareHeader(device, &recorder.inputHeader) != audio::WaveResult::kOk ||
        audio::WaveInAddBuffer(device, &recorder.inputHeader) != audio::WaveResult::kOk ||
        audio::WaveInStart(device) != audio::WaveResult::kOk) {
        ReleaseRecordingDevice();
        return false;
    }
    return true;
}

void ReleaseRecordingDevice() {
    SoundRecorder& recorder = Recorder();
    if (recorder.recordDeviceUsers.fetch_sub(1) != 1) return;
    audio::WaveInDevice* device = recorder.inputDevice.get();
    // With no user left the callback no longer adds the buffer back, so the reset empties the
    // device for good; what it hands back is queued like any other block.
    audio::WaveInReset(device);
    audio::WaveInUnprepareHeader(device, &recorder.inputHeader);
    audio::WaveInStop(device);
    audio::WaveInClose(std::move(recorder.inputDevice));
}

void OnWaveInData(audio::WaveInDevice* device, std::uint32_t message, std::uintptr_t, std::uintptr_t param1,
                  std::uintptr_t) {
    if (message != audio::kWaveInData) return;
    SoundRecorder& recorder = Recorder();
    auto* header = reinterpret_cast<audio::WaveHeader*>(param1);
    // Only whole frames: every sample of a recording sound stays at its frame's offset.
    const std::uint32_t bytes =
        std::min(header->bytesRecorded, header->bufferLength) / kOutputFrameBytes * kOutputFrameBytes;
    if (bytes > 0) {
        std::lock_guard<std::mutex> lock(recorder.pendingLock);
        if (recorder.pending.size() < kMaxPendingRecordedBlocks)
            recorder.pending.emplace_back(header->data, header->data + bytes);
    }
    if (recorder.recordDeviceUsers.load() > 0) audio::WaveInAddBuffer(device, header);
}

void DeliverRecordedBuffers() {
    SoundRecorder& recorder = Recorder();
    std::vector<std::uint8_t> block;
    while (TakePendingBlock(block)) {
        for (auto* node = recorder.recordList.first; node != nullptr; node = node->next)
            AppendToRecordingSound(*node->owner, block);
        if (recorder.recordCallback != nullptr && recorder.forCallback.size() < kMaxPendingRecordedBlocks)
            recorder.forCallback.push_back(std::move(block));
    }
}

void RunRecordStep() {
    SoundRecorder& recorder = Recorder();
    DeliverRecordedBuffers();
    // One block at a time: commands the callback calls may deliver and keep more blocks, which it
    // then sees in order.
    while (!recorder.forCallback.empty()) {
        std::vector<std::uint8_t> block = std::move(recorder.forCallback.front());
        recorder.forCallback.pop_front();
        if (recorder.recordCallback == nullptr || !host::TryEnterCallback()) continue;
        recorder.recordCallback(reinterpret_cast<std::int16_t*>(block.data()),
                                static_cast<std::int32_t>(block.size() / kOutputFrameBytes), 2);
        host::LeaveCallback();
    }
}

bool StartSoundRecordObject(SoundObject& sound) {
    if (!IsSoundEditable(sound)) return false;
    // Blocks recorded before this call belong to the sounds that were recording then.
    DeliverRecordedBuffers();
    if (sound.recordState == nullptr) {
        auto* state = new (std::nothrow) SoundRecordState;
        if (state == nullptr) return false;
        state->file = OpenFileReadWrite(sound.tempPath.c_str(), false);
        if (state->file == nullptr || SeekFileObject(state->file, sound.dataStart) != 0) {
            CloseFileObject(state->file);
            delete state;
            return false;
        }
        sound.recordState = state;
        if (!StartRecordingDevice()) {
            DeleteRecordState(sound);
            return false;
        }
    }
    if ((sound.flags & kSoundRecording) == 0) {
        AppendListNode(Recorder().recordList, sound.recordNode, &sound);
        sound.flags |= kSoundRecording;
    }
    sound.flags &= ~kSoundRecordingPaused;
    return true;
}

void StopSoundRecordObject(SoundObject& sound) {
    if (IsSoundEditable(sound)) EndSoundRecording(sound);
}

void EndSoundRecording(SoundObject& sound) {
    if (sound.recordState == nullptr) return;
    DeliverRecordedBuffers();
    ReleaseRecordingDevice();
    // What the device handed back at its reset still goes to the sounds recording until now.
    DeliverRecordedBuffers();
    DeleteRecordState(sound);
    LeaveRecordList(sound);
    sound.flags &= ~kSoundRecordingPaused;
}

void PauseSoundRecordObject(SoundObject& sound) {
    if (!IsSoundEditable(sound) || sound.recordState == nullptr) return;
    DeliverRecordedBuffers();
    LeaveRecordList(sound);
    sound.flags |= kSoundRecordingPaused;
}

void SetSoundRecordFrame(SoundObject& sound, std::int64_t frame) {
    if (!IsSoundEditable(sound) || sound.recordState == nullptr) return;
    // Blocks recorded before the move land where the position stood.
    DeliverRecordedBuffers();
    frame = std::clamp<std::int64_t>(frame, 0, sound.length);
    SoundRecordState& state = *sound.recordState;
    state.writeOffset = static_cast<std::uint32_t>(frame * sound.frameSize);
    SeekFileObject(state.file, static_cast<std::int64_t>(sound.dataStart) + state.writeOffset);
    state.positionFrames = frame;
}

void SetSoundRecordTime(SoundObject& sound, std::int64_t ms) {
    if (!IsSoundEditable(sound) || sound.recordState == nullptr) return;
    const std::int64_t total = SoundFramesToMs(sound, sound.length);
    // A sound shorter than a millisecond has only one time to go to: its start.
    if (total <= 0) return SetSoundRecordFrame(sound, 0);
    SetSoundRecordFrame(sound, sound.length * std::clamp<std::int64_t>(ms, 0, total) / total);
}

void ResetSoundRecorder() {
    SoundRecorder& recorder = Recorder();
    if (recorder.inputDevice) {
        // Only a recording that was never stopped leaves the device open; nothing records any more.
        recorder.recordDeviceUsers.store(1);
        ReleaseRecordingDevice();
    }
    recorder.recordDeviceUsers.store(0);
    recorder.recordCallback = nullptr;
    recorder.forCallback.clear();
    std::lock_guard<std::mutex> lock(recorder.pendingLock);
    recorder.pending.clear();
}

}  // namespace orv::services::sound
