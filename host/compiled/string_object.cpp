#include "host/compiled/string_object.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/engine_memory.h"
#include "host/binding/live_records.h"
#include "host/faults/runtime_error.h"
#include "platform/threads/thread_id.h"

namespace orv::host {
namespace {

StringState g_strings;

constexpr std::uint32_t kUnpooledClass = 4;
constexpr std::uint64_t kFirstUnpooledBytes = 4096;

// Capacity and class for `bytes` bytes, terminator included.
BodySize SizeForBytes(std::uint64_t bytes) {
    if (bytes < 8) return {8, 0};
    if (bytes < 64) return {64, 1};
    if (bytes < 512) return {512, 2};
    if (bytes < kFirstUnpooledBytes) return {4096, 3};
    // The next multiple of 8 strictly above: 4096 bytes get 4104.
    return {static_cast<std::uint32_t>(bytes + 8 - bytes % 8), kUnpooledClass};
}

StringBody* TakePooledBody(std::uint32_t sizeClass) {
    StringState& s = g_strings;
    auto& classList = s.classFree[sizeClass];
    if (!classList.first) return nullptr;
    auto* body = classList.first->owner;
    UnlinkListNode(classList, &body->classNode, false);
    UnlinkListNode(s.pooledBodies, &body->useNode, false);
    AppendListNode(s.bodiesInUse, body->useNode, body);
    body->flags &= ~kBodyInFreePool;
    return body;
}

StringBody* NewBody(BodySize size) {
    auto* body = new (std::nothrow) StringBody{};
    if (!body) return nullptr;
    body->chars = static_cast<char*>(AllocEngineMemory(size.capacity));
    if (!body->chars) {
        delete body;
        return nullptr;
    }
    body->capacity = size.capacity;
    if (size.sizeClass != kUnpooledClass) {
        body->flags = kBodyPooledClass;
        body->sizeClass = size.sizeClass;
    }
    body->classNode.owner = body;
    AppendListNode(g_strings.bodiesInUse, body->useNode, body);
    return body;
}

// A body for `length` characters with room for at least `bytes` bytes.
StringBody* AllocBodyWithRoom(std::uint32_t length, std::uint64_t bytes) {
    StringBody* body = nullptr;
    if (length <= kMaxStringLength) {
        BodySize size = SizeForBytes(bytes);
        if (size.sizeClass != kUnpooledClass) body = TakePooledBody(size.sizeClass);
        if (!body) body = NewBody(size);
    }
    if (!body) {
        RaiseRuntimeError(kOutOfMemoryText);
        return nullptr;
    }
    body->refCount = 0;
    body->length = length;
    return body;
}

// Gives back a body that was allocated and never used.
void ReturnUnusedBody(StringBody* body) {
    body->refCount = 1;
    DropStringBody(body);
}

void ReleaseIfTemporary(StringObject* object) {
    if (object && object->refCount == 0) ReleaseStringObject(object);
}

// A temporary that no lend is looking at: an append may extend it rather than make a new object.
bool IsExtensibleTemporary(const StringObject* object) {
    return object->refCount == 0 && !IsConstantString(object) && !object->view && !(object->flags & kObjectLent);
}

// The object that receives an append to `first`: `first` itself when it is a temporary that no
// lend is looking at, else a new temporary sharing its body.
StringObject* AppendTarget(StringObject* first) {
    if (!first) return MakeStringObjectFromText("", 0);
    return IsExtensibleTemporary(first) ? first : MakeSharingObject(first);
}

// Texts up to this many characters, the usual operand of an append, are measured while they are
// copied; a longer one is measured in one go before it is copied.
constexpr std::uint32_t kCopyWhileMeasuring = 16;

// Appends `length` characters to the target's text: in place while its body is unshared and has
// room, else into a new body. A body that has to grow gets half as much room again once it is past
// the pooled sizes, so that appending piece by piece copies the text only a logarithmic number of
// times.
bool AppendChars(StringObject* target, const char* text, std::uint32_t length) {
    if (length == 0) return true;
    StringBody* body = target->body;
    const std::uint64_t newLength = std::uint64_t{body->length} + length;
    if (newLength > kMaxStringLength) {
        RaiseRuntimeError(kOutOfMemoryText);
        return false;
    }
    const bool unshared = body->refCount <= 1;
    if (unshared && newLength < body->capacity) {
        std::memcpy(body->chars + body->length, text, length);
        body->length = static_cast<std::uint32_t>(newLength);
        body->chars[newLength] = 0;
        return true;
    }
    std::uint64_t bytes = newLength + 1;
    if (unshared && bytes >= kFirstUnpooledBytes) bytes += bytes / 2;
    StringBody* grown = AllocBodyWithRoom(static_cast<std::uint32_t>(newLength), bytes);
    if (!grown) return false;
    // Both texts are copied before the old body can go: `text` may lie in it.
    std::memcpy(grown->chars, body->chars, body->length);
    std::memcpy(grown->chars + body->length, text, length);
    grown->chars[newLength] = 0;
    grown->refCount = 1;
    target->body = grown;
    DropStringBody(body);
    return true;
}

std::int32_t CompareChars(const char* a, std::uint32_t aLength, const char* b, std::uint32_t bLength) {
    if (aLength != bLength) return 1;
    int order = std::memcmp(a, b, aLength);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

StringState& Strings() { return g_strings; }

std::uint32_t CurrentThreadTag() {
    thread_local const std::uint32_t tag = platform::threads::CurrentThreadId();
    return tag;
}

BodySize BodySizeForLength(std::uint32_t length) { return SizeForBytes(std::uint64_t{length} + 1); }

StringBody* AllocStringBody(std::uint32_t length) { return AllocBodyWithRoom(length, std::uint64_t{length} + 1); }

StringObject* AllocStringObject() {
    StringState& s = g_strings;
    StringObject* object;
    if (s.freeObjects.first) {
        object = s.freeObjects.first->owner;
        UnlinkListNode(s.freeObjects, &object->listNode, false);
    } else {
        object = new (std::nothrow) StringObject{};
        if (!object) {
            RaiseRuntimeError(kOutOfMemoryText);
            return nullptr;
        }
        object->tag = HandleType::TzStrObj;
        object->self = reinterpret_cast<std::uintptr_t>(object);
        object->lendNode.owner = object;
    }
    AppendListNode(s.liveObjects, object->listNode, object);
    object->body = nullptr;
    object->refCount = 0;
    object->view = nullptr;
    object->flags = 0;
    object->ownerThread = CurrentThreadTag();
    object->writeBack = nullptr;
    object->numberSlot = nullptr;
    object->numberVariable = nullptr;
    RegisterLiveRecord(object->self, HandleType::TzStrObj);
    return object;
}

void DropStringBody(StringBody* body) {
    if (!body || body->refCount <= 0 || --body->refCount != 0) return;
    StringState& s = g_strings;
    UnlinkListNode(s.bodiesInUse, &body->useNode, false);
    if (body->flags & kBodyPooledClass) {
        // Pooled bodies keep their buffers for the next text of their class.
        AppendListNode(s.pooledBodies, body->useNode, body);
        AppendListNode(s.classFree[body->sizeClass], body->classNode, body);
        body->flags |= kBodyInFreePool;
        return;
    }
    FreeEngineMemory(body->chars);
    delete body;
}

void ReleaseStringObject(StringObject* object) {
    if (!object || IsConstantString(object) || (object->flags & kObjectFree)) return;
    object->refCount = 0;
    // A pending lend still points at this object: returning it to the free list now would let it
    // be reused while it sits in a lending list.
    if (object->flags & kObjectLent) return;
    StringState& s = g_strings;
    DropStringBody(object->body);
    object->body = nullptr;
    object->view = nullptr;
    object->writeBack = nullptr;
    object->numberSlot = nullptr;
    object->numberVariable = nullptr;
    UnlinkListNode(s.liveObjects, &object->listNode, false);
    AppendListNode(s.freeObjects, object->listNode, object);
    object->flags = kObjectFree;
    UnregisterLiveRecord(object->self, HandleType::TzStrObj);
}

void DropStringHolder(StringObject* object) {
    if (!object) return;
    if (object->refCount > 1) {
        --object->refCount;
        return;
    }
    ReleaseStringObject(object);
}

StringObject* MakeStringObjectFromText(const char* text, std::uint32_t length) {
    StringBody* body = AllocStringBody(length);
    if (!body) return nullptr;
    StringObject* object = AllocStringObject();
    if (!object) {
        ReturnUnusedBody(body);
        return nullptr;
    }
    if (length) std::memcpy(body->chars, text, length);
    body->chars[length] = 0;
    body->refCount = 1;
    object->body = body;
    return object;
}

StringObject* MakeStringObjectFromText(const char* text) {
    if (!text) text = "";
    std::size_t length = std::strlen(text);
    if (length > kMaxStringLength) {
        RaiseRuntimeError(kOutOfMemoryText);
        return nullptr;
    }
    return MakeStringObjectFromText(text, static_cast<std::uint32_t>(length));
}

StringObject* MakeSharingObject(StringObject* source) {
    StringObject* object = AllocStringObject();
    if (!object) return nullptr;
    object->body = source->body;
    ++object->body->refCount;
    return object;
}

const char* StringChars(const StringObject* object) { return object && object->body ? object->body->chars : ""; }

std::uint32_t StringLength(const StringObject* object) { return object && object->body ? object->body->length : 0; }

void AssignStringObject(StringObject** variable, StringObject* source) {
    if (!source) source = MakeStringObjectFromText("", 0);
    if (!source || *variable == source) return;
    DropStringHolder(*variable);
    ++source->refCount;
    *variable = source;
}

StringObject* AppendTextToString(StringObject* first, const char* text, std::uint32_t length) {
    StringObject* result = AppendTarget(first);
    if (!result) return nullptr;
    if (!AppendChars(result, text, length)) {
        ReleaseIfTemporary(result);
        return nullptr;
    }
    return result;
}

bool AppendTextInPlace(StringObject* first, const char* text) {
    if (!first || !text || !IsExtensibleTemporary(first)) return false;
    StringBody* body = first->body;
    if (!body || body->refCount > 1) return false;
    // A text inside the body (this string's own characters, lent out) would be overwritten while
    // it is read; the general append copies it before writing.
    if (reinterpret_cast<std::uintptr_t>(text) - reinterpret_cast<std::uintptr_t>(body->chars) < body->capacity)
        return false;
    const std::uint32_t limit = std::min(body->capacity - 1, kMaxStringLength);
    if (body->length > limit) return false;
    const std::uint32_t room = limit - body->length;
    char* const at = body->chars + body->length;
    std::uint32_t n = 0;
    while (n < room && n < kCopyWhileMeasuring && text[n] != 0) {
        at[n] = text[n];
        ++n;
    }
    if (text[n] != 0) {
        const std::size_t rest = n < room ? strnlen(text + n, room - n + 1) : 1;
        if (rest > room - n) {
            at[0] = 0;  // the terminator that the first copied character replaced
            return false;
        }
        std::memcpy(at + n, text + n, rest);
        n += static_cast<std::uint32_t>(rest);
    }
    at[n] = 0;
    body->length += n;
    return true;
}

StringObject* AppendStringObject(StringObject* first, StringObject* second) {
    StringObject* result = AppendTarget(first);
    const bool appended = result && AppendChars(result, StringChars(second), StringLength(second));
    if (second != result) ReleaseIfTemporary(second);
    if (!appended) {
        ReleaseIfTemporary(result);
        return nullptr;
    }
    return result;
}

std::int32_t CompareStringObjects(StringObject* first, StringObject* second) {
    std::int32_t order = first == second ? 0
                                         : CompareChars(StringChars(first), StringLength(first), StringChars(second),
                                                        StringLength(second));
    ReleaseIfTemporary(first);
    if (second != first) ReleaseIfTemporary(second);
    return order;
}

std::int32_t CompareStringWithText(StringObject* first, const char* text, std::uint32_t length) {
    std::int32_t order = CompareChars(StringChars(first), StringLength(first), text ? text : "", text ? length : 0);
    ReleaseIfTemporary(first);
    return order;
}

void RegisterConstantString(StringObject* constant) {
    RegisterLiveRecord(reinterpret_cast<std::uintptr_t>(constant), HandleType::TzStrObj);
}

}  // namespace orv::host
