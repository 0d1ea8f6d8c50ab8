// A program that calls the compiled core library and prints, one line per call, what came back
// and what the call left in the header: "<call>|<text>|<count>|<line word>|<source-file word is
// the caller's>". The caller's statement stores line 7 of "caller.tsl" before each call.
#include <cstdio>
#include <string>

#include "programs/toolkit/core_library.h"
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)
ORV_STRING_CONSTANT(kWord, "Converter")

namespace {

using orv::host::StringObject;

constexpr char kCaller[] = "caller.tsl";

const char* Chars(const StringObject* string) {
    return string->body && string->body->chars ? reinterpret_cast<const char*>(string->body->chars) : "";
}

bool CallerKept() { return orv::program::SourceFileWord() == reinterpret_cast<std::uintptr_t>(kCaller); }

// Prints one wrapper's result and gives back the reference the wrapper handed over.
void Show(const char* call, StringObject* result) {
    const bool empty = result == &orv::program::EmptyString();
    std::printf("%s|%s|%s|%u|%d\n", call, Chars(result), empty ? "empty" : std::to_string(result->refCount).c_str(),
                orv::program::LineWord(), CallerKept() ? 1 : 0);
    orv::program::DropStringVariable(result);
}

void ShowValue(const char* call, const std::string& value) {
    std::printf("%s|%s|-|%u|%d\n", call, value.c_str(), orv::program::LineWord(), CallerKept() ? 1 : 0);
}

}  // namespace

ORV_PROGRAM_MAIN {
    namespace core = orv::core;
    using orv::program::At;
    auto cmd = orv::program::Commands();
    const auto text = [&](const StringObject& s) {
        return reinterpret_cast<const char*>(cmd.tzStrToStrStrict(orv::program::Str(s)));
    };

    At(kCaller, 7);
    Show("Left", core::Left(text(kWord), 4));
    cmd.tzStrTmpClean(0, 1);
    At(kCaller, 7);
    Show("Right", core::Right("Converter", 3));
    At(kCaller, 7);
    Show("Upper", core::Upper("base."));
    At(kCaller, 7);
    Show("Trim", core::Trim("  x  "));
    At(kCaller, 7);
    Show("StringRepeat", core::StringRepeat("ab", 3));
    At(kCaller, 7);
    Show("Chr", core::Chr(65));
    At(kCaller, 7);
    Show("GetEngineVersion", core::GetEngineVersion());
    At(kCaller, 7);
    Show("GetClipboardString", core::GetClipboardString());
    At(kCaller, 7);
    Show("Left0", core::Left("Converter", 0));

    At(kCaller, 7);
    ShowValue("PackColour255,0,0", std::to_string(core::PackColour(255, 0, 0)));
    At(kCaller, 7);
    ShowValue("PackColour0,0,255", std::to_string(core::PackColour(0, 0, 255)));
    At(kCaller, 7);
    ShowValue("PackColour1,2,3", std::to_string(core::PackColour(1, 2, 3)));
    At(kCaller, 7);
    ShowValue("IntIdentity", std::to_string(core::IntIdentity(-5)));
    At(kCaller, 7);
    ShowValue("IntIdentity1", std::to_string(core::IntIdentity1(11)));
    At(kCaller, 7);
    ShowValue("IntIdentity2", std::to_string(core::IntIdentity2(12)));
    At(kCaller, 7);
    ShowValue("IntIdentity3", std::to_string(core::IntIdentity3(13)));
    At(kCaller, 7);
    ShowValue("FloatIdentity", std::to_string(core::FloatIdentity(2.5)));
    At(kCaller, 7);
    ShowValue("Zero", std::to_string(core::Zero(42)));

    // The string identity gives back the reference it was handed: a variable that held the
    // string once holds it once again afterwards.
    StringObject* upper = core::Upper("id");
    At(kCaller, 7);
    ++upper->refCount;  // the reference handed to the call
    StringObject* same = core::StringIdentity(upper);
    ShowValue("StringIdentity", std::string(Chars(same)) + (same == upper ? " same" : " other") + " count " +
                                    std::to_string(upper->refCount - 1));
    orv::program::DropStringVariable(same);
    orv::program::DropStringVariable(upper);
}
