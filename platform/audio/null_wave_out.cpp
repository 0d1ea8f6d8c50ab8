/*
 * Paces queued buffers without making a sound: a worker thread waits until the oldest buffer's
 * play time has passed, then hands it back. Queueing, Reset and Close wake that thread through one
 * condition variable. Its stop and reset flags change only under the queue's lock.
 */
#include "platform/audio/null_wave_out.h"

namespace orv::platform::audio {

NullWaveOut::NullWaveOut(const WaveFormat& format, WaveOutCallback callback, std::uintptr_t instance)
    : WaveOutDevice(format, callback, instance), thread_([this] { Play(); }) {}

NullWaveOut::~NullWaveOut() { Close(); }

void NullWaveOut::OnQueued(const WaveHeader&) {
    std::lock_guard<std::mutex> lock(queueLock_);
    wake_.notify_one();
}

void NullWaveOut::Reset() {
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        reset_ = true;
        wake_.notify_one();
    }
    WaveOutDevice::Reset();
}

void NullWaveOut::Close() {
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        if (stop_) return;
        stop_ = true;
        wake_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
}

void NullWaveOut::Play() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(queueLock_);
    bool running = false;  // a run of buffers is playing; `playedUntil` counts from its start
    Clock::time_point playedUntil;
    while (!stop_) {
        WaveHeader* oldest = Oldest();
        if (oldest == nullptr || reset_) {
            running = false;
            reset_ = false;
            if (oldest == nullptr) wake_.wait(lock);
            continue;
        }
        if (!running) {
            running = true;
            playedUntil = Clock::now();
        }
        // Builds on the last due time, not the clock, so late wake-ups don't add up: at 176400
        // bytes a second, two 17640-byte buffers fall due 100 ms and 200 ms into the run.
        const Clock::time_point due =
            playedUntil + std::chrono::microseconds(PlayMicroseconds(format(), oldest->bufferLength));
        if (wake_.wait_until(lock, due, [&] { return stop_ || reset_; })) continue;
        playedUntil = due;
        // ReturnOldest takes this lock itself. Naming the buffer stops it from returning a
        // different one if the queue changed in between.
        lock.unlock();
        ReturnOldest(oldest);
        lock.lock();
    }
}

}  // namespace orv::platform::audio
