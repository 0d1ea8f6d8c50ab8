/*
 * Lets a test play the sound driver: queued buffers stay put until Complete or a reset returns
 * them, and no thread is involved. What was written and which calls came in are kept in the test's
 * record. UseTestWaveOut installs an opener that holds a pointer to that record, so the record
 * must outlive both the opener and its devices.
 */
#include "platform/audio/test_wave_out.h"

namespace orv::platform::audio {

TestWaveOut::TestWaveOut(const WaveFormat& format, WaveOutCallback callback, std::uintptr_t instance,
                         TestWaveOutRecord& record)
    : WaveOutDevice(format, callback, instance), record_(record) {
    record_.device = this;
    record_.events.push_back("open");
}

TestWaveOut::~TestWaveOut() {
    if (record_.device == this) record_.device = nullptr;
}

std::size_t TestWaveOut::Complete(std::size_t count) {
    std::size_t done = 0;
    while (done < count && ReturnOldest()) ++done;
    return done;
}

void TestWaveOut::Reset() {
    record_.events.push_back("reset");
    if (!record_.stuckOnReset) WaveOutDevice::Reset();
}

void TestWaveOut::Close() {
    record_.events.push_back("close");
    // A newer device may have taken over the record, and its pointer must survive this one's
    // closing.
    if (record_.device == this) record_.device = nullptr;
}

void TestWaveOut::OnQueued(const WaveHeader& header) {
    // Copies the bytes now, since the writer may refill the buffer once it is back.
    record_.blocks.emplace_back(header.data, header.data + header.bufferLength);
}

void UseTestWaveOut(TestWaveOutRecord* record) {
    if (record == nullptr) {
        SetWaveOutOpener({});
        return;
    }
    SetWaveOutOpener([record](const WaveFormat& format, WaveOutCallback callback,
                              std::uintptr_t instance) -> std::unique_ptr<WaveOutDevice> {
        if (record->failOpen) return nullptr;
        return std::make_unique<TestWaveOut>(format, callback, instance, *record);
    });
}

}  // namespace orv::platform::audio
