/*
 * Stands in for a microphone: Feed scripts blocks of bytes, and each block goes into the oldest
 * added buffer once the device is started. Either a worker thread does this in Record or the test
 * drives it through RecordNow, and both end in RecordNext. The script and the flags are guarded by
 * the queue's lock, while the calls made are logged in the test's record, which must outlive the
 * device.
 */
#include "platform/audio/test_wave_in.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orv::platform::audio {

TestWaveIn::TestWaveIn(const WaveFormat& format, WaveInCallback callback, std::uintptr_t instance,
                       TestWaveInRecord& record)
    : WaveInDevice(format, callback, instance), record_(record) {
    if (!record_.onCallersThread) thread_ = std::thread([this] { Record(); });
    record_.device = this;
    record_.events.push_back("open");
}

TestWaveIn::~TestWaveIn() {
    Close();
    if (record_.device == this) record_.device = nullptr;
}

void TestWaveIn::Feed(std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(queueLock_);
    script_.push_back(std::move(bytes));
    wake_.notify_all();
}

bool TestWaveIn::WaitUntilRecorded(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(queueLock_);
    // An empty script is not enough: RecordNext takes a block out before its buffer has gone back,
    // and busy_ covers that gap.
    return recorded_.wait_for(lock, timeout, [&] { return script_.empty() && !busy_; });
}

std::size_t TestWaveIn::RecordNow() {
    if (thread_.joinable()) return 0;
    std::unique_lock<std::mutex> lock(queueLock_);
    std::size_t done = 0;
    // The condition is tested anew each round, because RecordNext drops the lock while handing a
    // buffer back and the device's state may change meanwhile.
    for (; !stop_ && CanRecord(); ++done) RecordNext(lock);
    return done;
}

bool TestWaveIn::Start() {
    record_.events.push_back("start");
    if (record_.failStart) return false;
    WaveInDevice::Start();
    std::lock_guard<std::mutex> lock(queueLock_);
    wake_.notify_all();
    return true;
}

void TestWaveIn::Stop() {
    record_.events.push_back("stop");
    WaveInDevice::Stop();
}

void TestWaveIn::Reset() {
    record_.events.push_back("reset");
    WaveInDevice::Stop();
    ReturnAll();
}

void TestWaveIn::Close() {
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        // The destructor calls Close again, so a second call must leave before it logs another
        // "close".
        if (stop_) return;
        stop_ = true;
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
    record_.events.push_back("close");
    if (record_.device == this) record_.device = nullptr;
}

void TestWaveIn::OnQueued() {
    std::lock_guard<std::mutex> lock(queueLock_);
    wake_.notify_all();
}

void TestWaveIn::Record() {
    std::unique_lock<std::mutex> lock(queueLock_);
    for (;;) {
        // The thread waits for its next piece of work without a time limit: Close always wakes it.
        wake_.wait(lock, [&] { return stop_ || CanRecord(); });
        if (stop_) return;
        RecordNext(lock);
    }
}

void TestWaveIn::RecordNext(std::unique_lock<std::mutex>& lock) {
    WaveHeader* buffer = Oldest();
    std::vector<std::uint8_t> bytes = std::move(script_.front());
    script_.pop_front();
    busy_ = true;
    // One block fills one buffer and the excess is dropped: 10 bytes fed to a 4-byte buffer record
    // 4, and the other 6 don't carry over to the next buffer.
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), buffer->bufferLength));
    if (n > 0) std::memcpy(buffer->data, bytes.data(), n);
    buffer->bytesRecorded = n;
    // ReturnOldest locks the same non-recursive mutex, so holding it here would deadlock.
    lock.unlock();
    ReturnOldest(buffer);
    lock.lock();
    busy_ = false;
    recorded_.notify_all();
}

void UseTestWaveIn(TestWaveInRecord* record) {
    if (record == nullptr) {
        SetWaveInOpener({});
        return;
    }
    SetWaveInOpener([record](const WaveFormat& format, WaveInCallback callback,
                             std::uintptr_t instance) -> std::unique_ptr<WaveInDevice> {
        if (record->failOpen) return nullptr;
        return std::make_unique<TestWaveIn>(format, callback, instance, *record);
    });
}

}  // namespace orv::platform::audio
