/*
 * Turns commands that write their text through a cell into functions that return a counted string
 * object, and adds a few small value functions. The list in core_wrappers.def is expanded twice:
 * first into compile-time checks of the argument lists, then into the functions, whose calls all
 * run through TextCall. The functions that save the header's source-file word put it back before
 * they return, so the calling code's file name survives. A wrapper needs the program's command
 * table to be bound first, because it takes the command's address from there.
 */
#include "programs/toolkit/core_library.h"

#include <type_traits>

#include "programs/toolkit/program.h"

namespace orv::core {

const char kCoreSourceFile[] = "core.tsl";

namespace {

// Calls the command in `slot` with a text-result cell bound to a fresh result variable and hands
// the result variable's object to the caller, with the steps compiled code takes.
template <class Signature>
struct TextCall;

template <class... Args>
struct TextCall<void(Args...)> {
    using Entry = void (*)(char**, Args...);

    // The slot holds a bare address, so the cast to Entry accepts whatever argument list the
    // wrapper declares; a wrong list is caught only by the static_assert below, and only for
    // commands that CommandCells has as a member.
    static auto Bind(std::uint32_t slot, std::uint32_t line) {
        return [slot, line](Args... args) {
            auto cmd = program::Commands();
            host::StringObject* result = program::NewStringVariable();
            const std::uintptr_t caller = program::SourceFileWord();
            program::At(kCoreSourceFile, line);
            auto cell = reinterpret_cast<char**>(cmd.tzStrToStrRefStrict(&result));
            program::SetErrorText(nullptr);
            reinterpret_cast<Entry>(cmd.Cell(slot))(cell, args...);
            // The variable went in by address, so it may name another object after this step; the
            // count is therefore taken afterwards.
            cmd.tzStrTmpClean(1, 0);
            // Must come before the drop: a string held only by the variable goes from 1 to 2 and
            // back to 1, while dropping first would release it.
            ++result->refCount;  // the caller's reference
            program::RestoreSourceFileWord(caller);
            program::DropStringVariable(result);
            return result;
        };
    }
};

// The member that the catalogue's typed call of a text command with these arguments has.
template <class Cells, class Signature>
struct MemberOf;

template <class Cells, class... Args>
struct MemberOf<Cells, void(Args...)> {
    using Type = void (Cells::*)(char**, Args...) const;
};

// A wrapper of a command that the catalogue already types must take what the command takes.
#define ORV_CORE_TEXT_WRAPPER(NAME, LINE, PARAMS, ARGS)                                                 \
    template <class Cells>                                                                              \
    constexpr bool Check##NAME() {                                                                      \
        if constexpr (requires { &Cells::NAME; })                                                       \
            return std::is_same_v<decltype(&Cells::NAME), typename MemberOf<Cells, void PARAMS>::Type>; \
        return true;                                                                                    \
    }                                                                                                   \
    static_assert(Check##NAME<client::CommandCells>(), "the wrapper of " #NAME " does not match the catalogue");

#include "programs/toolkit/core_wrappers.def"
#undef ORV_CORE_TEXT_WRAPPER

}  // namespace

#define ORV_CORE_TEXT_WRAPPER(NAME, LINE, PARAMS, ARGS) \
    host::StringObject* NAME PARAMS { return TextCall<void PARAMS>::Bind(client::slot::NAME, LINE) ARGS; }
#include "programs/toolkit/core_wrappers.def"
#undef ORV_CORE_TEXT_WRAPPER

std::int32_t IntIdentity1(std::int32_t value) { return value; }
std::int32_t IntIdentity2(std::int32_t value) { return value; }
std::int32_t IntIdentity3(std::int32_t value) { return value; }

std::int32_t IntIdentity(std::int32_t value) {
    const std::uintptr_t caller = program::SourceFileWord();
    program::RestoreSourceFileWord(caller);
    return value;
}

double FloatIdentity(double value) {
    const std::uintptr_t caller = program::SourceFileWord();
    program::RestoreSourceFileWord(caller);
    return value;
}

host::StringObject* StringIdentity(host::StringObject* value) {
    const std::uintptr_t caller = program::SourceFileWord();
    // Counting before dropping keeps a string with a single holder from reaching zero in between.
    ++value->refCount;  // the caller's reference
    program::RestoreSourceFileWord(caller);
    program::DropStringVariable(value);  // the reference it was given
    return value;
}

std::int32_t PackColour(std::int32_t red, std::int32_t green, std::int32_t blue) {
    const std::uintptr_t caller = program::SourceFileWord();
    // Unsigned arithmetic wraps instead of overflowing. Components are added without masking: 255,
    // 128, 64 gives 255 + 32768 + 4194304 = 4227327, but a red of 256 gives the same value as a
    // green of 1.
    const auto packed = static_cast<std::uint32_t>(red) + static_cast<std::uint32_t>(green) * 256u +
                        static_cast<std::uint32_t>(blue) * 65536u;
    program::RestoreSourceFileWord(caller);
    return static_cast<std::int32_t>(packed);
}

std::int32_t Zero(std::int32_t) {
    const std::uintptr_t caller = program::SourceFileWord();
    program::RestoreSourceFileWord(caller);
    return 0;
}

}  // namespace orv::core
