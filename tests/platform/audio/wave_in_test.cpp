// The wave-in devices: added buffers are filled in order while the device is started and come back
// once each through the callback, which may add them straight back; a reset hands back every
// queued buffer; the header calls guard a queued buffer. The test device records scripted bytes
// on its own thread, or, opened without one, on the test's when told to; SDL's capture device runs
// on SDL's "dummy" driver, which records silence at real-time pace. Every wait has a bound and
// fails the test when it runs out.

#include "platform/audio/wave_in.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/sdl_wave_in.h"
#include "platform/audio/test_wave_in.h"

namespace orv::platform::audio {
namespace {

// What a device's callback reported. Data messages may come on the device's thread.
struct Recorded {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::uint32_t> messages;
    std::vector<WaveHeader*> headers;
    std::vector<std::vector<std::uint8_t>> bytes;
    bool addBack = true;  // the callback adds each buffer straight back, as the engine's does

    static void Callback(WaveInDevice* device, std::uint32_t message, std::uintptr_t instance, std::uintptr_t param1,
                         std::uintptr_t) {
        auto* self = reinterpret_cast<Recorded*>(instance);
        auto* header = reinterpret_cast<WaveHeader*>(param1);
        bool addBack = false;
        {
            std::lock_guard<std::mutex> guard(self->lock);
            self->messages.push_back(message);
            if (message != kWaveInData) return;
            self->headers.push_back(header);
            self->bytes.emplace_back(header->data, header->data + header->bytesRecorded);
            addBack = self->addBack;
            self->changed.notify_all();
        }
        if (addBack) WaveInAddBuffer(device, header);
    }
    bool WaitFor(std::size_t count) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return headers.size() >= count; });
    }
    void StopAddingBack() {
        std::lock_guard<std::mutex> guard(lock);
        addBack = false;
    }
};

struct Buffers {
    explicit Buffers(std::size_t count) : data(count, std::vector<std::uint8_t>(2048, 0xAA)), headers(count) {
        for (std::size_t i = 0; i < count; ++i) {
            headers[i].data = data[i].data();
            headers[i].bufferLength = 2048;
        }
    }
    void AddAll(WaveInDevice* device) {
        for (WaveHeader& h : headers) {
            ASSERT_EQ(WaveInPrepareHeader(device, &h), WaveResult::kOk);
            ASSERT_EQ(WaveInAddBuffer(device, &h), WaveResult::kOk);
        }
    }
    std::vector<std::vector<std::uint8_t>> data;
    std::vector<WaveHeader> headers;
};

TEST(WaveIn, TheTestDeviceRecordsItsScriptIntoAddedBuffersInOrderOnlyWhileStarted) {
    TestWaveInRecord record;
    UseTestWaveIn(&record);
    Recorded recorded;
    std::unique_ptr<WaveInDevice> device =
        WaveInOpen(WaveFormat{}, &Recorded::Callback, reinterpret_cast<std::uintptr_t>(&recorded));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(record.device, nullptr);
    Buffers buffers(2);
    EXPECT_EQ(WaveInAddBuffer(device.get(), &buffers.headers[0]), WaveResult::kUnprepared);
    buffers.AddAll(device.get());
    EXPECT_EQ(WaveInAddBuffer(device.get(), &buffers.headers[0]), WaveResult::kStillPlaying);
    EXPECT_EQ(WaveInUnprepareHeader(device.get(), &buffers.headers[0]), WaveResult::kStillPlaying);

    // Scripted bytes wait for the start; a script longer than a buffer fills it whole.
    record.device->Feed(std::vector<std::uint8_t>(100, 1));
    record.device->Feed(std::vector<std::uint8_t>(3000, 2));
    record.device->Feed(std::vector<std::uint8_t>(4, 3));
    EXPECT_EQ(device->QueuedCount(), 2u);
    ASSERT_EQ(WaveInStart(device.get()), WaveResult::kOk);
    ASSERT_TRUE(record.device->WaitUntilRecorded(std::chrono::seconds(10)));
    ASSERT_TRUE(recorded.WaitFor(3));
    {
        std::lock_guard<std::mutex> guard(recorded.lock);
        EXPECT_EQ(recorded.headers,
                  (std::vector<WaveHeader*>{&buffers.headers[0], &buffers.headers[1], &buffers.headers[0]}));
        EXPECT_EQ(recorded.bytes[0], std::vector<std::uint8_t>(100, 1));
        EXPECT_EQ(recorded.bytes[1], std::vector<std::uint8_t>(2048, 2));
        EXPECT_EQ(recorded.bytes[2], std::vector<std::uint8_t>(4, 3));
    }
    // Stopped, the device keeps its buffers and records nothing; a reset hands them all back.
    recorded.StopAddingBack();
    ASSERT_EQ(WaveInStop(device.get()), WaveResult::kOk);
    EXPECT_EQ(device->QueuedCount(), 2u);
    ASSERT_EQ(WaveInReset(device.get()), WaveResult::kOk);
    EXPECT_EQ(device->QueuedCount(), 0u);
    ASSERT_TRUE(recorded.WaitFor(5));
    EXPECT_EQ(buffers.headers[1].bytesRecorded, 0u);
    EXPECT_EQ(buffers.headers[1].flags & (kWaveHeaderDone | kWaveHeaderQueued), kWaveHeaderDone);
    EXPECT_EQ(WaveInUnprepareHeader(device.get(), &buffers.headers[1]), WaveResult::kOk);
    WaveInClose(std::move(device));
    EXPECT_EQ(recorded.messages.front(), kWaveInOpen);
    EXPECT_EQ(recorded.messages.back(), kWaveInClose);
    EXPECT_EQ(record.events, (std::vector<std::string>{"open", "start", "stop", "reset", "close"}));
    EXPECT_EQ(record.device, nullptr);

    record.failOpen = true;
    EXPECT_EQ(WaveInOpen(WaveFormat{}, &Recorded::Callback, 0), nullptr);
    record.failOpen = false;
    record.failStart = true;
    device = WaveInOpen(WaveFormat{}, nullptr, 0);
    EXPECT_EQ(WaveInStart(device.get()), WaveResult::kDeviceFailed);
    WaveInClose(std::move(device));
    UseTestWaveIn(nullptr);
    EXPECT_EQ(WaveInStart(nullptr), WaveResult::kNoDevice);
    EXPECT_EQ(WaveInAddBuffer(nullptr, &buffers.headers[0]), WaveResult::kNoDevice);
}

// Without a thread of its own, the test device records only when told, on the caller's thread, by
// the same rules: only while started, only into added buffers, the rest of the script kept.
TEST(WaveIn, TheTestDeviceWithoutAThreadRecordsOnlyWhenToldOnTheCallersThread) {
    TestWaveInRecord record;
    record.onCallersThread = true;
    UseTestWaveIn(&record);
    Recorded recorded;
    std::unique_ptr<WaveInDevice> device =
        WaveInOpen(WaveFormat{}, &Recorded::Callback, reinterpret_cast<std::uintptr_t>(&recorded));
    ASSERT_NE(record.device, nullptr);
    EXPECT_EQ(record.device->thread(), std::thread::id());
    Buffers buffers(1);
    buffers.AddAll(device.get());
    record.device->Feed(std::vector<std::uint8_t>(8, 1));
    EXPECT_EQ(record.device->RecordNow(), 0u);  // not started
    ASSERT_EQ(WaveInStart(device.get()), WaveResult::kOk);
    EXPECT_TRUE(recorded.headers.empty());  // starting records nothing by itself
    record.device->Feed(std::vector<std::uint8_t>(3000, 2));
    EXPECT_EQ(record.device->RecordNow(), 2u);  // the callback added the buffer back each time
    EXPECT_TRUE(record.device->WaitUntilRecorded(std::chrono::milliseconds(0)));
    EXPECT_EQ(recorded.bytes, (std::vector<std::vector<std::uint8_t>>{std::vector<std::uint8_t>(8, 1),
                                                                      std::vector<std::uint8_t>(2048, 2)}));
    // With no buffer added the script waits for one.
    recorded.StopAddingBack();
    record.device->Feed(std::vector<std::uint8_t>(4, 3));
    record.device->Feed(std::vector<std::uint8_t>(4, 4));
    EXPECT_EQ(record.device->RecordNow(), 1u);
    EXPECT_EQ(record.device->RecordNow(), 0u);
    ASSERT_EQ(WaveInAddBuffer(device.get(), &buffers.headers[0]), WaveResult::kOk);
    EXPECT_EQ(record.device->RecordNow(), 1u);
    EXPECT_EQ(recorded.bytes.size(), 4u);
    EXPECT_EQ(recorded.bytes.back(), std::vector<std::uint8_t>(4, 4));
    WaveInClose(std::move(device));
    EXPECT_EQ(record.events, (std::vector<std::string>{"open", "start", "close"}));
    EXPECT_EQ(record.device, nullptr);
    UseTestWaveIn(nullptr);
}

// SDL's capture device on the dummy driver: silence, recorded into the added buffers in order.
TEST(WaveIn, SdlCaptureFillsTheAddedBuffersWhole) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Recorded recorded;
    std::unique_ptr<WaveInDevice> device =
        OpenSdlWaveIn(WaveFormat{}, &Recorded::Callback, reinterpret_cast<std::uintptr_t>(&recorded));
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(device, nullptr);
    Buffers buffers(2);
    buffers.AddAll(device.get());
    ASSERT_EQ(WaveInStart(device.get()), WaveResult::kOk);
    ASSERT_TRUE(recorded.WaitFor(4));
    recorded.StopAddingBack();
    WaveInReset(device.get());
    EXPECT_EQ(device->QueuedCount(), 0u);
    WaveInClose(std::move(device));
    std::lock_guard<std::mutex> guard(recorded.lock);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recorded.headers[i], &buffers.headers[i % 2]) << i;
        EXPECT_EQ(recorded.bytes[i], std::vector<std::uint8_t>(2048, 0)) << i;
    }
}

// Without any device SDL can open there is nothing to record from: opening fails.
TEST(WaveIn, WithoutAMicrophoneOpeningFails) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(WaveInOpen(WaveFormat{}, &Recorded::Callback, 0), nullptr);
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace orv::platform::audio
