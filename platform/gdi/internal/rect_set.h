#pragma once
// Sets of points made of rectangles: the geometry of regions and update regions. Internal to
// platform/gdi and platform/win; pure functions, no state.
//
// A set is kept in one canonical form: disjoint rectangles in bands from top to bottom, each band
// a run of rectangles of the same top and bottom from left to right, with touching rectangles of a
// band merged and equal neighbouring bands merged. Two sets of the same points therefore have the
// same rectangle list. Rectangles are half-open: they hold left <= x < right, top <= y < bottom.
#include <vector>

#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

using RectList = std::vector<RECT>;

enum class SetOperation { kAnd, kOr, kXor, kDiff };

// The combination of two sets (in any form) in canonical form. The work grows with the number of
// horizontal bands times the number of rectangles, so a region built row by row from an image's
// runs stays quick.
RectList CombineRects(const RectList& a, const RectList& b, SetOperation operation);

// The set in canonical form (empty rectangles dropped, overlaps merged).
RectList CanonicalRects(const RectList& rects);

// The smallest rectangle holding the set; all zero for an empty set.
RECT BoundsOfRects(const RectList& rects);

bool RectsContain(const RectList& rects, LONG x, LONG y);

RectList OffsetRects(RectList rects, LONG dx, LONG dy);

}  // namespace orv::platform::win::internal
