/*
 * Keeps the first-in, first-out queue of buffers that the playing and recording devices share, and
 * tracks each buffer's state in its header flags. A header is prepared, then queued by Enqueue,
 * and marked done when ReturnOldest takes it off; only then can it be queued again or unprepared.
 * The queue and the queued and done flags change under one lock.
 */
#include "platform/audio/wave_buffers.h"

namespace orv::platform::audio {

std::size_t WaveBufferQueue::QueuedCount() {
    std::lock_guard<std::mutex> lock(queueLock_);
    return queue_.size();
}

bool WaveBufferQueue::IsQueued(const WaveHeader* header) {
    std::lock_guard<std::mutex> lock(queueLock_);
    return (header->flags & kWaveHeaderQueued) != 0;
}

WaveResult WaveBufferQueue::Enqueue(WaveHeader* header) {
    std::lock_guard<std::mutex> lock(queueLock_);
    if ((header->flags & kWaveHeaderPrepared) == 0) return WaveResult::kUnprepared;
    if ((header->flags & kWaveHeaderQueued) != 0) return WaveResult::kStillPlaying;
    header->flags = (header->flags & ~kWaveHeaderDone) | kWaveHeaderQueued;
    queue_.push_back(header);
    return WaveResult::kOk;
}

bool WaveBufferQueue::ReturnOldest(const WaveHeader* expected) {
    WaveHeader* header = nullptr;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        if (queue_.empty()) return false;
        // Lets a device thread that dropped the lock name the buffer it worked on: if that one is
        // no longer at the front, nothing is returned.
        if (expected != nullptr && queue_.front() != expected) return false;
        header = queue_.front();
        queue_.pop_front();
        header->flags = (header->flags & ~kWaveHeaderQueued) | kWaveHeaderDone;
    }
    // Runs after the lock is released, so code reached from here can call Enqueue or QueuedCount
    // without deadlock.
    OnReturned(header);
    return true;
}

void WaveBufferQueue::ReturnAll() {
    // Ends only when the queue is empty, so a buffer queued again during the loop is returned too.
    while (ReturnOldest()) {
    }
}

WaveResult PrepareWaveHeader(WaveBufferQueue* device, WaveHeader* header) {
    if (device == nullptr) return WaveResult::kNoDevice;
    if (header == nullptr || header->data == nullptr) return WaveResult::kInvalidParameter;
    header->flags |= kWaveHeaderPrepared;
    return WaveResult::kOk;
}

WaveResult UnprepareWaveHeader(WaveBufferQueue* device, WaveHeader* header) {
    if (device == nullptr) return WaveResult::kNoDevice;
    if (header == nullptr) return WaveResult::kInvalidParameter;
    if (device->IsQueued(header)) return WaveResult::kStillPlaying;
    header->flags &= ~kWaveHeaderPrepared;
    return WaveResult::kOk;
}

std::int64_t PlayMicroseconds(const WaveFormat& format, std::uint32_t bytes) {
    if (format.avgBytesPerSec == 0) return 0;
    // Widened before multiplying, as 32 bits would overflow above 4294 bytes. 88200 bytes at
    // 176400 a second give 500000.
    return static_cast<std::int64_t>(bytes) * 1000000 / format.avgBytesPerSec;
}

}  // namespace orv::platform::audio
