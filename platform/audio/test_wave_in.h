#pragma once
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
    TestWaveIn* device = nullptr;     // the device opened last, until it is closed
    std::vector<std::string> events;  // "open", "start", "stop", "reset", "close" (the caller's thread)
};

// A recording device that records what the test scripts: a thread of its own fills the oldest
// added buffer with the next scripted bytes (as many as fit) and hands it back, as a real device
// hands back a buffer it filled. It records only while started and into added buffers, and keeps
// the script for later while it cannot.
class TestWaveIn : public WaveInDevice {
 public:
    TestWaveIn(const WaveFormat& format, WaveInCallback callback, std::uintptr_t instance, TestWaveInRecord& record);
    ~TestWaveIn() override;

    // Scripts one recorded buffer of these bytes.
    void Feed(std::vector<std::uint8_t> bytes);
    // Waits until every scripted buffer has been handed back (its callback returned); false when
    // `timeout` runs out first.
    bool WaitUntilRecorded(std::chrono::milliseconds timeout);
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

    TestWaveInRecord& record_;
    std::condition_variable wake_;      // under queueLock_: script, buffers, start, stop
    std::condition_variable recorded_;  // under queueLock_: a scripted buffer went back
    std::deque<std::vector<std::uint8_t>> script_;
    bool busy_ = false;  // a scripted buffer is on its way back
    bool stop_ = false;
    std::thread thread_;
};

// Makes WaveInOpen open test devices that report into `record`; null restores the default opener.
void UseTestWaveIn(TestWaveInRecord* record);

}  // namespace orv::platform::audio
