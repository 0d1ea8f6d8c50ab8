/*
 * Moves instance blocks between two lists in their type's descriptor: live instances in program
 * order and killed ones kept for reuse. Creation takes a pooled block or allocates one, copies the
 * template over it and appends it to the live list; a kill unlinks it, then pools or frees it. The
 * descriptor also holds the field pointers of the first and last live instance, so each change to
 * a live list is followed by RefreshEnds.
 */
#include "host/compiled/user_types.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/compiled/string_object.h"
#include "host/faults/runtime_error.h"

namespace orv::host {
namespace {

std::uintptr_t FieldsOf(const ListNode<TypeInstanceFields>* node) {
    return node ? reinterpret_cast<std::uintptr_t>(node->owner) : 0;
}

void RefreshEnds(TypeDescriptor& type) {
    type.firstLiveFields = FieldsOf(type.live.first);
    type.lastLiveFields = FieldsOf(type.live.last);
}

// The descriptor of a live instance, or null for anything else.
TypeDescriptor* LiveType(std::uintptr_t fields) {
    if (!fields) return nullptr;
    const std::uint32_t id = InstanceHeader(fields)->typeId;
    // A killed instance in the pool has identifier 0 and fails here; a live 0x10000003 passes and
    // gives index 3.
    if (!(id & kTypeInstanceMark)) return nullptr;
    const std::uint32_t index = id & ~kTypeInstanceMark;
    const BoundProgram& program = GetBoundProgram();
    return index < program.typeCount ? &program.types[index] : nullptr;
}

// Both live instances of one type, and not the same one: their descriptor.
TypeDescriptor* MovableType(std::uintptr_t anchor, std::uintptr_t moved) {
    if (anchor == moved) return nullptr;
    TypeDescriptor* type = LiveType(anchor);
    return type && LiveType(moved) == type ? type : nullptr;
}

void FreeList(IntrusiveList<TypeInstanceFields>& list) {
    // The head is read afresh each round, after the previous node was unlinked and before its
    // block is freed.
    while (auto* node = list.first) {
        UnlinkListNode(list, node, false);
        std::free(node);  // the node opens the instance's block
    }
}

}  // namespace

std::uintptr_t MakeTypeInstance(std::uint32_t typeIndex) {
    const BoundProgram& program = GetBoundProgram();
    if (typeIndex >= program.typeCount) return 0;
    TypeDescriptor& type = program.types[typeIndex];
    TypeInstanceHeader* header;
    if (auto* pooled = type.free.first) {
        UnlinkListNode(type.free, pooled, false);
        --type.freeCount;
        header = reinterpret_cast<TypeInstanceHeader*>(pooled);
    } else {
        header = static_cast<TypeInstanceHeader*>(std::malloc(type.instanceSize));
        if (!header) {
            RaiseRuntimeError(kOutOfMemoryText);
            return 0;
        }
    }
    // Must come before the append: it overwrites the whole header, links included, and gives a
    // pooled block its live identifier back.
    std::memcpy(header, reinterpret_cast<const void*>(type.instanceTemplate), type.instanceSize);
    // The copied string fields all point to the one shared empty string, so it gains a reference
    // for each: 5 references and 3 string fields make 8. The sum is taken in 64 bits and stops at
    // INT32_MAX instead of wrapping.
    if (auto* empty = static_cast<StringObject*>(program.emptyString)) {
        std::int64_t count = std::int64_t{empty->refCount} + type.stringFieldCount;
        empty->refCount = count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
    }
    const std::uintptr_t fields = reinterpret_cast<std::uintptr_t>(header + 1);
    AppendListNode(type.live, header->node, reinterpret_cast<TypeInstanceFields*>(fields));
    RefreshEnds(type);
    return fields;
}

void KillTypeInstance(std::uintptr_t p, bool byVariable) {
    if (!p) return;
    auto* variable = reinterpret_cast<std::uintptr_t*>(p);
    const std::uintptr_t fields = byVariable ? *variable : p;
    TypeDescriptor* type = LiveType(fields);
    if (!type) return;
    TypeInstanceHeader* header = InstanceHeader(fields);
    // Read while the node is still linked; it is 0 for the first instance of the list.
    const std::uintptr_t previous = FieldsOf(header->node.prev);
    UnlinkListNode(type->live, &header->node, false);
    RefreshEnds(*type);
    // Makes LiveType reject the instance while it waits in the pool, so a second kill or a move
    // does nothing.
    header->typeId = 0;
    if (type->freeCount >= kMaxPooledInstances) {
        std::free(header);
    } else {
        ++type->freeCount;
        AppendListNode(type->free, header->node, reinterpret_cast<TypeInstanceFields*>(fields));
    }
    if (byVariable) *variable = previous;
}

void MoveTypeInstanceBefore(std::uintptr_t anchor, std::uintptr_t moved) {
    TypeDescriptor* type = MovableType(anchor, moved);
    if (!type) return;
    auto* node = &InstanceHeader(moved)->node;
    UnlinkListNode(type->live, node, false);
    // The anchor's previous link is read only after the unlink. With A, M, B and M moved before B,
    // it is then A, and M returns between them; read earlier, it would be M itself.
    InsertListNodeAfter(type->live, *node, node->owner, InstanceHeader(anchor)->node.prev);
    RefreshEnds(*type);
}

void MoveTypeInstanceAfter(std::uintptr_t anchor, std::uintptr_t moved) {
    TypeDescriptor* type = MovableType(anchor, moved);
    if (!type) return;
    auto* node = &InstanceHeader(moved)->node;
    UnlinkListNode(type->live, node, false);
    InsertListNodeAfter(type->live, *node, node->owner, &InstanceHeader(anchor)->node);
    RefreshEnds(*type);
}

void FreeAllTypeInstances() {
    const BoundProgram& program = GetBoundProgram();
    for (std::uint32_t i = 0; i < program.typeCount; ++i) {
        TypeDescriptor& type = program.types[i];
        FreeList(type.live);
        FreeList(type.free);
        type.freeCount = 0;
        // With the live list empty, this sets both end pointers to 0.
        RefreshEnds(type);
    }
}

}  // namespace orv::host
