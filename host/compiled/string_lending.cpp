/*
 * Lends string objects to commands, as plain texts or as text cells they may fill, and settles the
 * lends when the statement is over. A lend points the object's view at its body's characters and
 * enters the object in a lending list. CleanTempStrings later takes the newest entries off, and
 * FoldBackView compares view with body to find a text that a command stored. SetPendingWriteBack
 * has to run before the lend by reference that takes its values; the write-back itself runs in the
 * clean. The lists and the pending pair live in the process-wide StringState.
 */
#include "host/compiled/string_lending.h"

#include <cstring>
#include <new>

#include "base/engine_memory.h"
#include "host/compiled/number_text.h"
#include "host/faults/runtime_error.h"

namespace orv::host {
namespace {

// The view counts even without a list bit, because a held object leaves the temporary list with
// its view still set.
bool IsLent(const StringObject* object) { return object->view || (object->flags & kObjectLent); }

// An object has a single lendNode, so it can sit in one lending list at a time; callers pass only
// objects that are not lent.
void EnterLend(IntrusiveList<StringObject>& list, StringObject* object, std::uint32_t listBit) {
    AppendListNode(list, object->lendNode, object);
    object->flags |= listBit;
}

// Leaves the view for the caller to settle. The bits must be cleared before ReleaseStringObject,
// which keeps an object that still carries one.
void LeaveLend(StringObject* object) {
    StringState& s = Strings();
    if (object->flags & kObjectOnTemporaryViews) UnlinkListNode(s.temporaryViews, &object->lendNode, false);
    if (object->flags & kObjectOnReferenceViews) UnlinkListNode(s.referenceViews, &object->lendNode, false);
    object->flags &= ~kObjectLent;
}

// Gives the variable an object that it alone holds and that no lend is looking at. The old object
// loses the variable's count in every case, so an object that only the variable held is released
// (at once, or by the clean of its pending lend) instead of being left without holders.
StringObject* UnshareForLend(StringObject** variable) {
    StringObject* object = *variable;
    if (!object) {
        object = MakeStringObjectFromText("", 0);
        if (!object) return nullptr;
        object->refCount = 1;
        *variable = object;
        return object;
    }
    if (!IsLent(object) && object->refCount <= 1 && !IsConstantString(object)) return object;
    // Sharing comes before the drop below, so the body stays in use throughout. With an object
    // count of 2 and a body count of 1, the new object gets 1, the body 2 and the old object 1.
    StringObject* own = MakeSharingObject(object);
    if (!own) return nullptr;
    own->refCount = 1;
    *variable = own;
    DropStringHolder(object);
    return own;
}

StringObject* LendByReference(StringObject** variable, void* slot) {
    StringState& s = Strings();
    StringWriteBack routine = s.pendingWriteBack;
    void* numberVariable = s.pendingNumberVariable;
    // Cleared before anything can fail, so a failed lend does not pass its write-back on to the
    // next one.
    s.pendingWriteBack = nullptr;
    s.pendingNumberVariable = nullptr;
    StringObject* object = UnshareForLend(variable);
    if (!object) return nullptr;
    object->view = object->body->chars;
    EnterLend(s.referenceViews, object, kObjectOnReferenceViews);
    object->writeBack = routine;
    object->numberSlot = slot;
    object->numberVariable = slot ? nullptr : numberVariable;
    return object;
}

// Gives the object a new body holding `text`; the object keeps its holders.
void ReplaceText(StringObject* object, const char* text, std::uint32_t length) {
    // The new body is obtained first: on failure the string keeps its old text. Other objects
    // sharing the old body keep that body.
    StringBody* body = AllocStringBody(length);
    if (!body) return;
    std::memcpy(body->chars, text, length);
    body->chars[length] = 0;
    body->refCount = 1;
    StringBody* old = object->body;
    object->body = body;
    DropStringBody(old);
}

void ReplaceWithInteger(StringObject* object, std::int32_t value) {
    IntegerText text(value);
    ReplaceText(object, text.c_str(), text.size());
}

// Walks from the newest lend to the oldest. Skipped lends do not use up the count: with lends A,
// B, C, where B is another thread's, a count of 2 handles C and then A.
template <class Visit>
void ProcessNewest(IntrusiveList<StringObject>& list, std::int32_t count, Visit visit) {
    const std::uint32_t thread = CurrentThreadTag();
    auto* node = list.last;
    for (std::int32_t done = 0; node && done < count;) {
        // Read before LeaveLend unlinks the node and visit possibly releases its object.
        auto* older = node->prev;
        auto* object = node->owner;
        // Lends of other threads' objects are theirs to clean; constants belong to every thread.
        if (object->ownerThread == 0 || object->ownerThread == thread) {
            LeaveLend(object);
            visit(object);
            ++done;
        }
        node = older;
    }
}

}  // namespace

const char* ViewAsTemporaryText(StringObject* object) {
    if (IsLent(object)) {
        object = MakeSharingObject(object);
        if (!object) return "";
    }
    object->view = object->body->chars;
    EnterLend(Strings().temporaryViews, object, kObjectOnTemporaryViews);
    return object->view;
}

StringObject* LendAsReference(StringObject** variable) { return LendByReference(variable, nullptr); }

// The slot is returned even when the lend fails. The command writes its number there, and the
// clean turns it into the string's text.
void* LendForNumberSlot(void* slot, StringObject** variable) {
    LendByReference(variable, slot);
    return slot;
}

char** LendTextCell(StringObject** variable) {
    StringObject* object = LendByReference(variable, nullptr);
    return object ? &object->view : nullptr;
}

bool FoldBackView(StringObject* object) {
    char* view = object->view;
    // Cleared on every path, so the clean finds no view left to free after this call.
    object->view = nullptr;
    if (!view || view == object->body->chars) return false;
    // The command stored a text of its own: it becomes the body as it is.
    const std::size_t length = std::strlen(view);
    auto* body = length <= kMaxStringLength ? new (std::nothrow) StringBody{} : nullptr;
    if (!body) {
        FreeEngineMemory(view);
        RaiseRuntimeError(kOutOfMemoryText);
        return false;
    }
    // The flags stay 0, so DropStringBody frees this buffer instead of pooling it. A stored
    // "hello" gives length 5 and capacity 6, so appending even one character needs a new body.
    body->chars = view;
    body->refCount = 1;
    body->length = static_cast<std::uint32_t>(length);
    body->capacity = body->length + 1;
    body->classNode.owner = body;
    AppendListNode(Strings().bodiesInUse, body->useNode, body);
    StringBody* old = object->body;
    object->body = body;
    DropStringBody(old);
    return true;
}

void CleanTempStrings(std::int32_t references, std::int32_t temporaries) {
    StringState& s = Strings();
    ProcessNewest(s.temporaryViews, temporaries, [](StringObject* object) {
        // A held object keeps its view: a later lend of it works on a new object.
        if (object->refCount == 0) ReleaseStringObject(object);
    });
    ProcessNewest(s.referenceViews, references, [](StringObject* object) {
        if (object->refCount != 0) {
            // Lent from a variable: a text the command stored becomes the variable's text.
            const bool replaced = FoldBackView(object);
            // A number slot can change without any text being stored, so its write-back runs
            // regardless; a number variable is written only after a new text was adopted.
            if (object->writeBack && (replaced || object->numberSlot)) object->writeBack(object);
            object->writeBack = nullptr;
            object->numberSlot = nullptr;
            object->numberVariable = nullptr;
            return;
        }
        // A temporary: only a number variable can take what the command stored.
        if (object->numberVariable && FoldBackView(object) && object->writeBack) object->writeBack(object);
        // Still set only if the text was not folded into the body above; a stored text is then
        // freed here, while the body's own buffer is left to the release.
        if (object->view && object->view != object->body->chars) FreeEngineMemory(object->view);
        object->view = nullptr;
        ReleaseStringObject(object);
    });
}

// There is one pending pair: a second call before the lend replaces the first, and a plain-text
// lend does not take it.
void SetPendingWriteBack(StringWriteBack routine, void* numberVariable) {
    StringState& s = Strings();
    s.pendingWriteBack = routine;
    s.pendingNumberVariable = numberVariable;
}

// FoldBackView has already run, so the characters read are the command's text: "12ab" stores 12,
// and a text without a number stores 0.
void WriteBackInt(StringObject* object) {
    if (object->numberVariable)
        *static_cast<std::int32_t*>(object->numberVariable) = ParseIntegerText(StringChars(object));
}

void WriteBackDouble(StringObject* object) {
    if (object->numberVariable) *static_cast<double*>(object->numberVariable) = ParseDoubleText(StringChars(object));
}

void WriteBackFloat(StringObject* object) {
    if (object->numberVariable) *static_cast<float*>(object->numberVariable) = ParseFloatText(StringChars(object));
}

void WriteBackIntText(StringObject* object) {
    if (object->numberSlot) ReplaceWithInteger(object, *static_cast<const std::int32_t*>(object->numberSlot));
}

// 2.9 becomes "2", -2.9 becomes "-2" and a NaN becomes "0".
void WriteBackDoubleText(StringObject* object) {
    if (object->numberSlot)
        ReplaceWithInteger(object, TruncateToInt32(*static_cast<const double*>(object->numberSlot)));
}

void WriteBackFloatText(StringObject* object) {
    if (object->numberSlot) ReplaceWithInteger(object, TruncateToInt32(*static_cast<const float*>(object->numberSlot)));
}

// Runs no write-backs and releases no objects. Each loop ends because LeaveLend unlinks the first
// node through its list bit.
void AbandonPendingLends() {
    StringState& s = Strings();
    while (s.temporaryViews.first) LeaveLend(s.temporaryViews.first->owner);
    while (s.referenceViews.first) {
        auto* object = s.referenceViews.first->owner;
        LeaveLend(object);
        if (object->view && object->view != object->body->chars) FreeEngineMemory(object->view);
        object->view = nullptr;
    }
    s.pendingWriteBack = nullptr;
    s.pendingNumberVariable = nullptr;
}

}  // namespace orv::host
