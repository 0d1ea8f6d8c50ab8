#include "platform/gdi/internal/rect_set.h"

#include <algorithm>

namespace orv::platform::win::internal {
namespace {

std::vector<LONG> Edges(const RectList& a, const RectList& b, bool horizontal) {
    std::vector<LONG> edges;
    for (const RectList* list : {&a, &b})
        for (const RECT& r : *list) {
            if (r.left >= r.right || r.top >= r.bottom) continue;
            edges.push_back(horizontal ? r.left : r.top);
            edges.push_back(horizontal ? r.right : r.bottom);
        }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

bool Apply(SetOperation operation, bool inA, bool inB) {
    switch (operation) {
        case SetOperation::kAnd: return inA && inB;
        case SetOperation::kOr: return inA || inB;
        case SetOperation::kXor: return inA != inB;
        case SetOperation::kDiff: return inA && !inB;
    }
    return false;
}

struct Span {
    LONG left;
    LONG right;
    bool operator==(const Span&) const = default;
};

}  // namespace

RectList CombineRects(const RectList& a, const RectList& b, SetOperation operation) {
    // Every edge of either set cuts the plane into cells that lie wholly inside or wholly outside
    // each rectangle, so a cell's top-left corner tells its membership.
    const std::vector<LONG> xs = Edges(a, b, true);
    const std::vector<LONG> ys = Edges(a, b, false);
    RectList result;
    std::vector<Span> previousSpans;
    std::size_t previousBandStart = 0;
    LONG previousBottom = 0;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        std::vector<Span> spans;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            if (!Apply(operation, RectsContain(a, xs[i], ys[j]), RectsContain(b, xs[i], ys[j]))) continue;
            if (!spans.empty() && spans.back().right == xs[i])
                spans.back().right = xs[i + 1];
            else
                spans.push_back(Span{xs[i], xs[i + 1]});
        }
        if (spans.empty()) {
            previousSpans.clear();
            continue;
        }
        if (spans == previousSpans && previousBottom == ys[j]) {
            for (std::size_t k = previousBandStart; k < result.size(); ++k) result[k].bottom = ys[j + 1];
        } else {
            previousBandStart = result.size();
            for (const Span& span : spans) result.push_back(RECT{span.left, ys[j], span.right, ys[j + 1]});
            previousSpans = spans;
        }
        previousBottom = ys[j + 1];
    }
    return result;
}

RectList CanonicalRects(const RectList& rects) { return CombineRects(rects, {}, SetOperation::kOr); }

RECT BoundsOfRects(const RectList& rects) {
    if (rects.empty()) return RECT{0, 0, 0, 0};
    RECT bounds = rects.front();
    for (const RECT& r : rects) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    return bounds;
}

bool RectsContain(const RectList& rects, LONG x, LONG y) {
    return std::any_of(rects.begin(), rects.end(), [x, y](const RECT& r) {
        return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
    });
}

RectList OffsetRects(RectList rects, LONG dx, LONG dy) {
    for (RECT& r : rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    return rects;
}

}  // namespace orv::platform::win::internal
