/*
 * Creates, resizes and frees arrays stored as one block per dimension, where a slot of an upper
 * block holds the address of a row in the next block and the last block holds the elements.
 * MakeArray and ResizeArray get their blocks from BuildBlocks and hand them to the array with
 * InstallBlocks. The program's variable holds an address inside the first block, from which
 * ArrayOf finds the block's owner. String slots are counted references, so code that fills, moves
 * or clears one must keep the holder counts balanced.
 */
#include "host/compiled/array_object.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "host/compiled/string_object.h"
#include "host/faults/runtime_error.h"
#include "host/image/program_image.h"

namespace orv::host {
namespace {

// Holds an array from MakeArray until DeleteArray; the list node is part of the ArrayObject
// itself.
IntrusiveList<ArrayObject> g_arrays;

constexpr char kNegativeIndexText[] = "Array indices must be positive.";

// The next multiple of 4 above the bound, so bound + 1 elements fit: bound 3 gives 4, bound 4
// gives 8.
std::uint32_t CapacityForBound(std::uint32_t bound) { return bound - bound % 4 + 4; }

// Upper dimensions hold row addresses, so their slots take 8 bytes whatever the element type.
std::uint32_t ElementSize(std::int32_t type, bool lastDimension) {
    return (!lastDimension || type == kArrayOfDoubles || type == kArrayOfStrings) ? 8 : 4;
}

StringObject* EmptyString() { return static_cast<StringObject*>(GetBoundProgram().emptyString); }

// Every slot that holds the empty string counts as one of its holders. The count of the image's
// constant stays within its signed range; a constant is never released, so a saturated count
// only keeps it alive, as it is anyway.
void AddEmptyHolders(std::uint64_t holders) {
    StringObject* empty = EmptyString();
    if (!empty) return;
    // Added in 64 bits, so that the sum cannot wrap before it is clamped.
    std::int64_t count = static_cast<std::int64_t>(empty->refCount) + static_cast<std::int64_t>(holders);
    empty->refCount = count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

// A slot can hold null, since EmptyString may be null when the slots are filled.
void DropString(StringObject* object) {
    if (object) DropStringHolder(object);
}

std::size_t RowStride(const ArrayBlock* block) { return block->summary.capacityBytes + kArrayRowHeaderSize; }

// Each row is its header followed by capacity elements, so rows lie one RowStride apart after the
// block header.
unsigned char* RowOf(ArrayBlock* block, std::uint32_t row) {
    return reinterpret_cast<unsigned char*>(block) + kArrayBlockHeaderSize + row * RowStride(block);
}
unsigned char* ElementsOf(ArrayBlock* block, std::uint32_t row) { return RowOf(block, row) + kArrayRowHeaderSize; }

StringObject*& StringSlot(ArrayBlock* block, std::uint32_t row, std::uint32_t slot) {
    return reinterpret_cast<StringObject**>(ElementsOf(block, row))[slot];
}

// The block sizes for `rows` rows; false when one would overflow its 32-bit word.
bool SizeBlock(std::uint32_t rows, std::uint32_t elementSize, std::uint32_t capacity, std::uint32_t count,
               ArrayBlockSummary& s) {
    std::uint32_t capacityBytes, rowBytes, total, slots, elementBytes;
    if (__builtin_mul_overflow(capacity, elementSize, &capacityBytes) ||
        __builtin_add_overflow(capacityBytes, static_cast<std::uint32_t>(kArrayRowHeaderSize), &rowBytes) ||
        __builtin_mul_overflow(rowBytes, rows, &total) ||
        __builtin_add_overflow(total, static_cast<std::uint32_t>(kArrayBlockHeaderSize), &total) ||
        __builtin_mul_overflow(capacity, rows, &slots) || __builtin_mul_overflow(slots, elementSize, &elementBytes))
        return false;
    // count * elementSize needs no check of its own: callers pass a count no larger than capacity,
    // and capacity * elementSize has just been checked. The values are positional and must follow
    // the order of the struct's fields.
    s = ArrayBlockSummary{total,    total,         rows,  elementSize,        0, slots, elementBytes,
                          capacity, capacityBytes, count, count * elementSize};
    return true;
}

// Each row header gets the address of the block's single count word, not a copy of the count, so
// one write to summary.count changes what every row header leads to.
void SetRowHeaders(ArrayBlock* block) {
    for (std::uint32_t r = 0; r < block->summary.rows; ++r) {
        std::uint32_t* countWord = &block->summary.count;
        std::memcpy(RowOf(block, r), &countWord, sizeof countWord);
    }
}

// Every slot of the parent's rows gets the address of the next child row's first element.
void LinkChildRows(ArrayBlock* parent, ArrayBlock* child) {
    SetRowHeaders(parent);
    const std::uint32_t capacity = parent->summary.capacity;
    for (std::uint32_t r = 0; r < parent->summary.rows; ++r) {
        auto* slots = reinterpret_cast<std::uintptr_t*>(ElementsOf(parent, r));
        // Slot i of parent row r leads to child row r * capacity + i: with capacity 4, slot 2 of
        // row 1 leads to row 6. All slots up to the capacity are linked, so a count can later grow
        // within it without relinking.
        for (std::uint32_t i = 0; i < capacity; ++i)
            slots[i] = reinterpret_cast<std::uintptr_t>(ElementsOf(child, r * capacity + i));
    }
}

// Initialises every slot up to the capacity, not just the count, so that elements exposed by a
// later growth in place are already zero or the empty string.
void InitArrayElements(ArrayBlock* block, std::int32_t type) {
    SetRowHeaders(block);
    for (std::uint32_t r = 0; r < block->summary.rows; ++r) {
        if (type == kArrayOfStrings) {
            for (std::uint32_t i = 0; i < block->summary.capacity; ++i) StringSlot(block, r, i) = EmptyString();
        } else {
            std::memset(ElementsOf(block, r), 0, block->summary.capacityBytes);
        }
    }
    if (type == kArrayOfStrings) AddEmptyHolders(block->summary.slots);
}

// One block per dimension, rows linked and elements initialised. False (nothing left allocated)
// when a size overflows or memory runs out.
bool BuildBlocks(std::int32_t type, std::uint32_t dimensions, const std::uint32_t* capacities,
                 const std::uint32_t* counts, std::vector<ArrayBlock*>& blocks) {
    blocks.assign(dimensions, nullptr);
    // A dimension has one row for each slot of the dimension above: capacities 4, 8 and 4 give
    // blocks of 1, 4 and 32 rows.
    std::uint32_t rows = 1;
    for (std::uint32_t d = 0; d < dimensions; ++d) {
        ArrayBlockSummary s;
        void* memory = nullptr;
        if (SizeBlock(rows, ElementSize(type, d + 1 == dimensions), capacities[d], counts[d], s))
            memory = std::malloc(s.bytesAllocated);
        // The newest block is not in the vector yet, so it is freed separately from the earlier
        // ones; it may be null here.
        if (!memory || (d + 1 < dimensions && __builtin_mul_overflow(rows, capacities[d], &rows))) {
            std::free(memory);
            for (ArrayBlock* made : blocks) std::free(made);
            blocks.clear();
            return false;
        }
        blocks[d] = static_cast<ArrayBlock*>(memory);
        blocks[d]->owner = nullptr;
        blocks[d]->summary = s;
        blocks[d]->reserved = 0;
        blocks[d]->node = {};
        // The parent's slots can be filled only now that the child block has an address.
        if (d > 0) LinkChildRows(blocks[d - 1], blocks[d]);
    }
    // Runs after the last allocation, so the failure path above has no string holders to take
    // back.
    InitArrayElements(blocks[dimensions - 1], type);
    return true;
}

// Makes the blocks the array's own: dimension lists, summaries, owner word.
void InstallBlocks(ArrayObject* array, const std::vector<ArrayBlock*>& blocks) {
    // The lists are reset without a look at their old contents, so earlier blocks must already be
    // unlinked and freed.
    for (std::uint32_t d = 0; d < array->dimensionCount; ++d) {
        array->dimensions[d].blocks = {};
        AppendListNode(array->dimensions[d].blocks, blocks[d]->node, blocks[d]);
        array->dimensions[d].summary = blocks[d]->summary;
    }
    array->firstBlock = blocks[0];
    // Only the first block gets an owner, so ArrayOf works on an address in that block alone.
    blocks[0]->owner = array;
}

// The node's owner is the block that contains it, unlike the block's owner word, which names the
// array.
ArrayBlock* BlockOf(ArrayObject* array, std::uint32_t d) { return array->dimensions[d].blocks.first->owner; }

// The indices in the upper dimensions of last-dimension row `row`, for the given capacities.
void UpperIndices(std::uint32_t row, std::uint32_t dimensions, const std::uint32_t* capacities,
                  std::uint32_t* indices) {
    // Peels indices off from the innermost upper dimension outwards: with upper capacities 4 and
    // 8, row 13 gives 13 % 8 = 5 and then 1. The last dimension's entry is left alone, and a
    // one-dimensional array has nothing to compute.
    for (std::uint32_t d = dimensions - 1; d-- > 0;) {
        indices[d] = row % capacities[d];
        row /= capacities[d];
    }
}

void FreeBlocks(ArrayObject* array) {
    for (std::uint32_t d = 0; d < array->dimensionCount; ++d) {
        auto& list = array->dimensions[d].blocks;
        while (auto* node = list.first) {
            ArrayBlock* block = node->owner;
            // Drops all slots up to the capacity, because the unused ones were counted as holders
            // of the empty string too.
            if (d + 1 == array->dimensionCount && array->elementType == kArrayOfStrings)
                for (std::uint32_t r = 0; r < block->summary.rows; ++r)
                    for (std::uint32_t i = 0; i < block->summary.capacity; ++i) DropString(StringSlot(block, r, i));
            // The node lies inside the block, so it must leave the list before the block's memory
            // goes.
            UnlinkListNode(list, node, false);
            std::free(block);
        }
    }
}

void DeleteArray(ArrayObject* array) {
    UnlinkListNode(g_arrays, &array->listNode, false);
    // Needs the dimension array, the count and the element type, so it comes before any of them is
    // deleted.
    FreeBlocks(array);
    delete[] array->dimensions;
    delete[] array->targetBounds;
    array->header.Release();
    delete array;
}

}  // namespace

IntrusiveList<ArrayObject>& AllArrays() { return g_arrays; }

// Subtracts the offset that MakeArray and ResizeArray add. The address must not be 0 and must be
// the current one, as a rebuild in ResizeArray replaces the first block.
ArrayObject* ArrayOf(std::uintptr_t e0) { return reinterpret_cast<ArrayBlock*>(e0 - kArrayFirstElementOffset)->owner; }

std::uintptr_t MakeArray(std::int32_t elementType, std::uint32_t dimensionCount, std::int32_t* bounds) {
    if (dimensionCount == 0) return 0;
    // All bounds are checked before anything is allocated, so this failure has nothing to undo.
    for (std::uint32_t d = 0; d < dimensionCount; ++d) {
        if (bounds[d] < 0) {
            RaiseRuntimeError(kNegativeIndexText);
            return 0;
        }
    }
    std::vector<std::uint32_t> capacities(dimensionCount), counts(dimensionCount);
    for (std::uint32_t d = 0; d < dimensionCount; ++d) {
        capacities[d] = CapacityForBound(static_cast<std::uint32_t>(bounds[d]));
        // Converted to unsigned before the addition, so that a bound of INT32_MAX does not
        // overflow.
        counts[d] = static_cast<std::uint32_t>(bounds[d]) + 1;
    }
    auto* array = new (std::nothrow) ArrayObject;
    auto* dimensions = new (std::nothrow) ArrayDimension[dimensionCount]();
    auto* targets = new (std::nothrow) std::int32_t[dimensionCount]();
    std::vector<ArrayBlock*> blocks;
    // One test covers all three allocations and the blocks. BuildBlocks frees its own blocks on
    // failure, and deleting a null pointer does nothing.
    if (!array || !dimensions || !targets ||
        !BuildBlocks(elementType, dimensionCount, capacities.data(), counts.data(), blocks)) {
        delete array;
        delete[] dimensions;
        delete[] targets;
        RaiseRuntimeError(kOutOfMemoryText);
        return 0;
    }
    array->listNode = {};
    array->elementType = elementType;
    array->dimensionCount = dimensionCount;
    array->dimensions = dimensions;
    array->targetBounds = targets;
    InstallBlocks(array, blocks);
    AppendListNode(g_arrays, array->listNode, array);
    // On success the caller's bounds are replaced by the capacities: 5 and 3 come back as 8 and 4.
    // On failure they keep their values.
    for (std::uint32_t d = 0; d < dimensionCount; ++d) bounds[d] = static_cast<std::int32_t>(capacities[d]);
    return reinterpret_cast<std::uintptr_t>(blocks[0]) + kArrayFirstElementOffset;
}

// Keeps the ArrayObject and changes its blocks: in place when no capacity changes, otherwise by
// building new blocks, moving the kept elements and storing the new address in the variable.
void ResizeArray(std::uintptr_t* variable, const std::int32_t* bounds) {
    if (!*variable) return;  // no array to re-dimension: never read memory in front of address 0
    ArrayObject* array = ArrayOf(*variable);
    const std::uint32_t dimensions = array->dimensionCount;
    const std::int32_t type = array->elementType;
    const bool strings = type == kArrayOfStrings;
    std::vector<std::uint32_t> oldCapacity(dimensions), oldCount(dimensions), newCapacity(dimensions),
        newCount(dimensions), keptCount(dimensions);
    bool changes = false;
    for (std::uint32_t d = 0; d < dimensions; ++d) {
        oldCapacity[d] = BlockOf(array, d)->summary.capacity;
        oldCount[d] = BlockOf(array, d)->summary.count;
        // The 64-bit sum cannot overflow. A bound of -1 gives 0, which differs from any existing
        // count, so it goes on to the negative check below.
        if (static_cast<std::int64_t>(bounds[d]) + 1 != oldCount[d]) changes = true;
    }
    if (!changes) return;
    for (std::uint32_t d = 0; d < dimensions; ++d) {
        if (bounds[d] < 0) {
            RaiseRuntimeError(kNegativeIndexText);
            return;
        }
        array->targetBounds[d] = bounds[d];
        newCount[d] = static_cast<std::uint32_t>(bounds[d]) + 1;
        // Only indices valid under both the old and the new bounds keep their elements.
        keptCount[d] = newCount[d] < oldCount[d] ? newCount[d] : oldCount[d];
        // A capacity that would shrink by just one step of 4 is kept, so that a bound moving back
        // and forth across a multiple of 4 does not rebuild the array each time.
        newCapacity[d] = CapacityForBound(static_cast<std::uint32_t>(bounds[d]));
        // Bound 3 needs a capacity of 4: an old capacity of 8 is kept, while one of 12 shrinks to
        // 4.
        if (newCapacity[d] + 4 == oldCapacity[d]) newCapacity[d] = oldCapacity[d];
    }

    ArrayBlock* last = BlockOf(array, dimensions - 1);
    std::vector<std::uint32_t> indices(dimensions);
    auto outsideKept = [&](std::uint32_t d) { return indices[d] >= keptCount[d]; };

    if (newCapacity == oldCapacity) {
        // Every row stays where it is: clear what the new bounds give up, then change the counts.
        for (std::uint32_t r = 0; r < last->summary.rows; ++r) {
            UpperIndices(r, dimensions, oldCapacity.data(), indices.data());
            bool wholeRow = false;
            // A row is given up whole when one of its upper indices is past the new count. With
            // capacities 4 and 8 and new bounds 1 and 5, rows 2 and 3 are cleared entirely, rows 0
            // and 1 only in slots 6 and 7.
            for (std::uint32_t d = 0; d + 1 < dimensions; ++d) wholeRow = wholeRow || indices[d] >= newCount[d];
            for (std::uint32_t i = wholeRow ? 0 : newCount[dimensions - 1]; i < oldCapacity[dimensions - 1]; ++i) {
                if (strings) {
                    StringObject*& slot = StringSlot(last, r, i);
                    // Such a slot is already counted as a holder of the empty string; the others
                    // swap one holder for another.
                    if (slot == EmptyString()) continue;
                    DropString(slot);
                    slot = EmptyString();
                    AddEmptyHolders(1);
                } else {
                    std::memset(ElementsOf(last, r) + i * last->summary.elementSize, 0, last->summary.elementSize);
                }
            }
        }
        for (std::uint32_t d = 0; d < dimensions; ++d) {
            ArrayDimension& dimension = array->dimensions[d];
            for (auto* node = dimension.blocks.first; node; node = node->next) {
                ArrayBlock* block = node->owner;
                // The row headers point at this word, so they need no update.
                block->summary.count = newCount[d];
                block->summary.countBytes = newCount[d] * block->summary.elementSize;
            }
            // The dimension's summary is a copy of the block's and has to be changed along with
            // it.
            dimension.summary.count = newCount[d];
            dimension.summary.countBytes = newCount[d] * dimension.summary.elementSize;
        }
        return;
    }

    std::vector<ArrayBlock*> blocks;
    // Built before the old blocks are touched, so on failure the variable and the old elements
    // stay as they were.
    if (!BuildBlocks(type, dimensions, newCapacity.data(), newCount.data(), blocks)) {
        RaiseRuntimeError(kOutOfMemoryText);
        return;
    }
    ArrayBlock* target = blocks[dimensions - 1];
    const std::uint32_t elementSize = last->summary.elementSize;
    const std::uint32_t keptSlots = keptCount[dimensions - 1];
    for (std::uint32_t r = 0; r < last->summary.rows; ++r) {
        UpperIndices(r, dimensions, oldCapacity.data(), indices.data());
        bool kept = true;
        std::uint32_t newRow = 0;
        for (std::uint32_t d = 0; d + 1 < dimensions; ++d) {
            kept = kept && !outsideKept(d);
            // Numbers the row by the new capacities: indices 1 and 5 were row 13 with a second
            // capacity of 8 and become row 17 with 12. The result is used only for kept rows,
            // whose indices lie within the new capacities.
            newRow = newRow * newCapacity[d] + indices[d];
        }
        const std::uint32_t moved = kept ? keptSlots : 0;
        if (moved) {
            // The new slots already count as holders of the empty string; that is given back
            // before the copy overwrites them. The copy moves the pointers, so the moved strings'
            // counts stay as they are.
            if (strings)
                for (std::uint32_t i = 0; i < moved; ++i) DropString(StringSlot(target, newRow, i));
            std::memcpy(ElementsOf(target, newRow), ElementsOf(last, r), std::size_t{moved} * elementSize);
        }
        // Strings that were not moved lose their old slot as holder; in a row that is not kept,
        // that is every slot.
        if (strings)
            for (std::uint32_t i = moved; i < oldCapacity[dimensions - 1]; ++i) DropString(StringSlot(last, r, i));
    }
    // The strings now live in the new blocks: free the old ones without releasing anything.
    for (std::uint32_t d = 0; d < dimensions; ++d) {
        // FreeBlocks would not do here, as it would drop strings that the new blocks now hold.
        auto& list = array->dimensions[d].blocks;
        while (auto* node = list.first) {
            UnlinkListNode(list, node, false);
            std::free(node->owner);
        }
    }
    InstallBlocks(array, blocks);
    *variable = reinterpret_cast<std::uintptr_t>(blocks[0]) + kArrayFirstElementOffset;
}

// The variable is zeroed after the array is deleted, so freeing it again does nothing.
void FreeArray(std::uintptr_t* variable) {
    if (!*variable) return;
    DeleteArray(ArrayOf(*variable));
    *variable = 0;
}

// DeleteArray unlinks the node it is given, which moves the loop on to the next array. Variables
// that held these arrays are not cleared.
void FreeAllArrays() {
    while (auto* node = g_arrays.first) DeleteArray(node->owner);
}

}  // namespace orv::host
