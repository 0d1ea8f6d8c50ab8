#pragma once
// The wave-out device of tests, whose buffers come back only when the test says so, and the switch
// that has WaveOutOpen open it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/wave_out.h"

namespace orv::platform::audio {

class TestWaveOut;

// What a test sets for its devices and reads back from them, kept by the test so that it outlives
// the devices (the engine closes and frees its device at shutdown).
struct TestWaveOutRecord {
    bool failOpen = false;                          // opening fails, as without any device
    bool stuckOnReset = false;                      // a reset hands nothing back, as a hung driver
    TestWaveOut* device = nullptr;                  // the device opened last, until it is closed
    std::vector<std::vector<std::uint8_t>> blocks;  // every buffer's bytes as written, in order
    std::vector<std::string> events;                // "open", "reset", "close"
};

// A device whose buffers come back only when the test says so, on the test's thread.
class TestWaveOut : public WaveOutDevice {
 public:
    TestWaveOut(const WaveFormat& format, WaveOutCallback callback, std::uintptr_t instance, TestWaveOutRecord& record);
    ~TestWaveOut() override;

    // Hands back up to `count` of the oldest buffers; how many went back.
    std::size_t Complete(std::size_t count);

    void Reset() override;
    void Close() override;

 protected:
    void OnQueued(const WaveHeader& header) override;

 private:
    TestWaveOutRecord& record_;
};

// Makes WaveOutOpen open test devices that report into `record`; null restores the default opener.
void UseTestWaveOut(TestWaveOutRecord* record);

}  // namespace orv::platform::audio
