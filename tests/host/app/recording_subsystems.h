#pragma once
// A stand-in for the subsystems that the main-loop step and the shutdown call: it records every
// step by name, in order, and answers the queries from its settings.

#include <deque>
#include <string>
#include <vector>

#include "host/app/lifecycle/engine_hooks.h"

namespace orv::test {

using namespace orv::host;

class RecordingSubsystems : public EngineSubsystems {
 public:
#define ENGINE_STEP(name, fallback, what) \
    void name() override { trace.push_back(#name); }
#define ENGINE_HOOK(name, result, parameters, fallback, what)
#include "host/app/lifecycle/engine_hooks.def"
#undef ENGINE_HOOK
#undef ENGINE_STEP

    bool TweeningOn() override { return tweening; }
    bool FixedRateTickFlag() override { return tickFlag; }
    bool RunRenderFrameStep() override {
        trace.push_back("RunRenderFrameStep");
        return renderTickFires;
    }
    void MixSoundOutput(bool) override { trace.push_back("MixSoundOutput"); }
    bool PhysicsThreadRunning() override { return physicsThread; }
    std::uint32_t PhysicsFrameNumber() override { return physicsFrame; }
    void StepEveryPhysicsWorld(float) override { trace.push_back("StepEveryPhysicsWorld"); }
    CpuTracking GetCpuTracking() override { return cpu; }
    bool TakeCpuSample(float& usage) override {
        if (samples.empty()) return false;
        usage = samples.front();
        samples.pop_front();
        return true;
    }
    bool HighPerformanceMode() override { return highPerformance; }
    void SleepAndMarkYield(std::uint32_t ms) override { trace.push_back("Sleep " + std::to_string(ms)); }

    std::vector<std::string> trace;
    bool tweening = true;
    bool tickFlag = false;
    bool renderTickFires = false;
    bool physicsThread = false;
    bool highPerformance = false;
    std::uint32_t physicsFrame = 0;
    CpuTracking cpu;
    std::deque<float> samples;
};

// Installs a recorder for the lifetime of the object.
struct InstalledRecorder {
    RecordingSubsystems recorder;
    InstalledRecorder() { host::SetEngineSubsystems(&recorder); }
    ~InstalledRecorder() { host::SetEngineSubsystems(nullptr); }
};

}  // namespace orv::test
