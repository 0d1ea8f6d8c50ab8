#pragma once
// Occlusion queries: an entity is tested for visibility by drawing its bounding box inside an
// occlusion query. Queries answer late, so each test stays as an OcclusionRecord on the entity's
// holder (its batch counter record) until it answers; the verdict (the holder's occluded bit) comes
// from the newest answered test, and a test older than the maximum occlusion delay is waited for.
#include <cstdint>

#include "base/intrusive_list.h"
#include "render/core/render_pools.h"
#include "render/facade/device/facade_objects.h"

namespace orv::scene {
struct EntityRecord;
}
namespace orv::services {
struct TimerObject;
}

namespace orv::render::core {

struct OcclusionHolder;
struct RenderPass;

inline constexpr std::uint32_t kMaxIdleOcclusionRecords = 100;

// Record flags.
inline constexpr std::uint32_t kOcclusionIdle = 1;
inline constexpr std::uint32_t kOcclusionPending = 2;

struct OcclusionRecord {
    ListNode<OcclusionRecord> poolLink;    // the active list, or the idle pool
    ListNode<OcclusionRecord> holderLink;  // its holder's pending or resolved list
    std::uint32_t flags = 0;
    OcclusionHolder* holder = nullptr;
    facade::IMosk3DQuery9* query = nullptr;  // counted
    std::uint32_t issueFrame = 0;
};
using OcclusionRecordList = CountedList<OcclusionRecord, &OcclusionRecord::holderLink>;

// Holder flags (the bit this code owns).
inline constexpr std::uint32_t kHolderOccluded = 2;

// What an entity's batch counter record carries for its tests: its link in the list of holders with
// pending tests, the flags word whose occluded bit is set and cleared only here, and the resolved and
// pending records (pending in issue order, newest last).
struct OcclusionHolder {
    ListNode<OcclusionHolder> pendingHoldersLink;
    std::uint32_t flags = 0;
    OcclusionRecordList resolved;
    OcclusionRecordList pending;
};

// Issues a test of the entity's box for the holder in the current pass: takes a record (the holder's
// first resolved one, else an idle one, else a new one with a new occlusion query), marks it pending
// with the current render frame as issue frame and files a box item into bucket 2 of the pass. False
// (nothing filed, no record left behind) when occlusion queries are not usable, the box is not valid
// or no record, query or item can be had.
bool IssueOcclusionTest(RenderPass& pass, OcclusionHolder& holder, scene::EntityRecord* entity, const BoundingBox& box);
// Draws every box of the list inside its record's query and returns the items to pool 1.
void DrawOcclusionBoxes(CountedList<OcclusionBoxItem, &OcclusionBoxItem::poolLink>& boxes);
// Reads the answers of the holder's pending tests and sets or clears its occluded bit.
void PollOcclusionQueries(OcclusionHolder& holder);
// The frame's poll: PollOcclusionQueries for every holder with pending tests, each holder's
// successor taken before its poll (a poll that settles every test takes the holder off the list).
void PollActiveOcclusionQueries();
// Detaches the record from its holder and pools it (with its query) or deletes it.
void ReleaseOcclusionRecord(OcclusionRecord* record);
// Unlinks the record from the pool or the active list, releases its query and frees it.
void DeleteOcclusionRecord(OcclusionRecord* record);
// Every record of both of the holder's lists released (the holder's entity is destroyed).
void ReleaseHolderOcclusionRecords(OcclusionHolder& holder);

// The frame renderer's query records: a counted event query, a timer of the clock service with the
// function that deletes it, and a time limit.
struct FrameQueryRecord {
    ListNode<FrameQueryRecord> link;
    facade::IMosk3DQuery9* query = nullptr;
    services::TimerObject* timer = nullptr;
    void (*deleteTimer)(services::TimerObject* timer) = nullptr;
    std::uint32_t limitMs = 0;
    std::uint32_t issuedMs = 0;  // the engine clock when the query was issued
};
// Links a record made by the frame renderer into the frame-query list.
void AddFrameQueryRecord(FrameQueryRecord* record);
// Unlinks it, releases its query, deletes its timer and frees it.
void DeleteQueryRecord(FrameQueryRecord* record);
// The oldest record, or null.
FrameQueryRecord* FirstFrameQueryRecord();

// Before a device reset and at shutdown: every frame-query record deleted; then every attached
// occlusion record released, and every pooled record deleted.
void DeleteQueuedQueries();
void DetachAndDeleteOcclusionRecords();

// For tests and bookkeeping.
std::uint32_t ActiveOcclusionRecordCount();
std::uint32_t IdleOcclusionRecordCount();
std::uint32_t PendingHolderCount();
std::uint32_t FrameQueryRecordCount();

}  // namespace orv::render::core
