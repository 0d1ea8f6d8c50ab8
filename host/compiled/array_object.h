#pragma once
// The arrays of compiled code. Compiled code indexes arrays without calling the runtime, so the
// row blocks below are part of the program interface; the ArrayObject that owns them is not.
//
// An array has one or more dimensions, each declared by its upper bound n (indices 0 to n). A row
// of a dimension has capacity n - (n mod 4) + 4 element slots, the next multiple of 4 above n.
// Elements are doubles (type 2), string object addresses (type 3) or 4-byte values (any other
// type); every slot of an upper dimension holds the address of a row of the next dimension.
//
// x86-64 layouts (address words pointer-sized, every other word 32-bit):
//
//   ArrayBlock, an 80-byte header followed by its rows
//     0  owner: the ArrayObject in the first block of dimension 0, else 0 (address)
//     8  bytes in use: (capacity x element size + 8) x rows + 80
//    12  bytes allocated
//    16  rows in this block
//    20  element size: 8 for doubles, strings and row addresses, 4 for 4-byte values
//    24  index, within its dimension, of this block's first row
//    28  element slots in the block: capacity x rows
//    32  element bytes in the block
//    36  row capacity in elements
//    40  row capacity in bytes
//    44  element count of the dimension (upper bound + 1)
//    48  element count x element size
//    56  node in its dimension's block list (owner = the block)
//
//   Row: an 8-byte row header, the address of its block's count word (offset 44), which is
//   followed by count x element size; then capacity x element size bytes of elements. The first
//   row's first element lies at block + 88; each next row lies one row stride (capacity x element
//   size + 8) further.
//
// The array variable holds E0 = first block of dimension 0 + 88, the first element of its only
// row. Element i of a row of an upper dimension is the address of the first element of child row
// (row number x capacity + i) of the next dimension; every slot, the padding included, has a
// child row. In the last dimension every slot past the count holds 0 (numbers) or the program's
// empty string object (strings), so a bound can grow within the capacity by changing only the
// count words.
#include <cstddef>
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"

namespace orv::host {

inline constexpr std::int32_t kArrayOfDoubles = 2;
inline constexpr std::int32_t kArrayOfStrings = 3;

struct ArrayObject;

// The summary words of a block, also kept per dimension.
struct ArrayBlockSummary {
    std::uint32_t bytesInUse;
    std::uint32_t bytesAllocated;
    std::uint32_t rows;
    std::uint32_t elementSize;
    std::uint32_t firstRowIndex;
    std::uint32_t slots;
    std::uint32_t elementBytes;
    std::uint32_t capacity;
    std::uint32_t capacityBytes;
    std::uint32_t count;
    std::uint32_t countBytes;
};

struct ArrayBlock {
    ArrayObject* owner;
    ArrayBlockSummary summary;
    std::uint32_t reserved;
    ListNode<ArrayBlock> node;
};
inline constexpr std::size_t kArrayBlockHeaderSize = 80;
inline constexpr std::size_t kArrayRowHeaderSize = 8;
inline constexpr std::size_t kArrayFirstElementOffset = kArrayBlockHeaderSize + kArrayRowHeaderSize;  // E0 - block

static_assert(offsetof(ArrayBlock, owner) == 0);
static_assert(offsetof(ArrayBlock, summary) == 8);
static_assert(offsetof(ArrayBlock, summary.rows) == 16);
static_assert(offsetof(ArrayBlock, summary.capacity) == 36);
static_assert(offsetof(ArrayBlock, summary.count) == 44);
static_assert(offsetof(ArrayBlock, summary.countBytes) == 48);
static_assert(offsetof(ArrayBlock, node) == 56);
static_assert(sizeof(ArrayBlock) == kArrayBlockHeaderSize);

// One per dimension: its block list and the summary of its blocks.
struct ArrayDimension {
    IntrusiveList<ArrayBlock> blocks;
    ArrayBlockSummary summary;
};

// Runtime-owned; compiled code reaches it only as E0 - 88.
struct ArrayObject {
    ArrayObject() : header(HandleType::TzArr, this) {}
    ObjectHeader header;             // tag 34 "tzarr", self
    ListNode<ArrayObject> listNode;  // in the list of all arrays
    std::int32_t elementType;
    std::uint32_t dimensionCount;
    ArrayBlock* firstBlock;  // the first block of dimension 0
    ArrayDimension* dimensions;
    std::int32_t* targetBounds;  // one word per dimension, filled by re-dimensioning
};

// Makes an array of `dimensionCount` dimensions with the given upper bounds (not negative) and
// overwrites each bound with its dimension's row capacity. Gives E0, or 0 after the
// "Out of memory." stop when a size overflows or memory runs out.
std::uintptr_t MakeArray(std::int32_t elementType, std::uint32_t dimensionCount, std::int32_t* bounds);

// Re-dimensions the array in *variable to `bounds`, keeping every element whose indices lie
// within both the old and the new bounds; cleared and new elements are 0 or the empty string.
// A negative bound stops with "Array indices must be positive."; memory that cannot be had with
// "Out of memory.", the array left as it was. *variable receives the new E0. Same bounds change
// nothing; a change within every row capacity only rewrites count words and clears given-up slots.
// A variable holding 0 is left alone.
void ResizeArray(std::uintptr_t* variable, const std::int32_t* bounds);

// Frees the array in *variable (releasing its strings) and sets the variable to 0; 0 does nothing.
void FreeArray(std::uintptr_t* variable);

// The ArrayObject of an E0.
ArrayObject* ArrayOf(std::uintptr_t e0);

// Frees every array left; run by the shutdown of compiled-code objects.
void FreeAllArrays();

// The list of all arrays.
IntrusiveList<ArrayObject>& AllArrays();

}  // namespace orv::host
