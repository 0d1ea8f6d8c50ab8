#pragma once
// Queries: occlusion queries count the samples that pass the depth and stencil tests between Begin
// and End; primitive queries count the primitives the vertex stages (after tessellation, when a
// program tessellates) hand on to clipping; event queries tell when the context has finished
// everything issued before them.
#include <cstdint>
#include <memory>

namespace orv::platform::gfx {

enum class QueryStatus {
    kReady,     // the answer is there
    kNotReady,  // asked again later, it will be
    kFailed,    // there is no answer (never issued, or the context is not open)
};

class OcclusionQuery {
 public:
    static std::unique_ptr<OcclusionQuery> Create();  // null when the context is not open
    ~OcclusionQuery();
    OcclusionQuery(const OcclusionQuery&) = delete;
    OcclusionQuery& operator=(const OcclusionQuery&) = delete;

    // Starts counting. False while this or another occlusion query is counting (one at a time).
    bool Begin();
    // Stops counting. False when this query was not counting.
    bool End();
    // The count of the last Begin/End: kReady with *samples set, kNotReady while the context is
    // still drawing (flush: send pending drawing on its way, so that the answer comes), kFailed
    // before the first End or while counting.
    QueryStatus Result(bool flush, std::uint64_t* samples);

 private:
    explicit OcclusionQuery(unsigned name) : name_(name) {}
    unsigned name_;
    bool counting_ = false;
    bool ended_ = false;
};

class PrimitivesQuery {
 public:
    static std::unique_ptr<PrimitivesQuery> Create();  // null when the context is not open
    ~PrimitivesQuery();
    PrimitivesQuery(const PrimitivesQuery&) = delete;
    PrimitivesQuery& operator=(const PrimitivesQuery&) = delete;

    // Starts counting. False while this or another primitives query is counting (one at a time).
    bool Begin();
    // Stops counting. False when this query was not counting.
    bool End();
    // The count of the last Begin/End, waiting for it; kFailed before the first End or while counting.
    QueryStatus Wait(std::uint64_t* primitives);

 private:
    explicit PrimitivesQuery(unsigned name) : name_(name) {}
    unsigned name_;
    bool counting_ = false;
    bool ended_ = false;
};

class EventQuery {
 public:
    static std::unique_ptr<EventQuery> Create();  // null when the context is not open
    ~EventQuery();
    EventQuery(const EventQuery&) = delete;
    EventQuery& operator=(const EventQuery&) = delete;

    // Marks the point in the context's work to wait for (again: a later point).
    bool Issue();
    // kReady once everything issued before the mark is finished, kNotReady before (flush: send
    // pending work on its way), kFailed when never issued.
    QueryStatus Poll(bool flush);
    // Waits, asleep, until everything issued before the mark is finished (pending work is sent on
    // its way first): kReady then, kFailed when never issued or when the wait fails.
    QueryStatus Wait();

 private:
    EventQuery() = default;
    void* fence_ = nullptr;  // the OpenGL sync object of the last Issue
};

}  // namespace orv::platform::gfx
