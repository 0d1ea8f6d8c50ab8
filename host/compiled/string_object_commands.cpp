// The string commands of compiled code: make, release, assign, append and compare string objects,
// and the clean after a statement that lent strings. A string operand is a StringObject address
// (null reads as the empty text), a variable is the address of a cell holding one, a text operand
// a zero-terminated text (null reads as the empty text). Numbers take part through their texts.

#include <cstring>

#include "base/handles.h"
#include "gen/commands/compiled.h"
#include "host/compiled/number_text.h"
#include "host/compiled/string_lending.h"
#include "host/compiled/string_object.h"

namespace orv::host {
namespace {

StringObject** Variable(void* cell) { return static_cast<StringObject**>(cell); }

// A text's length; one too long to be a string's is reported as just over the limit, so that
// making or appending it stops as out of memory before the text is read.
std::uint32_t TextLength(const char* text) {
    if (!text) return 0;
    std::size_t length = std::strlen(text);
    return length > kMaxStringLength ? kMaxStringLength + 1 : static_cast<std::uint32_t>(length);
}

template <class Text>
void AssignText(void* variable, const Text& text) {
    if (StringObject* made = MakeStringObjectFromText(text.c_str(), text.size()))
        AssignStringObject(Variable(variable), made);
}

}  // namespace

}  // namespace orv::host

namespace orv::cmd {

using namespace orv::host;

std::uintptr_t tzMakeStr() { return ToHandle(MakeStringObjectFromText("", 0)); }

void tzKillStr(std::uintptr_t string) { ReleaseStringObject(FromHandle<StringObject>(string)); }

void tzAssignStr(void* variable, std::uintptr_t string) {
    AssignStringObject(Variable(variable), FromHandle<StringObject>(string));
}
void tzAssignInt(void* variable, std::int32_t value) { AssignText(variable, IntegerText(value)); }
void tzAssignFlt(void* variable, double value) { AssignText(variable, NumberText(value)); }
void tzAssignFlt2(void* variable, float value) { AssignText(variable, NumberText(value)); }
void tzAssignStrStrict(void* variable, const char* text) {
    if (StringObject* made = MakeStringObjectFromText(text ? text : "", TextLength(text)))
        AssignStringObject(Variable(variable), made);
}

std::uintptr_t tzAddStr(std::uintptr_t first, std::uintptr_t second) {
    return ToHandle(AppendStringObject(FromHandle<StringObject>(first), FromHandle<StringObject>(second)));
}
std::uintptr_t tzAddInt(std::uintptr_t first, std::int32_t value) {
    IntegerText text(value);
    return ToHandle(AppendTextToString(FromHandle<StringObject>(first), text.c_str(), text.size()));
}
std::uintptr_t tzAddFlt(std::uintptr_t first, double value) {
    NumberText text(value);
    return ToHandle(AppendTextToString(FromHandle<StringObject>(first), text.c_str(), text.size()));
}
std::uintptr_t tzAddFlt2(std::uintptr_t first, float value) {
    NumberText text(value);
    return ToHandle(AppendTextToString(FromHandle<StringObject>(first), text.c_str(), text.size()));
}
std::uintptr_t tzAddStrStrict(std::uintptr_t first, const char* text) {
    StringObject* target = FromHandle<StringObject>(first);
    if (AppendTextInPlace(target, text)) return first;
    return ToHandle(AppendTextToString(target, text ? text : "", TextLength(text)));
}

std::int32_t tzCompareStr(std::uintptr_t first, std::uintptr_t second) {
    return CompareStringObjects(FromHandle<StringObject>(first), FromHandle<StringObject>(second));
}
std::int32_t tzCompareInt(std::uintptr_t first, std::int32_t value) {
    IntegerText text(value);
    return CompareStringWithText(FromHandle<StringObject>(first), text.c_str(), text.size());
}
std::int32_t tzCompareFlt(std::uintptr_t first, double value) {
    NumberText text(value);
    return CompareStringWithText(FromHandle<StringObject>(first), text.c_str(), text.size());
}
std::int32_t tzCompareFlt2(std::uintptr_t first, float value) {
    NumberText text(value);
    return CompareStringWithText(FromHandle<StringObject>(first), text.c_str(), text.size());
}
std::int32_t tzCompareStrStrict(std::uintptr_t first, const char* text) {
    return CompareStringWithText(FromHandle<StringObject>(first), text, TextLength(text));
}

void tzStrTmpClean(std::int32_t references, std::int32_t temporaries) { CleanTempStrings(references, temporaries); }

}  // namespace orv::cmd
