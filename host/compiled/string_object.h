#pragma once
// The strings of compiled code: reference-counted StringObjects that share copy-on-write
// StringBody buffers. Compiled code holds object addresses in its variables, array elements and
// type fields and changes the objects' reference counts itself, and string constants sit in the
// program image in these same layouts, so both layouts are part of the program interface.
//
// x86-64 layouts (every address word pointer-sized, every other word 32-bit, fixed field order):
//
//   StringObject, 120 bytes            StringBody, 80 bytes
//     0  type tag 35 (32-bit)            0  characters (address)
//     8  self (address)                  8  reference count (signed 32-bit)
//    16  body (address)                 12  length, terminator excluded
//    24  reference count (signed 32)    16  capacity, terminator included
//    32  view (address)                 20  flags
//    40  flags                          24  size class
//    44  owner thread                   32  node: bodies in use / pooled free bodies
//    48  node: live / free objects      56  node: free list of its size class
//    72  node: lending lists
//    96  write-back routine
//   104  number slot (address)
//   112  number variable (address)
//
// An object's reference count counts its holders (0 marks a temporary); a body's counts the
// objects that use it.
#include <cstddef>
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/handle_type.h"

namespace orv::host {

struct StringObject;
using StringWriteBack = void (*)(StringObject* object);

struct StringBody {
    char* chars;              // zero-terminated; from the engine heap, or in the image for constants
    std::int32_t refCount;    // objects using this body
    std::uint32_t length;     // bytes, terminator excluded
    std::uint32_t capacity;   // bytes, terminator included
    std::uint32_t flags;      // kBodyInFreePool, kBodyPooledClass
    std::uint32_t sizeClass;  // 0 to 3 for pooled bodies
    std::uint32_t reserved;
    ListNode<StringBody> useNode;    // in the list of bodies in use, or of pooled free bodies
    ListNode<StringBody> classNode;  // in the free list of its size class while pooled
};

struct StringObject {
    HandleType tag;  // HandleType::TzStrObj
    std::uint32_t reserved;
    std::uintptr_t self;  // the object's own address
    StringBody* body;
    std::int32_t refCount;  // holders; 0 marks a temporary
    std::uint32_t reserved2;
    char* view;                       // the text currently lent out, or null
    std::uint32_t flags;              // kObjectFree, kObjectOnTemporaryViews, kObjectOnReferenceViews
    std::uint32_t ownerThread;        // the allocating thread's identifier; 0 for constants
    ListNode<StringObject> listNode;  // in the live or the free list of string objects
    ListNode<StringObject> lendNode;  // in a lending list; its owner is the object itself
    StringWriteBack writeBack;        // run when a lend is cleaned, or null
    void* numberSlot;                 // a number written back into this string as text, or null
    void* numberVariable;             // a number that receives this string's text, or null
};

static_assert(offsetof(StringBody, chars) == 0);
static_assert(offsetof(StringBody, refCount) == 8);
static_assert(offsetof(StringBody, length) == 12);
static_assert(offsetof(StringBody, capacity) == 16);
static_assert(offsetof(StringBody, flags) == 20);
static_assert(offsetof(StringBody, sizeClass) == 24);
static_assert(offsetof(StringBody, useNode) == 32);
static_assert(offsetof(StringBody, classNode) == 56);
static_assert(sizeof(StringBody) == 80);

static_assert(offsetof(StringObject, tag) == 0);
static_assert(offsetof(StringObject, self) == 8);
static_assert(offsetof(StringObject, body) == 16);
static_assert(offsetof(StringObject, refCount) == 24);
static_assert(offsetof(StringObject, view) == 32);
static_assert(offsetof(StringObject, flags) == 40);
static_assert(offsetof(StringObject, ownerThread) == 44);
static_assert(offsetof(StringObject, listNode) == 48);
static_assert(offsetof(StringObject, lendNode) == 72);
static_assert(offsetof(StringObject, writeBack) == 96);
static_assert(offsetof(StringObject, numberSlot) == 104);
static_assert(offsetof(StringObject, numberVariable) == 112);
static_assert(sizeof(StringObject) == 120);

// Body flags.
inline constexpr std::uint32_t kBodyInFreePool = 1;
inline constexpr std::uint32_t kBodyPooledClass = 2;

// Object flags. The lending-list bits record which lending list holds the object's lend node,
// so that a lend can be taken out of the right list.
inline constexpr std::uint32_t kObjectFree = 1;
inline constexpr std::uint32_t kObjectOnTemporaryViews = 2;
inline constexpr std::uint32_t kObjectOnReferenceViews = 4;
inline constexpr std::uint32_t kObjectLent = kObjectOnTemporaryViews | kObjectOnReferenceViews;

inline constexpr int kPooledSizeClasses = 4;
// Texts longer than this cannot be made: their lengths would leave the signed 32-bit range that
// the language's text commands work in. Asking for one stops the program as out of memory.
inline constexpr std::uint32_t kMaxStringLength = 0x7FFFFFF0u;

// The process-wide string state.
struct StringState {
    IntrusiveList<StringObject> liveObjects;
    IntrusiveList<StringObject> freeObjects;
    IntrusiveList<StringBody> bodiesInUse;
    IntrusiveList<StringBody> pooledBodies;
    IntrusiveList<StringBody> classFree[kPooledSizeClasses];
    IntrusiveList<StringObject> temporaryViews;  // lends of plain texts, newest last
    IntrusiveList<StringObject> referenceViews;  // lends of text cells and lends by reference, newest last
    // Set by a conversion just before it lends; the lend takes and clears them.
    StringWriteBack pendingWriteBack = nullptr;
    void* pendingNumberVariable = nullptr;
};

StringState& Strings();

// The identifier recorded as an object's owner thread: never 0, which marks constants.
std::uint32_t CurrentThreadTag();

// Capacity and class of a body for a text of `length` characters: n = length + 1 below 8 gives
// 8 (class 0), below 64 gives 64 (1), below 512 gives 512 (2), below 4096 gives 4096 (3); from
// 4096 on the body is unpooled (class 4) with n rounded up to the next multiple of 8 above n.
struct BodySize {
    std::uint32_t capacity;
    std::uint32_t sizeClass;  // 4: unpooled
};
BodySize BodySizeForLength(std::uint32_t length);

// A body for `length` characters (count 0, characters not written), from its class's free list
// when it has one. Null after the "Out of memory." stop when it cannot be had.
StringBody* AllocStringBody(std::uint32_t length);

// A fresh temporary: count 0, no view, owned by the calling thread, body not set. Reuses a freed
// object first. Null after the "Out of memory." stop.
StringObject* AllocStringObject();

// Drops one object's use of `body`, returning it to its pool (or freeing it) at count 0.
void DropStringBody(StringBody* body);

// Returns an object to the free list and drops its body, whatever its count. Constants, null and
// objects already free are left alone. An object that a statement has lent and not yet cleaned
// only becomes a temporary (count 0): the clean that processes its lend releases it.
void ReleaseStringObject(StringObject* object);

// Removes one holder's count: at the last holder the object is released. Constants never go
// below their image's own count.
void DropStringHolder(StringObject* object);

// A new temporary holding a copy of `length` characters of `text` and a terminator.
StringObject* MakeStringObjectFromText(const char* text, std::uint32_t length);
StringObject* MakeStringObjectFromText(const char* text);  // zero-terminated; null reads as ""

// A new temporary that shares `source`'s body.
StringObject* MakeSharingObject(StringObject* source);

// True for a constant of the program image (owner thread 0): never released, never written.
inline bool IsConstantString(const StringObject* object) { return object->ownerThread == 0; }

// The characters and length of a string; a null object reads as the empty text.
const char* StringChars(const StringObject* object);
std::uint32_t StringLength(const StringObject* object);

// Stores `source` in the variable: the variable's old object loses its count (released at its
// last holder) and `source` gains one. Nothing changes when the variable already holds it. A null
// source stores a new empty string.
void AssignStringObject(StringObject** variable, StringObject* source);

// first + second. A held first operand gets a new result object; a temporary one is extended in
// place while its body is unshared and has room. A temporary second operand is released. Null
// operands read as the empty text. Null after the "Out of memory." stop.
StringObject* AppendStringObject(StringObject* first, StringObject* second);
// first + `length` characters of `text`, by the same rules.
StringObject* AppendTextToString(StringObject* first, const char* text, std::uint32_t length);

// The short way of appending a zero-terminated text: when `first` is a temporary that no lend is
// looking at, its body is unshared and has room for the text, and the text does not lie in that
// body, copies the text after the body's characters (measuring the text as it copies, keeping the
// body's length rather than measuring it again) and gives true. Otherwise false with nothing
// changed, for AppendTextToString to do the append.
bool AppendTextInPlace(StringObject* first, const char* text);

// 0 when the texts are equal, 1 when their lengths differ, else negative or positive by the
// first differing byte. Temporary operands are released.
std::int32_t CompareStringObjects(StringObject* first, StringObject* second);
std::int32_t CompareStringWithText(StringObject* first, const char* text, std::uint32_t length);

// Registers a constant string object of the program image so that handle checks accept it.
void RegisterConstantString(StringObject* constant);

}  // namespace orv::host
