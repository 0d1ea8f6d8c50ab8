#pragma once
// The user types of compiled code. Each type's descriptor lies in the program image's type table
// (host/image/program_image.h); its instances live in the descriptor's live list in creation order, and
// killed instances wait in its free list (at most kMaxPooledInstances) for the next creation.
//
// An instance is one block of the descriptor's instance size: a 32-byte header followed by
// the fields. Compiled code holds the field pointer (the block + 32) and follows the header's
// links, so the header is part of the program interface:
//
//   TypeInstanceHeader, 32 bytes (x86-64)
//     0  node owner: the instance's field pointer (address)
//     8  node next: the next instance's header, or 0 (address)
//    16  node previous: the previous instance's header, or 0 (address)
//    24  copied from the template; not used by the runtime
//    28  type identifier: 0x10000000 + type index while live, 0 once killed
//
// The template of a type (the descriptor's template address, instance size bytes) is this header
// with a zero node and the live identifier, followed by the fields' initial values; string fields
// hold the program's empty string object.
#include <cstddef>
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/image/program_image.h"

namespace orv::host {

struct TypeInstanceHeader {
    ListNode<TypeInstanceFields> node;  // owner: the instance's fields
    std::uint32_t copied;
    std::uint32_t typeId;
};
static_assert(offsetof(TypeInstanceHeader, node) == 0);
static_assert(offsetof(TypeInstanceHeader, copied) == 24);
static_assert(offsetof(TypeInstanceHeader, typeId) == 28);
static_assert(sizeof(TypeInstanceHeader) == 32);

inline constexpr std::uint32_t kTypeInstanceMark = 0x10000000;
inline constexpr std::uint32_t kMaxPooledInstances = 50;

inline TypeInstanceHeader* InstanceHeader(std::uintptr_t fields) {
    return reinterpret_cast<TypeInstanceHeader*>(fields - sizeof(TypeInstanceHeader));
}

// A new instance of type `typeIndex` holding the template's values, appended to its type's list;
// a pooled instance is reused first. Gives its field pointer, or 0 after the "Out of memory."
// stop, and 0 for an index beyond the type table.
std::uintptr_t MakeTypeInstance(std::uint32_t typeIndex);

// Kills the instance `p` or, with byVariable, the one held in the variable at `p`, which then
// receives the instance that preceded it (or 0). Null and instances that are not live are left
// alone. The instance is pooled, or freed when its type pools kMaxPooledInstances already. Its
// string fields are the compiled code's to release.
void KillTypeInstance(std::uintptr_t p, bool byVariable);

// Moves `moved` to just before / just after `anchor` in their type's list. Nothing happens when
// they are the same, either is null or not live, or they are of different types.
void MoveTypeInstanceBefore(std::uintptr_t anchor, std::uintptr_t moved);
void MoveTypeInstanceAfter(std::uintptr_t anchor, std::uintptr_t moved);

// Frees every live and pooled instance of every type; run first by the shutdown of
// compiled-code objects.
void FreeAllTypeInstances();

}  // namespace orv::host
