// The bounding query and the custom children bounding commands.
#include "gen/commands/scene_bounds.h"
#include "scene/bounds/custom_bounding.h"
#include "scene/bounds/deferred_updates.h"
#include "scene/command_args.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

namespace {

// Both corners start value-initialised, so a query that leaves them unwritten still hands defined
// numbers to the commands.
struct BoundingResult {
    Vector3 low{};
    Vector3 high{};
};

// Shared by the seven bounding queries below, so that they treat the type and the global flag
// alike.
BoundingResult Bounding(std::uintptr_t entity, std::int32_t type, std::int32_t global) {
    BoundingResult r;
    GetEntBoundingBox(Ent(entity), r.low, r.high, type, Truth(global));
    return r;
}

}  // namespace

// The unnamed fifth parameter is accepted but has no effect on the result. One query supplies both
// corners, so they belong to the same box.
void GetEntBoundingEx(std::uintptr_t entity, float* low, float* high, std::int32_t type, std::int32_t,
                      std::int32_t global) {
    const BoundingResult r = Bounding(entity, type, global);
    render::WriteProgramValue(low, r.low);
    render::WriteProgramValue(high, r.high);
}
// Each of the six single-value getters runs the complete box query and keeps one number of it.
// Reading a whole box this way costs six queries, where GetEntBoundingEx needs one. The unnamed
// third parameter is ignored here too.
float GetEntBoundingLowX(std::uintptr_t e, std::int32_t type, std::int32_t, std::int32_t global) {
    return Bounding(e, type, global).low.x;
}
float GetEntBoundingLowY(std::uintptr_t e, std::int32_t type, std::int32_t, std::int32_t global) {
    return Bounding(e, type, global).low.y;
}
float GetEntBoundingLowZ(std::uintptr_t e, std::int32_t type, std::int32_t, std::int32_t global) {
    return Bounding(e, type, global).low.z;
}
// A high value matches a low value from an earlier call only if the box did not change between the
// two.
float GetEntBoundingHighX(std::uintptr_t e, std::int32_t type, std::int32_t, std::int32_t global) {
    return Bounding(e, type, global).high.x;
}
float GetEntBoundingHighY(std::uintptr_t e, std::int32_t type, std::int32_t, std::int32_t global) {
    return Bounding(e, type, global).high.y;
}
float GetEntBoundingHighZ(std::uintptr_t e, std::int32_t type, std::int32_t, std::int32_t global) {
    return Bounding(e, type, global).high.z;
}

// The type is passed on untested; this layer only turns the program's number into a truth value.
void SetEntCustomChildrenBounding(std::uintptr_t e, std::int32_t on, std::int32_t type) {
    UpdateEntCustomChildrenBounding(Ent(e), Truth(on), type);
}
std::int32_t GetEntCustomChildrenBounding(std::uintptr_t e, std::int32_t type) {
    return Answer(IsEntCustomChildrenBounding(Ent(e), type));
}
// Replaces both corners in one call. Nothing here checks that low lies below high, so the corners
// go on in the order given.
void SetEntChildrenBoundingEx(std::uintptr_t e, float* low, float* high, std::int32_t type) {
    UpdateEntChildrenBounding(Ent(e), Vec(low), Vec(high), type);
}
// The constant selects which one of the six box values changes. Setting a whole box this way takes
// six calls, and between them the box mixes old and new values.
void SetEntChildrenBoundingLowX(std::uintptr_t e, float v, std::int32_t type) {
    SetEntChildrenBoundingValue(Ent(e), kLowX, v, type);
}
void SetEntChildrenBoundingLowY(std::uintptr_t e, float v, std::int32_t type) {
    SetEntChildrenBoundingValue(Ent(e), kLowY, v, type);
}
void SetEntChildrenBoundingLowZ(std::uintptr_t e, float v, std::int32_t type) {
    SetEntChildrenBoundingValue(Ent(e), kLowZ, v, type);
}
// The high setters differ from the low ones only in the constant, which has to match the command's
// name.
void SetEntChildrenBoundingHighX(std::uintptr_t e, float v, std::int32_t type) {
    SetEntChildrenBoundingValue(Ent(e), kHighX, v, type);
}
void SetEntChildrenBoundingHighY(std::uintptr_t e, float v, std::int32_t type) {
    SetEntChildrenBoundingValue(Ent(e), kHighY, v, type);
}
void SetEntChildrenBoundingHighZ(std::uintptr_t e, float v, std::int32_t type) {
    SetEntChildrenBoundingValue(Ent(e), kHighZ, v, type);
}
void GetEntChildrenBoundingEx(std::uintptr_t e, float* low, float* high, std::int32_t type) {
    Vector3 l{};
    Vector3 h{};
    if (type != 2 && type != 6) return;  // the vectors stay unwritten for a type that names no set
    // Both corners are read before either is written out, so if low and high point at the same
    // vector, the high corner is what remains there.
    ReadEntChildrenBounding(Ent(e), l, h, type);
    render::WriteProgramValue(low, l);
    render::WriteProgramValue(high, h);
}
// Unlike GetEntChildrenBoundingEx, the single-value getters do not test the type themselves;
// GetEntChildrenBoundingValue decides the answer for a type that names no set.
float GetEntChildrenBoundingLowX(std::uintptr_t e, std::int32_t type) {
    return GetEntChildrenBoundingValue(Ent(e), kLowX, type);
}
float GetEntChildrenBoundingLowY(std::uintptr_t e, std::int32_t type) {
    return GetEntChildrenBoundingValue(Ent(e), kLowY, type);
}
float GetEntChildrenBoundingLowZ(std::uintptr_t e, std::int32_t type) {
    return GetEntChildrenBoundingValue(Ent(e), kLowZ, type);
}
// Goes through the same call as the low getters, so both sides treat the type alike.
float GetEntChildrenBoundingHighX(std::uintptr_t e, std::int32_t type) {
    return GetEntChildrenBoundingValue(Ent(e), kHighX, type);
}
float GetEntChildrenBoundingHighY(std::uintptr_t e, std::int32_t type) {
    return GetEntChildrenBoundingValue(Ent(e), kHighY, type);
}
float GetEntChildrenBoundingHighZ(std::uintptr_t e, std::int32_t type) {
    return GetEntChildrenBoundingValue(Ent(e), kHighZ, type);
}

}  // namespace orv::cmd
