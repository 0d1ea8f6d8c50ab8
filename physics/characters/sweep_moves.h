#pragma once
// The sweeps of a character on the stepping thread, with the movement lock released and the
// context marked running: gravity added to the target, one convex sweep from start to target, the
// resolution of a hit into a slide, and the two responses (slide, stop). Each leaves the entity's
// place in `result`.
#include <cstdint>

#include "physics/characters/sweep_context.h"

namespace orv::physics {

// At most this many sweeps make one slide, stairs hits included.
inline constexpr int kMaxSlideSweeps = 8;

void ApplySweepGravity(EntSweepContext& context, SweepScratch& scratch);
// One sweep from start to target; true on a hit (reported to the contact hook).
bool ConvexSweepStep(EntSweepContext& context, SweepScratch& scratch);
void ResolveSweepHit(EntSweepContext& context, SweepScratch& scratch);
// The number of convex sweeps made since the program started (each call of the world's
// convexSweepTest), for tests and benchmarks to see how many a move took.
std::uint64_t ConvexSweepCount();
// Each sweep works in `scratch`, which it leaves with no saved hit.
void SweepEntSlide(EntSweepContext& context, SweepScratch& scratch, bool limitSlope);
void SweepEntStop(EntSweepContext& context, SweepScratch& scratch);

}  // namespace orv::physics
