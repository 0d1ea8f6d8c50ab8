#include "fuzz/commands/command_choice.h"

#include <algorithm>
#include <iterator>

namespace orv::fuzz {
namespace {

// Commands that take a raw address of the program's memory (a pointer argument) are left out by
// the script itself: a command trusts such an address, and the size given with it, by design.
constexpr std::string_view kSetAside[] = {
    // They end the program, or report a fatal error and end it, by design.
    "End",
    "DebugError",
    // They block: for the time asked (any time), or for a key or a line on standard input.
    "Pause",
    "SetConsoleWaitForKey",
    "SetConsoleWaitForInput",
    // They start another process, or load a library and run its code.
    "ExecFile",
    "LoadPlugin",
    "LoadEnginePlugin",
    // They change the process's priority or its timer period, or start the watchdog that suspends
    // the main thread from another thread: the run would no longer depend on the input alone.
    "SetAppHighPerformance",
    "SetFreezeRelief",
    "SetFreezeReliefTime",
    // Its cells hold the program's own functions (file functions, hooks) by address, which the
    // engine calls as they are, by design.
    "SetDeveloperData",
    // With it on, killing the last window ends the program: the script keeps it off.
    "SetShutdownOnNoWindows",
    // A host given as a number: it could be any address outside this machine (the named forms are
    // kept, with the loopback address as their host).
    "OpenTCPStream2",
    "OpenUDPStream2",
    // The compiled code's run-time helpers: they take the compiler's own string, array and type
    // pointers as handles without a check (by design), and hand out blocks that compiled code
    // frees; none of them is a program's call.
    "tzMakeStr",
    "tzKillStr",
    "tzAddStr",
    "tzAddInt",
    "tzAddFlt",
    "tzAddFlt2",
    "tzAddStrStrict",
    "tzCompareFlt",
    "tzCompareFlt2",
    "tzCompareInt",
    "tzCompareStr",
    "tzCompareStrStrict",
    "tzIntToStr",
    "tzFltToStr",
    "tzFltToStr2",
    "tzIntToStrStrict",
    "tzFltToStrStrict",
    "tzFltToStrStrict2",
    "tzStrStrictToStr",
    "tzStrStrictToInt",
    "tzStrStrictToFlt",
    "tzStrToStrStrict",
    "tzStrStrictToStrRefStrict",
    "tzStrToInt",
    "tzStrToFlt",
    "tzStrTmpClean",
    "tzMakeType",
    "tzInsertBefore",
    "tzInsertAfter",
    "tzAlloc",
    "tzRestore",
};

constexpr std::string_view kHostNamed[] = {"OpenTCPStream", "OpenUDPStream", "RealIP"};

// Commands that size an editable sound's file or the mixer's buffers: they do not yet refuse a
// huge size, and one would fill the scratch folder's memory file system or the memory, so their
// numbers stay small here until they do.
// The window layer and its gadgets, menus, skins, boxes, draw items and window images: their sizes
// and positions are not yet checked against huge values everywhere (a window's or a draw item's
// rectangle overflows, a canvas of the size asked is allocated), so their numbers stay small here
// until they are.
// Commands that make a text of the length asked (a repeat count, a padded width): a program may
// ask for one of up to 2 GB, which they make as asked, past this target's memory and time limits
// for one input, so their numbers stay small here. MakeRenderTexture makes a texture of the size
// asked up to the device's largest side, with a depth buffer to match: gigabytes and many seconds
// under the sanitizers, so its numbers stay small here too.
constexpr std::string_view kSmallNumberFamilies[] = {"windows", "menus", "skin", "gui_dialogs", "images"};
constexpr std::string_view kSmallNumbers[] = {
    "MakeEditSound",
    "SetEditSoundLength",
    "SetEditSoundSampleCount",
    "SetEditSoundSample",
    "SetSoundRecordTimePos",
    "SetSoundRecordSamplePos",
    "SetMasterSoundBufferScale",
    "StringRepeat",
    "LSet",
    "RSet",
    "MakeRenderTexture",
};

}  // namespace

bool IsSetAside(std::string_view name) {
    return std::find(std::begin(kSetAside), std::end(kSetAside), name) != std::end(kSetAside);
}

bool TakesSmallNumbers(std::string_view name, std::string_view family) {
    return std::find(std::begin(kSmallNumbers), std::end(kSmallNumbers), name) != std::end(kSmallNumbers) ||
           std::find(std::begin(kSmallNumberFamilies), std::end(kSmallNumberFamilies), family) !=
               std::end(kSmallNumberFamilies) ||
           family.substr(0, 7) == "gadget_";
}

bool TakesHostName(std::string_view name) {
    return std::find(std::begin(kHostNamed), std::end(kHostNamed), name) != std::end(kHostNamed);
}

}  // namespace orv::fuzz
