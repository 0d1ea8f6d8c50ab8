#pragma once
// The frame settings and counters of the render step: the fixed-rate tick, tweening and frame drop,
// frames per second, the frame counter and the settings the program changes with commands.
#include <cstdint>

namespace orv::render::facade {

inline constexpr std::uint32_t kFrameDesktopModeSaved = 0x20;
inline constexpr std::uint32_t kFrameVSync = 0x40;
inline constexpr std::uint32_t kFrameTweening = 0x100;
inline constexpr std::uint32_t kFrameTweenFrameDrop = 0x200;

struct FrameState {
    std::uint32_t flags = kFrameTweening | kFrameTweenFrameDrop;
    std::int32_t targetFps = 60;
    std::uint32_t periodMs = 16;
    std::uint32_t lastTick = 0;
    bool tickDue = false;
    bool dropping = false;
    bool overflow = false;
    std::int32_t dropCount = 0;
    float tweenFraction = 0.0f;
    std::int32_t framesInPeriod = 0;
    std::uint32_t fpsPeriodStart = 0;
    std::int32_t fps = 0;
    float frameTime = 0.0f;
    float previousFrameTime = 0.0f;
    std::uint32_t frameCounter = 0;
    bool animationTweening = false;
    std::int32_t maxOcclusionDelay = 2;
    std::int32_t trianglesLastFrame = 0;
    float targetTime = 0.0f;
};

// Constant-initialised, and read inline: every transform change reads the frame counter.
extern FrameState gFrameState;
inline FrameState& Frame() { return gFrameState; }

// Puts every frame setting and counter back to its start value; the desktop-mode-saved flag stays
// (it belongs to the display, not the frame).
void ResetFrameSettings();

// Tweening and frame drop switched on with their drop state cleared (the first DX window).
void StartTweening();

}  // namespace orv::render::facade
