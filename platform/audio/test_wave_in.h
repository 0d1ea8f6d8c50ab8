#pragma once
// The recording device of tests, which records what the test scripts and reports its events into a
// record the test keeps.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/wave_in.h"

namespace orv::platform::audio {

class TestWaveIn;

// What a test sets for its recording devices and reads back from them, kept by the test so that it
// outlives the devices.
struct TestWaveInRecord {
    bool failOpen = false;            // opening fails, as without a microphone
    bool failStart = false;           // starting fails, as a device that went away
    bool onCallersThread = false;     // no thread of its own: only RecordNow records, on its caller's thread
    TestWaveIn* device = nullptr;     // the device opened last, until it is closed
    std::vector<std::string> events;  // "open", "start", "stop", "reset", "close" (the caller's thread)
};

// A recording device that records what the test scripts: a thread of its own fills the oldest
// added buffer with the next scripted bytes (as many as fit) and hands it back, as a real device
// hands back a buffer it filled. It records only while started and into added buffers, and keeps
// the script for later while it cannot. Opened with `onCallersThread`, it has no thread: the test
// has it record with RecordNow, and every buffer comes back on the test's thread, with nothing to
// wait for.
class TestWaveIn : public WaveInDevice {
 public:
    TestWaveIn(const WaveFormat& format, WaveInCallback callback, std::uintptr_t instance, TestWaveInRecord& record);
    ~TestWaveIn() override;

    // Scripts one recorded buffer of these bytes.
    void Feed(std::vector<std::uint8_t> bytes);
    // Waits until every scripted buffer has been handed back (its callback returned); false when
    // `timeout` runs out first.
    bool WaitUntilRecorded(std::chrono::milliseconds timeout);
    // A device without a thread: records every scripted buffer it can now, as its thread would,
    // and hands each back before it returns; how many. A device with a thread records nothing here.
    std::size_t RecordNow();
    // The thread the device records on.
    std::thread::id thread() const { return thread_.get_id(); }

    bool Start() override;
    void Stop() override;
    void Reset() override;
    void Close() override;

 protected:
    void OnQueued() override;

 private:
    void Record();
    // Fills the oldest added buffer with the next scripted bytes and hands it back; called under
    // the queue's lock, which it lets go of while the callback runs.
    void RecordNext(std::unique_lock<std::mutex>& lock);
    bool CanRecord() { return started_ && !script_.empty() && Oldest() != nullptr; }

    TestWaveInRecord& record_;
    std::condition_variable wake_;      // under queueLock_: script, buffers, start, stop
    std::condition_variable recorded_;  // under queueLock_: a scripted buffer went back
    std::deque<std::vector<std::uint8_t>> script_;
    bool busy_ = false;  // a scripted buffer is on its way back
    bool stop_ = false;
    std::thread thread_;  // none when opened with `onCallersThread`
};

// Makes WaveInOpen open test devices that report into `record`; null restores the default opener.
void UseTestWaveIn(TestWaveInRecord* record);

}  // namespace orv::platform::audio
