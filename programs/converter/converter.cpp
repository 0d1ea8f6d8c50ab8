// The converter: started with a model's base path on the clipboard (the path up to and including
// the dot before the extension), it loads "<base>3kv" through the Merrow plug-in, writes "<base>x"
// through the Galtry plug-in and reports on the clipboard: "savetofile" once it has read the path,
// "DoneSaving" once the file is written. Every failure ends it with a "Debug Error" box.
//
// Written as compiled code: one statement per source line with the header's position cells set
// before it calls the runtime, string literals as image constants, texts through the string
// support routines, commands only through the image's command table. The two words after the
// command slots hold the plug-ins' Load3KV and SaveEntToX.
//
// The clipboard can be written by any process of the user, so the converter takes only an
// absolute base path that ends in "." and never writes through a link or over anything but a
// regular file. Built with ORV_CONVERTER_BINARY it writes binary .x files instead of text.
//
// Built with ORV_CONVERTER_ZMF it is the converter to the native model format: it loads only Merrow,
// opens a small DX window, turns the model round, starts its animation, draws one frame and saves
// "<base>zmf" with SaveEnt (two texture sets). The base-path checks and the reports are the same.

#include <cstdint>

#include "platform/files/path_presence.h"
#include "programs/toolkit/core_library.h"
#include "programs/toolkit/program.h"

// Bind flags 2 (validating entries); three words of the program's own after the command slots:
// Load3KV, SaveEntToX and a reserved one.
ORV_PROGRAM_IMAGE(2, 3)
ORV_STRING_CONSTANT(kMerrowPath, "Release/Merrow.dll")
ORV_STRING_CONSTANT(kGaltryPath, "Release/Galtry.dll")
ORV_STRING_CONSTANT(kNoPlugin, "could not load plugin")
ORV_STRING_CONSTANT(kNoPlugin2, "could not load plugin")
ORV_STRING_CONSTANT(kSaveToFile, "savetofile")
ORV_STRING_CONSTANT(kModelExtension, "3kv")
ORV_STRING_CONSTANT(kModelExtension2, "3kv")
ORV_STRING_CONSTANT(kDidNotSave, "Did not save!")
ORV_STRING_CONSTANT(kLoad3KV, "Load3KV")
ORV_STRING_CONSTANT(kSaveEntToX, "SaveEntToX")
ORV_STRING_CONSTANT(kNoFunction, "Could not load function")
ORV_STRING_CONSTANT(kNoFunction2, "Could not load function")
ORV_STRING_CONSTANT(kNoDirectX, "Please update your DirectX")
ORV_STRING_CONSTANT(kNoEntity, "Could not load entity")
ORV_STRING_CONSTANT(kXExtension, "x")
ORV_STRING_CONSTANT(kZmfExtension, "zmf")
ORV_STRING_CONSTANT(kDoneSaving, "DoneSaving")
ORV_STRING_CONSTANT(kNotSaved, "Could not save entity")
ORV_STRING_CONSTANT(kRoot, "/")
ORV_STRING_CONSTANT(kDot, ".")

namespace {

using orv::host::StringObject;
using orv::program::At;
using orv::program::Str;

constexpr char kSource[] = "converter.tsl";

#if defined(ORV_CONVERTER_BINARY)
constexpr std::int32_t kXFormat = 0;  // binary .x
#elif !defined(ORV_CONVERTER_ZMF)
constexpr std::int32_t kXFormat = 1;  // text .x
#endif

// The plug-in exports kept in the program's own table words, called like commands.
using Load3KVExport = std::uintptr_t (*)(const char* path);
// Nonzero when the file was written.
using SaveEntToXExport = std::int32_t (*)(std::uintptr_t entity, const char* path, std::int32_t format);

std::uintptr_t& OwnWord(std::uint32_t index) {
    return orv::program::CommandTable()[orv::client::kFirstCommandSlot + orv::client::kRuntimeCommandCount + index];
}

const char* Text(std::uintptr_t text) { return reinterpret_cast<const char*>(text); }
const char* Chars(const StringObject& literal) { return reinterpret_cast<const char*>(literal.body->chars); }

// Whether the string starts with `first` and ends with `last`, through the core library's Left and
// Right; the statement's temporaries are released by the caller.
bool StartsAndEnds(StringObject* text, const StringObject& first, const StringObject& last) {
    auto cmd = orv::program::Commands();
    StringObject* head = orv::core::Left(Text(cmd.tzStrToStrStrict(Str(*text))), 1);
    StringObject* tail = orv::core::Right(Text(cmd.tzStrToStrStrict(Str(*text))), 1);
    const bool matches = cmd.tzCompareStr(Str(*head), Str(first)) == 0 && cmd.tzCompareStr(Str(*tail), Str(last)) == 0;
    orv::program::DropStringVariable(tail);
    orv::program::DropStringVariable(head);
    return matches;
}

// Only an absolute base path that ends in "." and names an existing "<base>3kv" is taken: another
// of the user's processes may have put anything on the clipboard.
bool AcceptBasePath(StringObject* name) {
    auto cmd = orv::program::Commands();
    bool found = StartsAndEnds(name, kRoot, kDot);
    cmd.tzStrTmpClean(0, 1);
    if (found) {
        found = cmd.FileExists(Text(cmd.tzStrToStrStrict(cmd.tzAddStr(Str(*name), Str(kModelExtension))))) != 0;
        cmd.tzStrTmpClean(0, 1);
    }
    return found;
}

}  // namespace

#ifdef ORV_CONVERTER_ZMF

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    const std::uintptr_t caller = orv::program::SourceFileWord();
    StringObject* name = orv::program::NewStringVariable();

    At(kSource, 3);
    const std::uintptr_t merrow = cmd.LoadEnginePlugin(Text(cmd.tzStrToStrStrict(Str(kMerrowPath))));
    cmd.tzStrTmpClean(0, 1);
    if (merrow == 0) {
        At(kSource, 4);
        cmd.DebugError(Chars(kNoPlugin));
    }
    At(kSource, 5);
    OwnWord(0) = cmd.GetPluginFunction(merrow, Text(cmd.tzStrToStrStrict(Str(kLoad3KV))));
    cmd.tzStrTmpClean(0, 1);
    if (OwnWord(0) == 0) {
        At(kSource, 6);
        cmd.DebugError(Chars(kNoFunction));
    }

    At(kSource, 8);
    StringObject* clipboard = orv::core::GetClipboardString();
    cmd.tzAssignStr(&name, Str(*clipboard));
    orv::program::DropStringVariable(clipboard);
    At(kSource, 9);
    cmd.SetClipboardString(Text(cmd.tzStrToStrStrict(Str(kSaveToFile))));
    cmd.tzStrTmpClean(0, 1);
    At(kSource, 10);
    if (!AcceptBasePath(name)) {
        At(kSource, 11);
        cmd.DebugError(Chars(kDidNotSave));
        At(kSource, 12);
        cmd.End(1);
    }

    At(kSource, 15);
    const std::uintptr_t window = cmd.MakeWindowDX(100, 80, 32, 0, 0, 3);
    if (window == 0) {
        At(kSource, 16);
        cmd.DebugError(Chars(kNoDirectX));
    }
    At(kSource, 18);
    const std::uintptr_t camera = cmd.GetDefaultCamera(0);
    At(kSource, 19);
    cmd.PositionEnt(camera, 0, 0, -300, 0);

    At(kSource, 21);
    const std::uintptr_t entity = reinterpret_cast<Load3KVExport>(OwnWord(0))(
        Text(cmd.tzStrToStrStrict(cmd.tzAddStr(Str(*name), Str(kModelExtension2)))));
    cmd.tzStrTmpClean(0, 1);
    if (entity == 0) {
        At(kSource, 22);
        cmd.DebugError(Chars(kNoEntity));
    }
    At(kSource, 24);
    cmd.RotateEnt(entity, 0, 180, 0, 0);
    At(kSource, 25);
    cmd.SetEntAnimPlayMode(entity, 1, 1);
    At(kSource, 26);
    cmd.PlayEntAnim(entity, 1);
    At(kSource, 27);
    cmd.Sync(1, 1, 1);

    // The file goes only where nothing is or a regular file is; a save that wrote nothing is
    // reported, not taken for done.
    At(kSource, 28);
    const char* target = Text(cmd.tzStrToStrStrict(cmd.tzAddStr(Str(*name), Str(kZmfExtension))));
    const bool saved =
        orv::platform::files::PathIsRegularFileOrAbsent(target) && cmd.SaveEnt(entity, target, 0, 2) != 0;
    cmd.tzStrTmpClean(0, 1);
    if (!saved) cmd.DebugError(Chars(kNotSaved));
    At(kSource, 29);
    cmd.SetClipboardString(Text(cmd.tzStrToStrStrict(Str(kDoneSaving))));
    cmd.tzStrTmpClean(0, 1);
    At(kSource, 30);
    cmd.End(1);

    orv::program::DropStringVariable(name);
    orv::program::RestoreSourceFileWord(caller);
}

#else

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    const std::uintptr_t caller = orv::program::SourceFileWord();
    StringObject* name = orv::program::NewStringVariable();

    At(kSource, 5);
    const std::uintptr_t merrow = cmd.LoadEnginePlugin(Text(cmd.tzStrToStrStrict(Str(kMerrowPath))));
    cmd.tzStrTmpClean(0, 1);
    if (merrow == 0) {
        At(kSource, 6);
        cmd.DebugError(Chars(kNoPlugin));
    }
    At(kSource, 8);
    const std::uintptr_t galtry = cmd.LoadEnginePlugin(Text(cmd.tzStrToStrStrict(Str(kGaltryPath))));
    cmd.tzStrTmpClean(0, 1);
    if (galtry == 0) {
        At(kSource, 9);
        cmd.DebugError(Chars(kNoPlugin2));
    }

    At(kSource, 12);
    StringObject* clipboard = orv::core::GetClipboardString();
    cmd.tzAssignStr(&name, Str(*clipboard));
    orv::program::DropStringVariable(clipboard);
    At(kSource, 13);
    cmd.SetClipboardString(Text(cmd.tzStrToStrStrict(Str(kSaveToFile))));
    cmd.tzStrTmpClean(0, 1);

    At(kSource, 14);
    if (!AcceptBasePath(name)) {
        At(kSource, 15);
        cmd.DebugError(Chars(kDidNotSave));
        At(kSource, 16);
        cmd.End(1);
    }

    At(kSource, 20);
    OwnWord(0) = cmd.GetPluginFunction(merrow, Text(cmd.tzStrToStrStrict(Str(kLoad3KV))));
    cmd.tzStrTmpClean(0, 1);
    if (OwnWord(0) == 0) {
        At(kSource, 21);
        cmd.DebugError(Chars(kNoFunction));
    }
    At(kSource, 23);
    OwnWord(1) = cmd.GetPluginFunction(galtry, Text(cmd.tzStrToStrStrict(Str(kSaveEntToX))));
    cmd.tzStrTmpClean(0, 1);
    if (OwnWord(1) == 0) {
        At(kSource, 24);
        cmd.DebugError(Chars(kNoFunction2));
    }

    At(kSource, 27);
    const std::uintptr_t window = cmd.MakeWindowDX(640, 480, 32, 0, 0, 3);
    if (window == 0) {
        At(kSource, 28);
        cmd.DebugError(Chars(kNoDirectX));
    }

    At(kSource, 30);
    const std::uintptr_t camera = cmd.GetDefaultCamera(0);
    At(kSource, 31);
    cmd.PositionEnt(camera, 0, 0, -300, 0);

    At(kSource, 35);
    const std::uintptr_t entity = reinterpret_cast<Load3KVExport>(OwnWord(0))(
        Text(cmd.tzStrToStrStrict(cmd.tzAddStr(Str(*name), Str(kModelExtension2)))));
    cmd.tzStrTmpClean(0, 1);
    if (entity == 0) {
        At(kSource, 36);
        cmd.DebugError(Chars(kNoEntity));
    }
    At(kSource, 37);
    cmd.Sync(1, 1, 1);

    // The file goes only where nothing is or a regular file is, never through a link; and a save
    // that wrote nothing is reported, not taken for done.
    At(kSource, 38);
    const char* target = Text(cmd.tzStrToStrStrict(cmd.tzAddStr(Str(*name), Str(kXExtension))));
    const bool saved = orv::platform::files::PathIsRegularFileOrAbsent(target) &&
                       reinterpret_cast<SaveEntToXExport>(OwnWord(1))(entity, target, kXFormat) != 0;
    cmd.tzStrTmpClean(0, 1);
    if (!saved) cmd.DebugError(Chars(kNotSaved));
    At(kSource, 39);
    cmd.KillEnt(entity);
    At(kSource, 40);
    cmd.SetClipboardString(Text(cmd.tzStrToStrStrict(Str(kDoneSaving))));
    cmd.tzStrTmpClean(0, 1);
    At(kSource, 41);
    cmd.End(1);

    orv::program::DropStringVariable(name);
    orv::program::RestoreSourceFileWord(caller);
}

#endif
