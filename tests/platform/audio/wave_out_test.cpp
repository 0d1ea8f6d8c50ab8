// The wave-out devices: buffers come back once each, oldest first, through the callback; a reset
// hands every queued buffer back before it returns; the header calls guard a queued buffer. The
// null device and SDL's (on SDL's own "dummy" driver, which plays nowhere at real-time pace) run
// their own threads, so these tests wait for the callbacks without timing them.

#include "platform/audio/wave_out.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/null_wave_out.h"
#include "platform/audio/sdl_wave_out.h"
#include "platform/audio/test_wave_out.h"

namespace orv::platform::audio {
namespace {

// What a device's callback reported: the headers handed back, in order.
struct Returns {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<WaveHeader*> headers;
    std::vector<std::uint32_t> messages;

    static void Callback(WaveOutDevice*, std::uint32_t message, std::uintptr_t instance, std::uintptr_t header,
                         std::uintptr_t) {
        auto* self = reinterpret_cast<Returns*>(instance);
        std::lock_guard<std::mutex> guard(self->lock);
        self->messages.push_back(message);
        self->headers.push_back(reinterpret_cast<WaveHeader*>(header));
        self->changed.notify_all();
    }
    // Waits (for at most a minute, which only a broken device reaches) until `count` came back.
    bool WaitFor(std::size_t count) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(60), [&] { return headers.size() >= count; });
    }
    std::vector<WaveHeader*> Taken() {
        std::lock_guard<std::mutex> guard(lock);
        return headers;
    }
};

struct Buffers {
    explicit Buffers(std::size_t count) : data(count, std::vector<std::uint8_t>(2048, 7)), headers(count) {
        for (std::size_t i = 0; i < count; ++i) {
            headers[i].data = data[i].data();
            headers[i].bufferLength = 2048;
        }
    }
    std::vector<WaveHeader*> Pointers() {
        std::vector<WaveHeader*> out;
        for (WaveHeader& h : headers) out.push_back(&h);
        return out;
    }
    std::vector<std::vector<std::uint8_t>> data;
    std::vector<WaveHeader> headers;
};

void WriteAll(WaveOutDevice* device, Buffers& buffers) {
    for (WaveHeader& h : buffers.headers) {
        ASSERT_EQ(WaveOutPrepareHeader(device, &h), WaveResult::kOk);
        ASSERT_EQ(WaveOutWrite(device, &h), WaveResult::kOk);
    }
}

TEST(WaveOut, TheTestDeviceHandsBuffersBackOnlyWhenToldAndGuardsQueuedOnes) {
    TestWaveOutRecord record;
    UseTestWaveOut(&record);
    Returns returns;
    std::unique_ptr<WaveOutDevice> device =
        WaveOutOpen(WaveFormat{}, &Returns::Callback, reinterpret_cast<std::uintptr_t>(&returns));
    ASSERT_NE(device, nullptr);
    Buffers buffers(3);
    EXPECT_EQ(WaveOutWrite(device.get(), &buffers.headers[0]), WaveResult::kUnprepared);
    WriteAll(device.get(), buffers);
    EXPECT_EQ(WaveOutWrite(device.get(), &buffers.headers[0]), WaveResult::kStillPlaying);
    EXPECT_EQ(WaveOutUnprepareHeader(device.get(), &buffers.headers[0]), WaveResult::kStillPlaying);
    EXPECT_EQ(record.blocks.size(), 3u);
    EXPECT_TRUE(returns.Taken().empty());
    EXPECT_EQ(record.device->Complete(2), 2u);
    EXPECT_EQ(returns.Taken(), (std::vector<WaveHeader*>{&buffers.headers[0], &buffers.headers[1]}));
    EXPECT_EQ(buffers.headers[0].flags & (kWaveHeaderDone | kWaveHeaderQueued), kWaveHeaderDone);
    EXPECT_EQ(WaveOutUnprepareHeader(device.get(), &buffers.headers[0]), WaveResult::kOk);
    EXPECT_EQ(WaveOutReset(device.get()), WaveResult::kOk);
    EXPECT_EQ(returns.Taken().size(), 3u);
    EXPECT_EQ(returns.messages, std::vector<std::uint32_t>(3, kWaveOutDone));
    WaveOutClose(std::move(device));
    EXPECT_EQ(record.events, (std::vector<std::string>{"open", "reset", "close"}));
    record.failOpen = true;
    EXPECT_EQ(WaveOutOpen(WaveFormat{}, &Returns::Callback, 0), nullptr);
    UseTestWaveOut(nullptr);
}

// The null device and the SDL device play on threads of their own: everything written comes back
// in order, and a reset hands back at once what is still queued.
TEST(WaveOut, RealTimeDevicesHandEveryBufferBackInOrder) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case {
        const char* name;
        std::unique_ptr<WaveOutDevice> (*open)(Returns&);
    };
    const Case cases[] = {
        {"null",
         [](Returns& r) -> std::unique_ptr<WaveOutDevice> {
             return std::make_unique<NullWaveOut>(WaveFormat{}, &Returns::Callback,
                                                  reinterpret_cast<std::uintptr_t>(&r));
         }},
        {"SDL",
         [](Returns& r) {
             return OpenSdlWaveOut(WaveFormat{}, &Returns::Callback, reinterpret_cast<std::uintptr_t>(&r));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct sigaction interruptBefore {};
        ::sigaction(SIGINT, nullptr, &interruptBefore);
        Returns returns;
        std::unique_ptr<WaveOutDevice> device = c.open(returns);
        ASSERT_NE(device, nullptr);
        // Opening sound leaves the process's own handling of interrupts as it was.
        struct sigaction interruptAfter {};
        ::sigaction(SIGINT, nullptr, &interruptAfter);
        EXPECT_EQ(interruptAfter.sa_handler, interruptBefore.sa_handler);
        Buffers played(4);
        WriteAll(device.get(), played);
        ASSERT_TRUE(returns.WaitFor(4));
        EXPECT_EQ(returns.Taken(), played.Pointers());
        // 200 buffers play for 2.3 seconds; the reset does not wait for them.
        Buffers queued(200);
        WriteAll(device.get(), queued);
        WaveOutReset(device.get());
        EXPECT_EQ(device->QueuedCount(), 0u);
        ASSERT_TRUE(returns.WaitFor(204));
        std::vector<WaveHeader*> all = played.Pointers();
        for (WaveHeader* h : queued.Pointers()) all.push_back(h);
        EXPECT_EQ(returns.Taken(), all);
        WaveOutClose(std::move(device));
    }
    ::unsetenv("SDL_AUDIODRIVER");
}

// Without any device SDL can open, wave-out still opens: the null device stands in.
TEST(WaveOut, TheDefaultOpenerFallsBackToTheNullDevice) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Returns returns;
    std::unique_ptr<WaveOutDevice> device =
        WaveOutOpen(WaveFormat{}, &Returns::Callback, reinterpret_cast<std::uintptr_t>(&returns));
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(device, nullptr);
    EXPECT_NE(dynamic_cast<NullWaveOut*>(device.get()), nullptr);
    WaveOutClose(std::move(device));
}

}  // namespace
}  // namespace orv::platform::audio
