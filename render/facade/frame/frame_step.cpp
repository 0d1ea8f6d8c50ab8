/*
 * Runs one render step: picks what to draw, readies the device, advances the fixed-rate tick, then
 * either drops the frame or draws it under the scene lock. All of it works on the one state record
 * that the frame commands also change, so a new rate or flag counts from the next step. A run of
 * dropped ticks spans several steps, carried between them by the drop counter and its two flags.
 */
#include "render/facade/frame/frame_step.h"

#include <mutex>

#include "base/millisecs.h"
#include "host/app/state/developer_data.h"
#include "host/threads/program_threads.h"
#include "platform/clock/engine_clock.h"
#include "render/facade/device/device_lifecycle.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/windows/dx_windows.h"

namespace orv::render::facade {

constinit FrameState gFrameState;

namespace {

using DrawCallback = std::uint8_t (*)(float tweenFraction);

enum class DrawChoice { kCell, kDefault, kNothing };

bool DrawDefault() { return DrawAllDXWindows(); }

}  // namespace

void ResetFrameSettings() {
    const std::uint32_t saved = gFrameState.flags & kFrameDesktopModeSaved;
    gFrameState = FrameState{};
    gFrameState.flags |= saved;
}

void StartTweening() {
    gFrameState.flags |= kFrameTweening | kFrameTweenFrameDrop;
    gFrameState.dropping = false;
    gFrameState.overflow = false;
    gFrameState.dropCount = 0;
}

bool RenderFrameStep(bool* tickDue) {
    FrameState& frame = gFrameState;
    if (tickDue != nullptr) *tickDue = false;
    // Longest drop count a run may start with: 5 at 60 frames per second, and 0 below 12, where no
    // run starts.
    const std::int32_t dropCap = frame.targetFps / 12;
    const auto cell = reinterpret_cast<DrawCallback>(host::ReadDeveloperCell(host::kFrameDrawCallbackCell));
    DrawChoice choice = DrawChoice::kDefault;
    if (cell != nullptr)
        choice = DrawChoice::kCell;
    else if (Facade().device == nullptr) {
        // Without callback or device, open windows still get the readiness check and timing but no
        // drawing. With no windows either, only a lost device keeps the step going.
        if (!DxWindows().empty())
            choice = DrawChoice::kNothing;
        else if (Facade().lostDevice == nullptr)
            return false;
    }
    const bool ready = EnsureDeviceReady(nullptr);
    const std::uint32_t now = platform::clock::GetTickMs();
    // Unsigned subtraction keeps the interval right when the tick count wraps round.
    if (now - frame.fpsPeriodStart >= 1000) {
        frame.fps = frame.framesInPeriod;
        frame.framesInPeriod = 0;
        frame.fpsPeriodStart = now;
    }
    frame.tickDue = false;
    if ((frame.flags & kFrameTweening) == 0) {
        frame.tweenFraction = 1.0f;
    } else {
        const std::uint32_t elapsed = now - frame.lastTick;
        if (elapsed > frame.periodMs) {
            frame.tickDue = true;
            if (tickDue != nullptr) *tickDue = true;
            bool drop = false;
            if ((frame.flags & kFrameTweenFrameDrop) == 0) {
                // Takes all whole periods at once and keeps the remainder: 50 ms at a period of 16
                // advances the base by 48.
                frame.lastTick += elapsed / frame.periodMs * frame.periodMs;
            } else {
                frame.lastTick += frame.periodMs;
                if (frame.dropCount > 0) {
                    --frame.dropCount;
                    drop = true;
                } else if (!frame.dropping) {
                    // A run starts only when the backlog holds more than this one tick: an ordinary
                    // tick (less than two periods late) draws.
                    std::int32_t steps = static_cast<std::int32_t>(elapsed / frame.periodMs) - 1;
                    if (steps > dropCap) {
                        steps = dropCap;
                        frame.overflow = true;
                    }
                    if (steps > 0) {
                        // With 70 ms elapsed and a period of 16, steps is 70 / 16 - 1 = 3: this
                        // tick drops, and so do the next three.
                        frame.dropCount = steps;
                        frame.dropping = true;
                        drop = true;
                    }
                } else {
                    frame.dropping = false;
                    // The tick after a run draws. If the cap cut the run short, the rest of the
                    // backlog is discarded here, or another run could follow at once.
                    if (frame.overflow) {
                        frame.overflow = false;
                        frame.lastTick = now;
                    }
                }
            }
            // A dropped tick still advances the frame counter, but leaves the tween fraction and
            // frame time as they were.
            if (drop) {
                frame.dropping = true;
                ++frame.frameCounter;
                return true;
            }
        } else {
            frame.dropping = false;
        }
        // Uses the time measured before the base moved, so a step that takes a tick gets 1, while
        // 8 ms of 16 gives 0.5.
        const float fraction = static_cast<float>(elapsed) / static_cast<float>(frame.periodMs);
        frame.tweenFraction = fraction >= 1.0f ? 1.0f : fraction;
    }
    bool answer = false;
    if (ready) {
        frame.previousFrameTime = frame.frameTime;
        // The engine clock, not the tick count: counted from start-up, the float keeps its precision.
        frame.frameTime = static_cast<float>(GetMillisecs()) / 1000.0f;
        std::recursive_mutex* lock = host::SceneDrawLock();
        if (lock != nullptr) lock->lock();
        bool drew = true;
        if (choice == DrawChoice::kCell)
            drew = (cell(frame.tweenFraction) & 0xFF) != 0;
        else if (choice == DrawChoice::kDefault)
            drew = DrawDefault();
        if (drew) ++frame.framesInPeriod;
        if (lock != nullptr) lock->unlock();
        answer = true;
    }
    // Frames drawn between ticks share one counter value.
    if ((frame.flags & kFrameTweening) == 0 || frame.tickDue) ++frame.frameCounter;
    return answer;
}

}  // namespace orv::render::facade
