/*
 * Keeps regions as rectangle lists in the shared state, looked up by handle. The public functions
 * take the state's mutex, turn handles into records through FindProgramRegion, and leave the
 * rectangle arithmetic to the set functions. The mutex is not recursive, so none of them may be
 * called with it held, while the helpers in the internal namespace rely on the caller holding it.
 */
#include "platform/win/painting/region.h"

#include <algorithm>
#include <mutex>

#include "platform/win/painting/region_internal.h"
#include "platform/win/system/last_error.h"

namespace orv::platform::win {

using internal::RectList;
using internal::Region;
using internal::State;
using internal::TheState;

namespace internal {
namespace {

// Region handles are counted up from here, clear of the window handles' range, and never reused.
constexpr std::uintptr_t kFirstRegionHandle = 0x40000000;
// With serial 3, for example, the handle is 0x40000000 + 4 * 3 = 0x4000000C.
constexpr std::uintptr_t kRegionHandleStep = 4;

}  // namespace

// A region that has an owner window is refused just like a null or unknown handle, so programs
// cannot change or read it through these functions.
Region* FindProgramRegion(State& state, HRGN region) {
    auto found = region == nullptr ? state.regions.end() : state.regions.find(region);
    if (found == state.regions.end() || found->second.ownerWindow != nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &found->second;
}

// The serial advances with each call, which keeps handles distinct. The list is stored in
// canonical form because RegionKind counts its rectangles and EqualRgn compares them one by one.
HRGN NewRegion(State& state, const RectList& rects) {
    auto handle = reinterpret_cast<HRGN>(kFirstRegionHandle + kRegionHandleStep * state.nextRegionSerial++);
    state.regions.emplace(handle, Region{CanonicalRects(rects), nullptr});
    return handle;
}

int RegionKind(const RectList& rects) {
    return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace internal

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    // Corners may come in either order: (10, 20, 5, 8) becomes (5, 8, 10, 20).
    const RECT rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return internal::NewRegion(state, RectList{rect});
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Region* target = internal::FindProgramRegion(state, dest);
    // A null `first` stands for a bad `dest` as well as a bad `a`, so one test covers both.
    Region* first = target == nullptr ? nullptr : internal::FindProgramRegion(state, a);
    if (first == nullptr) return ERROR;
    // Copying returns before `b` is looked up, so `b` may be null or stale here.
    if (mode == RGN_COPY) {
        target->rects = first->rects;
        return internal::RegionKind(target->rects);
    }
    Region* second = internal::FindProgramRegion(state, b);
    if (second == nullptr) return ERROR;
    internal::SetOperation operation{};
    switch (mode) {
        case RGN_AND:
            operation = internal::SetOperation::kAnd;
            break;
        case RGN_OR:
            operation = internal::SetOperation::kOr;
            break;
        case RGN_XOR:
            operation = internal::SetOperation::kXor;
            break;
        case RGN_DIFF:
            operation = internal::SetOperation::kDiff;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
    }
    // The result is complete before it is assigned, so `dest` may be the same region as `a` or
    // `b`. The failures above leave `dest` unchanged.
    target->rects = internal::CombineRects(first->rects, second->rects, operation);
    return internal::RegionKind(target->rects);
}

int GetRgnBox(HRGN region, RECT* box) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Region* found = internal::FindProgramRegion(state, region);
    if (found == nullptr) return ERROR;
    if (box == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    *box = internal::BoundsOfRects(found->rects);
    return internal::RegionKind(found->rects);
}

BOOL PtInRegion(HRGN region, int x, int y) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Region* found = internal::FindProgramRegion(state, region);
    // A bad handle also gives 0, but with the last error set.
    return found != nullptr && internal::RectsContain(found->rects, x, y);
}

int OffsetRgn(HRGN region, int dx, int dy) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Region* found = internal::FindProgramRegion(state, region);
    if (found == nullptr) return ERROR;
    found->rects = internal::OffsetRects(std::move(found->rects), dx, dy);
    return internal::RegionKind(found->rects);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Region* first = internal::FindProgramRegion(state, a);
    Region* second = first == nullptr ? nullptr : internal::FindProgramRegion(state, b);
    if (second == nullptr) return 0;
    return first->rects == second->rects;
}

}  // namespace orv::platform::win
