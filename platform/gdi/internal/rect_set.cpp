#include "platform/gdi/internal/rect_set.h"

#include <algorithm>

namespace orv::platform::win::internal {
namespace {

// The tops and bottoms of the rectangles of both sets, sorted, each once.
std::vector<LONG> HorizontalEdges(const RectList& a, const RectList& b) {
    std::vector<LONG> edges;
    for (const RectList* list : {&a, &b})
        for (const RECT& r : *list) {
            if (r.left >= r.right || r.top >= r.bottom) continue;
            edges.push_back(r.top);
            edges.push_back(r.bottom);
        }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

bool Apply(SetOperation operation, bool inA, bool inB) {
    switch (operation) {
        case SetOperation::kAnd:
            return inA && inB;
        case SetOperation::kOr:
            return inA || inB;
        case SetOperation::kXor:
            return inA != inB;
        case SetOperation::kDiff:
            return inA && !inB;
    }
    return false;
}

struct Span {
    LONG left;
    LONG right;
    bool operator==(const Span&) const = default;
};

// The x-intervals that the set covers in the band starting at y, sorted and merged. The bands lie
// between consecutive top and bottom edges, so a rectangle covers a band wholly when it holds y.
std::vector<Span> Coverage(const RectList& rects, LONG y) {
    std::vector<Span> spans;
    for (const RECT& r : rects)
        if (r.left < r.right && r.top <= y && y < r.bottom) spans.push_back(Span{r.left, r.right});
    std::sort(spans.begin(), spans.end(), [](const Span& p, const Span& q) { return p.left < q.left; });
    std::vector<Span> merged;
    for (const Span& span : spans) {
        if (!merged.empty() && span.left <= merged.back().right)
            merged.back().right = std::max(merged.back().right, span.right);
        else
            merged.push_back(span);
    }
    return merged;
}

// Whether the sorted, merged spans hold x; `at` walks forward with x, which only grows.
bool Holds(const std::vector<Span>& spans, std::size_t& at, LONG x) {
    while (at < spans.size() && spans[at].right <= x) ++at;
    return at < spans.size() && spans[at].left <= x;
}

// The operation applied to two covered bands: every edge of either cuts the band into pieces that
// lie wholly inside or outside each, so a piece's left end tells its membership.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, SetOperation operation) {
    std::vector<LONG> xs;
    for (const std::vector<Span>* list : {&a, &b})
        for (const Span& span : *list) {
            xs.push_back(span.left);
            xs.push_back(span.right);
        }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> spans;
    std::size_t atA = 0, atB = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const bool inA = Holds(a, atA, xs[i]);
        const bool inB = Holds(b, atB, xs[i]);
        if (!Apply(operation, inA, inB)) continue;
        if (!spans.empty() && spans.back().right == xs[i])
            spans.back().right = xs[i + 1];
        else
            spans.push_back(Span{xs[i], xs[i + 1]});
    }
    return spans;
}

}  // namespace

RectList CombineRects(const RectList& a, const RectList& b, SetOperation operation) {
    // Band by band between the sets' horizontal edges; equal neighbouring bands become one.
    const std::vector<LONG> ys = HorizontalEdges(a, b);
    RectList result;
    std::vector<Span> previousSpans;
    std::size_t previousBandStart = 0;
    LONG previousBottom = 0;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        const std::vector<Span> spans = CombineSpans(Coverage(a, ys[j]), Coverage(b, ys[j]), operation);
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
    return std::any_of(rects.begin(), rects.end(),
                       [x, y](const RECT& r) { return r.left <= x && x < r.right && r.top <= y && y < r.bottom; });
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
