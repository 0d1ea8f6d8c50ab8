#pragma once
// The contacts a body recorded, double-buffered per physics tick: readers use buffer `read` while
// the contact hook fills the other one, so every read within one tick sees the same contacts. The
// recording and reading live with the contacts (physics/contacts); the buffer belongs to the
// motion state, whose teardown releases it. Guarded by the contact lock.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

namespace orv::physics {

struct BodyLink;

// One recorded contact point: 48 bytes, so that recording or reading one touches one or two cache
// lines.
struct ContactPoint {
    btVector3 position;     // on this body, world space
    btVector3 normal;       // pointing from this body into the other object
    BodyLink* other;        // the other object's body, one count held
    std::int32_t part;      // the other object's shape part (a mesh's surface)
    std::int32_t triangle;  // the other object's triangle
};

// One buffer: the contact points in recording order.
struct ContactList {
    btAlignedObjectArray<ContactPoint> points;
    std::uint32_t count = 0;

    // Drops the held counts (last first) and empties the array, keeping its storage.
    void Clear() { ClearKeeping(nullptr, 0); }
    // Clear, except that up to `wanted` of the counts held on `keep` stay held, for points about to
    // be recorded with that link (which holds a count of its own meanwhile, so the kept counts never
    // decide whether it is freed): a body resting on one partner then neither drops nor adds counts
    // on its link, each a locked operation on a line all the partner's contacts share. Returns the
    // counts kept.
    std::int32_t ClearKeeping(BodyLink* keep, std::int32_t wanted);
};

struct ContactBuffer {
    // Both stamps start two ticks back and the last tick seen one back, so a new body shows no
    // contacts and its first check of a tick swaps nothing.
    explicit ContactBuffer(std::uint32_t tick) : lastTickSeen(tick - 1), readStamp(tick - 2), writeStamp(tick - 2) {}
    ~ContactBuffer();
    ContactBuffer(const ContactBuffer&) = delete;
    ContactBuffer& operator=(const ContactBuffer&) = delete;

    std::uint32_t read = 0;   // the buffer readers use
    std::uint32_t write = 0;  // the buffer written last
    std::uint32_t lastTickSeen;
    std::uint32_t readStamp;   // the tick in which buffer `read` was started
    std::uint32_t writeStamp;  // the tick in which buffer `write` was started
    ContactList lists[2];
};

}  // namespace orv::physics
