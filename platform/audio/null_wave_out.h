#pragma once
// The wave-out device without sound, which hands its buffers back at the pace of a real device.
#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/audio/wave_out.h"

namespace orv::platform::audio {

// A device without sound: a thread of its own hands each buffer back once the time it would take
// to play has passed, counted from when the first of a run of buffers arrived, so a writer that
// keeps the queue filled is paced as by a real device. A queue that runs dry starts the count anew.
class NullWaveOut : public WaveOutDevice {
 public:
    NullWaveOut(const WaveFormat& format, WaveOutCallback callback, std::uintptr_t instance);
    ~NullWaveOut() override;

    void Reset() override;
    void Close() override;

 protected:
    void OnQueued(const WaveHeader& header) override;

 private:
    void Play();

    std::condition_variable wake_;
    bool stop_ = false;
    bool reset_ = false;
    std::thread thread_;
};

}  // namespace orv::platform::audio
