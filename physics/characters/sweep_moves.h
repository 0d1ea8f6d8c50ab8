#pragma once
// The sweeps of a character on the stepping thread, with the movement lock released and the
// context marked running: gravity added to the target, one convex sweep from start to target, the
// resolution of a hit into a slide, and the two responses (slide, stop). Each leaves the entity's
// place in `result`.
#include "physics/characters/sweep_context.h"

namespace orv::physics {

// At most this many sweeps make one slide, stairs hits included.
inline constexpr int kMaxSlideSweeps = 8;

void ApplySweepGravity(EntSweepContext& context);
// One sweep from start to target; true on a hit (reported to the contact hook).
bool ConvexSweepStep(EntSweepContext& context);
void ResolveSweepHit(EntSweepContext& context);
void SweepEntSlide(EntSweepContext& context, bool limitSlope);
void SweepEntStop(EntSweepContext& context);

}  // namespace orv::physics
