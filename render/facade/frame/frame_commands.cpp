// The frame commands: target frame rate, tweening, frame drop, vertical sync, animation tweening,
// the occlusion delay, frames per second and triangle counts.
#include "gen/commands/render_facade.h"
#include "platform/clock/engine_clock.h"
#include "render/facade/frame/frame_state.h"
#include "render/facade/windows/dx_windows.h"

namespace orv::cmd {

using namespace orv::render::facade;

namespace {
// Flips the flag only when the request differs from its current state, so repeating a setting
// leaves a running drop sequence alone. Just the low byte of the argument counts: 256 reads as
// off. A real change clears the drop state, so drops counted under the old setting don't carry
// over.
void ToggleFlag(std::uint32_t flag, std::int32_t on) {
    FrameState& frame = Frame();
    if (((frame.flags & flag) != 0) == ((on & 0xFF) != 0)) return;
    frame.flags ^= flag;
    frame.dropping = false;
    frame.overflow = false;
    frame.dropCount = 0;
}
std::int32_t Truth(bool value) { return value ? 1 : 0; }
}  // namespace

std::int32_t GetFPS(std::uintptr_t window) {
    if (window == 0) return Frame().fps;
    const DXWindowRecord* record = GetDXWindowRecord(window);
    return record != nullptr ? record->fps : 0;
}
std::int32_t GetTrisRendered() { return Frame().trianglesLastFrame; }
std::int32_t GetMaxLights() { return 0; }
std::int32_t Set3DTargetFPS(std::int32_t fps) {
    std::uint32_t rate = static_cast<std::uint32_t>(fps);
    // The unsigned cast turns negative input into a huge number, so -5 ends at 1000 while 0
    // becomes 1.
    rate = rate < 1 ? 1 : rate > 1000 ? 1000 : rate;
    Frame().targetFps = static_cast<std::int32_t>(rate);
    // Rounded down to whole milliseconds: 60 gives 16. The clamp to 1..1000 keeps this divisor
    // above zero and the period at 1 or more, which matters because the frame step divides by it.
    Frame().periodMs = 1000 / rate;
    return static_cast<std::int32_t>(Frame().periodMs);
}
void Set3DTargetTime(float time) { Frame().targetTime = time; }
void Set3DTweening(std::int32_t on) { ToggleFlag(kFrameTweening, on); }
void Set3DTweenFrameDrop(std::int32_t on) { ToggleFlag(kFrameTweenFrameDrop, on); }
void Set3DAnimationTweening(std::int32_t on) { Frame().animationTweening = (on & 0xFF) != 0; }
void Set3DVSync(std::int32_t on) {
    if ((on & 0xFF) != 0)
        Frame().flags |= kFrameVSync;
    else
        Frame().flags &= ~kFrameVSync;
}
void Set3DMaxOcclusionDelay(std::int32_t frames) { Frame().maxOcclusionDelay = frames; }
std::int32_t Get3DTargetFPS() { return Frame().targetFps; }
float Get3DTargetTime() { return Frame().targetTime; }
std::int32_t Get3DTweening() { return Truth((Frame().flags & kFrameTweening) != 0); }
std::int32_t Get3DTweenFrameDrop() { return Truth((Frame().flags & kFrameTweenFrameDrop) != 0); }
std::int32_t Get3DAnimationTweening() { return Truth(Frame().animationTweening); }
std::int32_t Get3DVSync() { return Truth((Frame().flags & kFrameVSync) != 0); }
std::int32_t Get3DMaxOcclusionDelay() { return Frame().maxOcclusionDelay; }
// Moves the tick base to now, which discards any backlog; the next tick comes once more than a
// full period has passed.
void Reset3DTweening() {
    FrameState& frame = Frame();
    frame.lastTick = platform::clock::GetTickMs();
    frame.tickDue = false;
    frame.dropping = false;
    frame.overflow = false;
    frame.dropCount = 0;
}
// With tweening off, every frame counts as a tick; otherwise this reads what the last frame step
// or reset left behind.
std::int32_t Do3DTweening() {
    const FrameState& frame = Frame();
    return Truth((frame.flags & kFrameTweening) == 0 || frame.tickDue);
}

}  // namespace orv::cmd
