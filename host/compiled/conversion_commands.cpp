// The conversions of compiled code between 32-bit integers, doubles (Flt), single floats (Flt2),
// string objects (Str) and zero-terminated texts (StrStrict), and the support commands tzAlloc and
// tzFree. A Ref conversion lends a string by reference (or its text cell) and ties it to a number
// that the statement's clean writes back; a Strict result stays valid until that clean.

#include <cstring>

#include "base/engine_memory.h"
#include "base/handles.h"
#include "gen/commands/compiled.h"
#include "host/compiled/number_text.h"
#include "host/compiled/string_lending.h"
#include "host/compiled/string_object.h"

namespace orv::host {
namespace {

StringObject** Variable(void* cell) { return static_cast<StringObject**>(cell); }

template <class Text>
StringObject* MakeFrom(const Text& text) {
    return MakeStringObjectFromText(text.c_str(), text.size());
}

// Lends a temporary's text to be read; the clean releases the temporary.
std::uintptr_t LendTemporaryText(StringObject* temporary) {
    return ToHandle(temporary ? ViewAsTemporaryText(temporary) : "");
}

// Lends a temporary by reference with the pending write-back; the clean releases it. Without the
// temporary (out of memory) the pending write-back is dropped, so no later lend takes it.
StringObject* LendTemporary(StringObject* temporary) {
    if (!temporary) {
        SetPendingWriteBack(nullptr, nullptr);
        return nullptr;
    }
    return LendAsReference(&temporary);
}

std::uintptr_t StoreLent(void* out, StringObject* lent) {
    *Variable(out) = lent;
    return ToHandle(out);
}

std::uintptr_t TextCellOfTemporary(StringObject* temporary) {
    if (!temporary) {
        SetPendingWriteBack(nullptr, nullptr);
        return 0;
    }
    return ToHandle(LendTextCell(&temporary));
}

StringObject* TemporaryCopy(const char* text) { return MakeStringObjectFromText(text); }

}  // namespace

}  // namespace orv::host

namespace orv::cmd {

using namespace orv::host;

std::uintptr_t tzIntToStr(std::int32_t value) { return ToHandle(MakeFrom(IntegerText(value))); }
std::uintptr_t tzFltToStr(double value) { return ToHandle(MakeFrom(NumberText(value))); }
std::uintptr_t tzFltToStr2(float value) { return ToHandle(MakeFrom(NumberText(value))); }
std::uintptr_t tzStrStrictToStr(const char* text) { return ToHandle(TemporaryCopy(text)); }

std::uintptr_t tzIntToStrStrict(std::int32_t value) { return LendTemporaryText(MakeFrom(IntegerText(value))); }
std::uintptr_t tzFltToStrStrict(double value) { return LendTemporaryText(MakeFrom(NumberText(value))); }
std::uintptr_t tzFltToStrStrict2(float value) { return LendTemporaryText(MakeFrom(NumberText(value))); }
std::uintptr_t tzStrToStrStrict(std::uintptr_t string) {
    // A null string is lent as an empty temporary, so that the statement's count of lends holds.
    return LendTemporaryText(string ? FromHandle<StringObject>(string) : MakeStringObjectFromText("", 0));
}

std::uintptr_t tzIntToStrRef(void* out, void* variable) {
    SetPendingWriteBack(&WriteBackInt, variable);
    return StoreLent(out, LendTemporary(MakeFrom(IntegerText(*static_cast<const std::int32_t*>(variable)))));
}
std::uintptr_t tzFltToStrRef(void* out, void* variable) {
    SetPendingWriteBack(&WriteBackDouble, variable);
    return StoreLent(out, LendTemporary(MakeFrom(NumberText(*static_cast<const double*>(variable)))));
}
std::uintptr_t tzFltToStrRef2(void* out, void* variable) {
    SetPendingWriteBack(&WriteBackFloat, variable);
    return StoreLent(out, LendTemporary(MakeFrom(NumberText(*static_cast<const float*>(variable)))));
}

std::uintptr_t tzIntToStrRefStrict(void* variable) {
    SetPendingWriteBack(&WriteBackInt, variable);
    return TextCellOfTemporary(MakeFrom(IntegerText(*static_cast<const std::int32_t*>(variable))));
}
std::uintptr_t tzFltToStrRefStrict(void* variable) {
    SetPendingWriteBack(&WriteBackDouble, variable);
    return TextCellOfTemporary(MakeFrom(NumberText(*static_cast<const double*>(variable))));
}
std::uintptr_t tzFltToStrRefStrict2(void* variable) {
    SetPendingWriteBack(&WriteBackFloat, variable);
    return TextCellOfTemporary(MakeFrom(NumberText(*static_cast<const float*>(variable))));
}

std::uintptr_t tzStrStrictToStrRef(void* out, const char* text) {
    SetPendingWriteBack(nullptr, nullptr);
    return StoreLent(out, LendTemporary(TemporaryCopy(text)));
}
std::uintptr_t tzStrStrictToStrRefStrict(const char* text) {
    SetPendingWriteBack(nullptr, nullptr);
    return TextCellOfTemporary(TemporaryCopy(text));
}
std::uintptr_t tzStrToStrRef(void* out, void* variable) { return StoreLent(out, LendAsReference(Variable(variable))); }
std::uintptr_t tzStrToStrRefStrict(void* variable) { return ToHandle(LendTextCell(Variable(variable))); }

std::int32_t tzStrStrictToInt(const char* text) { return ParseIntegerText(text); }
double tzStrStrictToFlt(const char* text) { return ParseDoubleText(text); }
std::uintptr_t tzStrStrictToIntRef(void* out, const char* text) {
    *static_cast<std::int32_t*>(out) = ParseIntegerText(text);
    return ToHandle(out);
}
std::uintptr_t tzStrStrictToFltRef(void* out, const char* text) {
    *static_cast<double*>(out) = ParseDoubleText(text);
    return ToHandle(out);
}
std::uintptr_t tzStrStrictToFltRef2(void* out, const char* text) {
    *static_cast<float*>(out) = ParseFloatText(text);
    return ToHandle(out);
}

std::int32_t tzStrToInt(std::uintptr_t string) {
    std::int32_t value = ParseIntegerText(StringChars(FromHandle<StringObject>(string)));
    if (string && FromHandle<StringObject>(string)->refCount == 0)
        ReleaseStringObject(FromHandle<StringObject>(string));
    return value;
}
double tzStrToFlt(std::uintptr_t string) {
    double value = ParseDoubleText(StringChars(FromHandle<StringObject>(string)));
    if (string && FromHandle<StringObject>(string)->refCount == 0)
        ReleaseStringObject(FromHandle<StringObject>(string));
    return value;
}

std::uintptr_t tzStrToIntRef(void* slot, void* variable) {
    SetPendingWriteBack(&WriteBackIntText, nullptr);
    *static_cast<std::int32_t*>(slot) = ParseIntegerText(StringChars(*Variable(variable)));
    return ToHandle(LendForNumberSlot(slot, Variable(variable)));
}
std::uintptr_t tzStrToFltRef(void* slot, void* variable) {
    SetPendingWriteBack(&WriteBackDoubleText, nullptr);
    *static_cast<double*>(slot) = ParseDoubleText(StringChars(*Variable(variable)));
    return ToHandle(LendForNumberSlot(slot, Variable(variable)));
}
std::uintptr_t tzStrToFltRef2(void* slot, void* variable) {
    SetPendingWriteBack(&WriteBackFloatText, nullptr);
    *static_cast<float*>(slot) = ParseFloatText(StringChars(*Variable(variable)));
    return ToHandle(LendForNumberSlot(slot, Variable(variable)));
}

// Blocks of the engine heap, the same heap whose blocks slot 2 of every command table frees.
// A size of 0 or below asks for nothing and gets null.
std::uintptr_t tzAlloc(std::int32_t size) {
    return size > 0 ? ToHandle(AllocEngineMemory(static_cast<std::size_t>(size))) : 0;
}
void tzFree(void* block) { FreeEngineMemory(block); }

}  // namespace orv::cmd
