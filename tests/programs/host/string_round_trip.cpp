// A program that fills a string variable with a command's text result (GetEngineVersion) stored
// through the variable's lent text cell, builds a message from string constants and that variable, fills an integer
// variable the same way, and shows what its variables hold.
#include <cstring>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)
ORV_STRING_CONSTANT(kGreeting, "Hello")
ORV_STRING_CONSTANT(kSeparator, ", ")
ORV_STRING_CONSTANT(kCaption, "Strings")

namespace {

using orv::host::StringObject;
using orv::program::At;
using orv::program::Str;

// What a command with a text result does with the text cell it is given: it stores a block of the
// engine heap holding its text.
void StoreTextResult(char** cell, const char* text) {
    auto cmd = orv::program::Commands();
    std::size_t size = std::strlen(text) + 1;
    char* block = reinterpret_cast<char*>(cmd.tzAlloc(static_cast<std::int32_t>(size)));
    std::memcpy(block, text, size);
    *cell = block;
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    const char* caption = reinterpret_cast<const char*>(kCaption.body->chars);

    // name$ = GetEngineVersion()
    orv::host::StringObject* name = orv::program::NewStringVariable();
    At("strings.tsl", 1);
    auto cell = reinterpret_cast<char**>(cmd.tzStrToStrRefStrict(&name));
    cmd.GetEngineVersion(cell);
    char* stored = *cell;
    cmd.tzStrTmpClean(1, 0);

    // message$ = "Hello" + ", " + name$ + "!"
    At("strings.tsl", 2);
    std::uintptr_t joined = cmd.tzAddStr(Str(kGreeting), Str(kSeparator));
    joined = cmd.tzAddStr(joined, Str(*name));
    joined = cmd.tzAddStrStrict(joined, "!");
    orv::host::StringObject* message = orv::program::NewStringVariable();
    cmd.tzAssignStr(&message, joined);

    // Notice message$
    At("strings.tsl", 3);
    cmd.Notice(reinterpret_cast<const char*>(cmd.tzStrToStrStrict(Str(*message))), 1, 2, 0, caption);
    cmd.tzStrTmpClean(0, 1);

    // The text result became name$'s text as it was stored, without a copy.
    At("strings.tsl", 4);
    cmd.Notice(name->body->chars == stored ? "adopted" : "copied", 1, 2, 0, caption);

    // count = <text result>, read back as an integer; Notice count
    std::int32_t count = 5;
    At("strings.tsl", 5);
    StoreTextResult(reinterpret_cast<char**>(cmd.tzIntToStrRefStrict(&count)), "42 items");
    cmd.tzStrTmpClean(1, 0);
    At("strings.tsl", 6);
    cmd.Notice(reinterpret_cast<const char*>(cmd.tzIntToStrStrict(count + 1)), 1, 2, 0, caption);
    cmd.tzStrTmpClean(0, 1);

    orv::program::DropStringVariable(message);
    orv::program::DropStringVariable(name);
}
