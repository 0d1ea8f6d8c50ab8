// A program whose string variables take the text results of Upper, Replace, HexInt and Left through
// their lent text cells, with its generator seeded, and shows what the variables hold.
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)
ORV_STRING_CONSTANT(kName, "tessalin")
ORV_STRING_CONSTANT(kCaption, "Text")

namespace {

using orv::host::StringObject;
using orv::program::At;
using orv::program::Str;

char** Cell(orv::host::StringObject*& variable) {
    return reinterpret_cast<char**>(orv::program::Commands().tzStrToStrRefStrict(&variable));
}

const char* View(const orv::host::StringObject& string) {
    return reinterpret_cast<const char*>(orv::program::Commands().tzStrToStrStrict(Str(string)));
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    const char* caption = reinterpret_cast<const char*>(kCaption.body->chars);

    // name$ = Upper("tessalin")
    orv::host::StringObject* name = orv::program::NewStringVariable();
    At("text.tsl", 1);
    cmd.Upper(Cell(name), View(kName));
    cmd.tzStrTmpClean(1, 1);

    // line$ = Replace(name$, "SS", "-", 0)
    orv::host::StringObject* line = orv::program::NewStringVariable();
    At("text.tsl", 2);
    cmd.Replace(Cell(line), View(*name), "SS", "-", 0);
    cmd.tzStrTmpClean(1, 1);

    // SetRandSeed 1 : hex$ = HexInt(Rand(0, 99))
    orv::host::StringObject* hex = orv::program::NewStringVariable();
    At("text.tsl", 3);
    cmd.SetRandSeed(1);
    cmd.HexInt(Cell(hex), cmd.Rand(0, 99));
    cmd.tzStrTmpClean(1, 0);

    // Notice line$ + " " + hex$
    At("text.tsl", 4);
    std::uintptr_t joined = cmd.tzAddStrStrict(Str(*line), " ");
    joined = cmd.tzAddStr(joined, Str(*hex));
    cmd.Notice(reinterpret_cast<const char*>(cmd.tzStrToStrStrict(joined)), 1, 2, 0, caption);
    cmd.tzStrTmpClean(0, 1);

    // name$ = Left(name$, 0) : Notice Len(name$)
    At("text.tsl", 5);
    const char* source = View(*name);
    cmd.Left(Cell(name), source, 0);
    cmd.tzStrTmpClean(1, 1);
    At("text.tsl", 6);
    cmd.Notice(reinterpret_cast<const char*>(cmd.tzIntToStrStrict(cmd.Len(View(*name)))), 1, 2, 0, caption);
    cmd.tzStrTmpClean(0, 2);

    orv::program::DropStringVariable(hex);
    orv::program::DropStringVariable(line);
    orv::program::DropStringVariable(name);
}
